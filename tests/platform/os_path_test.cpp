#include "platform/os_path.h"

#include <gtest/gtest.h>

#include <random>

#include "cp932_strings.h"
#include "platform/cp932.h"

namespace vandrel {
namespace {

// "表" and "ソ" end in 0x5C, which is then no separator.
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";

// The answers of plain walks over every character start, one by one.
namespace walk {

std::string OsPath(std::string_view path) {
  std::string p(path);
  for (size_t pos = 0; pos < p.size(); pos = MbNextChar(p, pos))
    if (p[pos] == '\\') p[pos] = '/';
  return TryToUtf8(p).value_or(p);
}

bool EndsWithSeparator(std::string_view path) {
  bool sep = false;
  for (size_t pos = 0; pos < path.size(); pos = MbNextChar(path, pos)) sep = path[pos] == '/' || path[pos] == '\\';
  return sep;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !EndsWithSeparator(out)) out += '/';
  return out.append(name);
}

std::string StripTrailingSeparators(std::string_view path) {
  size_t keep = 0;
  for (size_t pos = 0; pos < path.size(); pos = MbNextChar(path, pos))
    if (path[pos] != '/' && path[pos] != '\\') keep = MbNextChar(path, pos);
  return std::string(path.substr(0, keep == 0 && !path.empty() ? 1 : keep));
}

std::string LastComponent(std::string_view path) {
  const std::string p = StripTrailingSeparators(path);
  size_t start = 0;
  for (size_t pos = 0; pos < p.size(); pos = MbNextChar(p, pos))
    if (p[pos] == '/' || p[pos] == '\\') start = pos + 1;
  return p.substr(start);
}

}  // namespace walk

// The separators that trail bytes hide, a lone lead byte at the end, and
// names that do not convert.
TEST(OsPathTest, SeparatorsAreFoundOnlyAtCharacterStarts) {
  struct Case {
    std::string path, os, stripped, last;
  } cases[] = {
      {"a\\b\\", "a/b/", "a\\b", "b"},
      {"dir/" + kHyo + "\\", "dir/表/", "dir/" + kHyo, kHyo},
      {"dir\\" + kSo, "dir/ソ", "dir\\" + kSo, kSo},
      {kSo + kSo + "/", "ソソ/", kSo + kSo, kSo + kSo},
      {"///", "///", "/", ""},
      {"", "", "", ""},
      {"abcdefgh\\ijklmnop\\" + kHyo, "abcdefgh/ijklmnop/表", "abcdefgh\\ijklmnop\\" + kHyo, kHyo},
      {"a\\\x81", "a/\x81", "a\\\x81", "\x81"},  // a lone lead byte: no conversion
      {"a\\\x85\\", "a/\x85\\", "a\\\x85\\", "\x85\\"},  // the trail "\" of no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.path));
    EXPECT_EQ(OsPath(c.path), c.os);
    EXPECT_EQ(StripTrailingSeparators(c.path), c.stripped);
    EXPECT_EQ(LastComponent(c.path), c.last);
  }
  EXPECT_EQ(JoinPath("dir" + kSo, "f"), "dir" + kSo + "/f");
  EXPECT_EQ(JoinPath("dir\\", "f"), "dir\\f");
  EXPECT_EQ(JoinPath("", "f"), "f");
}

// The paths that are walked byte by byte only past their ASCII start, and
// not at all to their end, answer as a walk over every character.
TEST(OsPathTest, PathsAnswerAsAWalkOverEveryCharacter) {
  std::mt19937 random(0x5C);
  for (int i = 0; i < 20000; ++i) {
    const std::string path = test::RandomCp932(random);
    const std::string name = test::RandomCp932(random);
    SCOPED_TRACE(::testing::PrintToString(path));
    ASSERT_EQ(OsPath(path), walk::OsPath(path));
    ASSERT_EQ(JoinPath(path, name), walk::JoinPath(path, name));
    ASSERT_EQ(StripTrailingSeparators(path), walk::StripTrailingSeparators(path));
    ASSERT_EQ(LastComponent(path), walk::LastComponent(path));
  }
}

}  // namespace
}  // namespace vandrel
