#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <random>

#include "cp932_strings.h"

namespace vandrel {
namespace {

// "表" is 0x95 0x5C and "ソ" is 0x83 0x5C: their trail byte is the ASCII "\".
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";
constexpr size_t npos = std::string::npos;

TEST(Cp932Test, ConvertsBothWaysWithTheWindowsCharacters) {
  // "～" and "−" exist only in the CP932 table (not in plain Shift_JIS).
  EXPECT_EQ(ToCp932("～−"), "\x81\x60\x81\x7C");
  EXPECT_EQ(ToUtf8("\x81\x60\x81\x7C"), "～－");  // CP932 reads 0x817C as U+FF0D
  EXPECT_EQ(ToUtf8(kHyo + kSo), "表ソ");
  EXPECT_EQ(ToCp932("abc"), "abc");
  EXPECT_FALSE(TryToUtf8("\x81").has_value());
  EXPECT_FALSE(TryToCp932("\xF0\x9F\x98\x80").has_value());  // an emoji
}

TEST(Cp932Test, SearchesNeverMatchInsideADoubleByteCharacter) {
  struct Case {
    std::string hay, needle;
    size_t expected;
  } cases[] = {
      {kHyo + "\\", "\\", 2},      // the trail 0x5C is skipped
      {kHyo, "\\", std::string::npos},
      {"\x82\x61" "a", "a", 2},    // 0x61 as a trail byte does not count
      {"ab" + kSo + "cd", "cd", 4},
      {"abc", "", 0},
      {"\x82\x61\x82\x61" "a", "a", 4},  // two trail bytes before the match
      {kSo + "\x82", "\x82", 2},          // a lone lead byte at the end is a character
  };
  for (const Case& c : cases) EXPECT_EQ(MbFind(c.hay, c.needle), c.expected) << c.hay;
  EXPECT_EQ(MbFind("a" + kSo + "a", "a", 1), 3u);
  EXPECT_EQ(MbFind("a" + kHyo + "\\", "\\", 2), 3u);  // from inside a character
  EXPECT_EQ(MbReverseFind(kHyo + "\\" + kHyo, '\\'), 2u);
  EXPECT_EQ(MbReverseFind(kSo, '\\'), std::string::npos);
  EXPECT_TRUE(MbEndsWithChar("dir\\", '\\'));
  EXPECT_FALSE(MbEndsWithChar("dir" + kSo, '\\'));
}

TEST(Cp932Test, UpperCaseAndComparisonFoldOnlyAsciiLetters) {
  // 0x82 0x61 is a double-byte letter whose trail byte is "a": it stays.
  EXPECT_EQ(MbUpper("ab\x82\x61z"), "AB\x82\x61Z");
  EXPECT_EQ(MbCompareNoCase("C:/Work/Src", "c:/work/SRC"), 0);
  EXPECT_NE(MbCompareNoCase("\x82\x61", "\x82\x41"), 0);
}

// The answers of plain walks over every character start, one by one.
namespace walk {

constexpr size_t npos = std::string::npos;

bool IsCharStart(std::string_view s, size_t at) {
  size_t pos = 0;
  while (pos < at) pos = MbNextChar(s, pos);
  return pos == at;
}

size_t Find(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : npos;
  for (size_t pos = 0; pos < hay.size(); pos = MbNextChar(hay, pos))
    if (pos >= from && hay.substr(pos, needle.size()) == needle) return pos;
  return npos;
}

size_t ReverseFind(std::string_view s, char c) {
  size_t found = npos;
  for (size_t pos = 0; pos < s.size(); pos = MbNextChar(s, pos))
    if (s[pos] == c && MbNextChar(s, pos) == pos + 1) found = pos;
  return found;
}

bool EndsWithChar(std::string_view s, char c) {
  size_t last = npos;
  for (size_t pos = 0; pos < s.size(); pos = MbNextChar(s, pos)) last = pos;
  return last != npos && last + 1 == s.size() && s[last] == c;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (size_t pos = 0; pos < out.size(); pos = MbNextChar(out, pos))
    if (MbNextChar(out, pos) == pos + 1 && out[pos] >= 'a' && out[pos] <= 'z') out[pos] = char(out[pos] - 32);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const int r = Upper(a).compare(Upper(b));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// After a match the walk goes on behind it as at a character start.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t copied = 0;
  for (size_t pos = 0; pos + from.size() <= s.size();) {
    if (s.substr(pos, from.size()) == from) {
      out.append(s.substr(copied, pos - copied)).append(to);
      copied = pos += from.size();
    } else {
      pos = MbNextChar(s, pos);
    }
  }
  return out.append(s.substr(copied));
}

size_t AsciiPrefixLength(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && static_cast<unsigned char>(s[n]) < 0x80) ++n;
  return n;
}

}  // namespace walk

// The searches that look only at the bytes near a match answer as the walks
// do, over random strings of loose bytes and of whole characters.
TEST(Cp932Test, ByteSearchesAnswerAsAWalkOverEveryCharacter) {
  std::mt19937 random(932);
  const char probes[] = {'\\', '/', 'a', '.', '\x81', '\xFC', '\xA0', '\x40'};
  for (int i = 0; i < 20000; ++i) {
    const std::string s = test::RandomCp932(random);
    const std::string other = test::RandomCp932(random);
    SCOPED_TRACE(::testing::PrintToString(s) + " / " + ::testing::PrintToString(other));
    ASSERT_EQ(AsciiPrefixLength(s), walk::AsciiPrefixLength(s));
    for (size_t at = 0; at < s.size(); ++at) ASSERT_EQ(IsCharStart(s, at), walk::IsCharStart(s, at)) << at;
    for (char c : probes) {
      ASSERT_EQ(MbReverseFind(s, c), walk::ReverseFind(s, c)) << int(c);
      ASSERT_EQ(MbEndsWithChar(s, c), walk::EndsWithChar(s, c)) << int(c);
    }
    // Needles cut from the other string, so that they hold trail and lead
    // bytes too.
    const size_t cut = other.empty() ? 0 : random() % other.size();
    const std::string needle = other.substr(cut, 1 + random() % 3);
    for (size_t from = 0; from <= s.size() + 1; ++from)
      ASSERT_EQ(MbFind(s, needle, from), walk::Find(s, needle, from)) << ::testing::PrintToString(needle) << from;
    ASSERT_EQ(MbContains(s, needle), walk::Find(s, needle, 0) != walk::npos);
    ASSERT_EQ(MbReplaceAll(s, needle, "<>"), walk::ReplaceAll(s, needle, "<>")) << ::testing::PrintToString(needle);
    ASSERT_EQ(MbRemoveAll(s, needle), walk::ReplaceAll(s, needle, ""));
    ASSERT_EQ(MbUpper(s), walk::Upper(s));
    ASSERT_EQ(MbCompareNoCase(s, other), walk::CompareNoCase(s, other));
    ASSERT_EQ(MbCompareNoCase(s, walk::Upper(s)), 0);
  }
}

// The cases where a byte search alone would answer wrong.
TEST(Cp932Test, MatchesInsideACharacterOrOnALoneLeadByteAreTold) {
  const std::string kAa = "\x88\x9F";  // "亜": both bytes are lead bytes
  struct Case {
    std::string hay, needle;
    size_t from, expected;
  } cases[] = {
      {kAa + kAa + "\x9F", "\x9F", 0, 4},     // an even run of lead bytes before it
      {kAa + "\x88\x9F", "\x9F\x88", 0, npos},  // starts on a trail byte
      {"\x81\x81" + kAa + "\x81", "\x81", 1, 4},  // a lone lead byte at the end
      {kHyo + kHyo, "\\", 0, npos},
      {kSo + "\\" + kSo + "\\", "\\", 3, 5},
      {"a" + kSo + "a", "a", 2, 3},  // from on the trail byte
      {"ab", "b", 3, npos},
  };
  for (const Case& c : cases) EXPECT_EQ(MbFind(c.hay, c.needle, c.from), c.expected) << c.hay;
  // A lead byte as the character sought counts only at the end.
  EXPECT_EQ(MbReverseFind("\x81\x81" "a\x81", '\x81'), 3u);
  EXPECT_EQ(MbReverseFind("\x81" "a", '\x81'), npos);
  // After a match the search goes on right behind it, even where the match
  // ended on a lead byte.
  EXPECT_EQ(MbReplaceAll("\x81\x81\x40", "\x81", "-"), "--\x40");
  EXPECT_EQ(MbReplaceAll("a" + kSo + "\\", "\\", "/"), "a" + kSo + "/");
  EXPECT_GT(MbCompareNoCase("\x82\x61", "\x82\x41"), 0);  // trail bytes compare as they are
  EXPECT_EQ(MbCompareNoCase("\x82\x61" "a", "\x82\x61" "A"), 0);
  EXPECT_GT(MbCompareNoCase("ab", "A"), 0);
}

}  // namespace
}  // namespace vandrel
