#include "prepro/source_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "test_support.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;

class SourceLineTest : public test::TempDirTest {
 protected:
  // Opens the file as the preprocessor does, from its stamp.
  static void Open(SourceText& text, const std::string& path) {
    FileStamp stamp;
    EXPECT_TRUE(GetFileStamp(path, stamp));
    EXPECT_TRUE(text.Open(path, stamp));
  }
  static std::string Read(const std::string& path) {
    SourceText text;
    Open(text, path);
    return std::string(text.Contents());
  }
};

// A file is read once while texts are kept, as long as it had not changed
// shortly before: one rewritten within a tick of the clock keeps its stamp.
TEST_F(SourceLineTest, KeptTextsAreThoseOfSettledFiles) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    bool kept;
    std::optional<fs::file_time_type::duration> age;  // none: just written
    const char* second;                                // the second read
  } cases[] = {
      {"a settled file", true, 1h, "one\n"},
      {"a file written just before", true, std::nullopt, "two\n"},
      {"a settled file, no texts kept", false, 1h, "two\n"},
  };
  for (const Case& c : cases) {
    std::optional<SharedSourceTexts> texts;
    if (c.kept) texts.emplace();
    const std::string path = std::string("a") + (c.kept ? "k" : "n") + (c.age ? "s" : "w") + ".h";
    test::WriteBytes(path, "one\n");
    if (c.age) fs::last_write_time(path, fs::file_time_type::clock::now() - *c.age);
    const fs::file_time_type written = fs::last_write_time(path);
    EXPECT_EQ(Read(path), "one\n") << c.what;
    test::WriteBytes(path, "two\n");  // the same size, the same file
    fs::last_write_time(path, written);
    EXPECT_EQ(Read(path), c.second) << c.what;
  }
}

// A path not found is not looked for again while texts are kept, unless the
// run's writes may make it appear: below the work folder, however reached.
TEST_F(SourceLineTest, IncludePathsNotFoundAreLookedForAgainOnlyInTheWorkFolder) {
  fs::create_directories("vcwk012345/DEF/TMP");
  fs::create_directories("src");
  fs::create_directory_symlink("../vcwk012345/DEF", "src/link");
  struct Case {
    const char *path, *made;  // the path looked for, the file then made
    bool foundAfter;
  } cases[] = {
      {"vcwk012345/DEF/TMP/a.h", "vcwk012345/DEF/TMP/a.h", true},
      {"src/../vcwk012345/DEF/TMP/b.h", "vcwk012345/DEF/TMP/b.h", true},
      {"src/link/TMP/c.h", "vcwk012345/DEF/TMP/c.h", true},
      {"src/d.h", "src/d.h", false},
  };
  SharedSourceTexts texts;
  for (const Case& c : cases) {
    EXPECT_FALSE(SourcePathFound(c.path)) << c.path;
    test::WriteBytes(c.made, "x\n");
    EXPECT_EQ(SourcePathFound(c.path), c.foundAfter) << c.path;
  }
}

// A walk's texts and include paths are forgotten when it ends: the next walk
// reads the file again and looks for the path again.
TEST_F(SourceLineTest, WhatAWalkKeptIsForgottenWhenItEnds) {
  using namespace std::chrono_literals;
  test::WriteBytes("t.h", "one\n");
  fs::last_write_time("t.h", fs::file_time_type::clock::now() - 1h);
  const fs::file_time_type written = fs::last_write_time("t.h");
  {
    SharedSourceTexts texts;
    EXPECT_FALSE(SourcePathFound("src/e.h"));
    EXPECT_EQ(Read("t.h"), "one\n");
  }
  fs::create_directories("src");
  test::WriteBytes("src/e.h", "x\n");
  test::WriteBytes("t.h", "two\n");  // the same size, the same file, the same time
  fs::last_write_time("t.h", written);
  SharedSourceTexts texts;
  EXPECT_TRUE(SourcePathFound("src/e.h"));
  EXPECT_EQ(Read("t.h"), "two\n");
}

// At most 1999 bytes a line, its "\n" kept where it fits.
TEST_F(SourceLineTest, LinesComeAsFgetsGivesThem) {
  const std::string x1999(1999, 'x');
  test::WriteBytes("l.c", "a\n\n" + x1999 + "yy\n" + x1999 + "\nb");
  SourceText text;
  Open(text, "l.c");
  std::vector<std::string> lines;
  for (std::string line; ReadSourceLine(text, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\n", "\n", x1999, "yy\n", x1999, "\n", "b"}));
}

// PassLines passes the lines without a "#" or a lead byte (anywhere, or as
// the first token), wherever the byte lies in the eight-byte words.
TEST_F(SourceLineTest, PassedLinesHoldNoHashAndNoLeadByte) {
  struct {
    char byte;
    bool stops;
  } bytes[] = {{'#', true}, {'\x81', true}, {'\x9F', true}, {'\xE0', true}, {'\xFC', true},
               {'\x80', false}, {'\xA0', false}, {'\xDF', false}, {'\xFD', false}, {'\\', false}};
  // The text passed over for the line, by PassLines of each kind.
  auto passed = [this](const std::string& line, PlainLines plain) {
    test::WriteBytes("p.c", "int a;\n" + line + "\nint b;\n");
    SourceText text;
    Open(text, "p.c");
    return std::string(text.PassLines(plain));
  };
  for (const auto& b : bytes) {
    for (size_t at = 0; at < 20; ++at) {
      SCOPED_TRACE(testing::Message() << int(b.byte) << " at " << at);
      const std::string stopped = "int a;\n";
      std::string inside = "x = 1;" + std::string(20, 'y');  // after a plain first token
      inside[2 + at] = b.byte;
      EXPECT_EQ(passed(inside, PlainLines::kEveryToken), b.stops ? stopped : stopped + inside + "\nint b;\n");
      EXPECT_EQ(passed(inside, PlainLines::kFirstToken), stopped + inside + "\nint b;\n");
      const std::string first = std::string(at, at % 2 ? '\t' : ' ') + b.byte + "x = 1;";
      for (PlainLines plain : {PlainLines::kEveryToken, PlainLines::kFirstToken})
        EXPECT_EQ(passed(first, plain), b.stops ? stopped : stopped + first + "\nint b;\n");
    }
  }
}

}  // namespace
}  // namespace vandrel
