/*
 * Tests TextFile and its helpers, one fresh temporary folder per test: writes turn each LF into CR
 * LF, reads fold only CR LF back, the open modes place bytes differently, reads match names in any
 * case, and lost writes are counted and reported once per file.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ordered_work.h"
#include "platform/work_store.h"
#include "test_support.h"

namespace vandrel {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class TextFileTest : public test::TempDirTest {};

TEST_F(TextFileTest, WritesLineEndsAsCrLfAndReadsThemBack) {
  TextFile out("a.txt", TextFile::Mode::Truncate);
  out.Write("one\ntwo\n\nlast");
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(ReadBytes("a.txt"), "one\r\ntwo\r\n\r\nlast");

  // ReadLine drops the line end: the blank line between two LFs comes back empty, and a last line
  // with no end is still returned.
  TextFile in("a.txt", TextFile::Mode::Read);
  std::vector<std::string> lines;
  std::string line;
  while (in.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

// Every "\n" becomes CR LF however the text is cut into writes, also where
// the buffer is flushed in between; a CR written stays.
TEST_F(TextFileTest, WritesEveryLineEndAsCrLfHoweverTheTextIsCut) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + (i % 7 ? "\n" : "\n\n");
  const std::vector<std::vector<std::string>> cases = {
      {"a\nb", "\n", "", "c\r\n", "\n\n"},
      {"no line end", " at all"},
      {"\n"},
      {big},
      {big.substr(0, 70001), big.substr(70001)},  // cut inside a line, past the flush size
  };
  for (const std::vector<std::string>& pieces : cases) {
    std::string whole;
    TextFile out("a.txt", TextFile::Mode::Truncate);
    for (const std::string& piece : pieces) {
      out.Write(piece);
      whole += piece;
    }
    ASSERT_TRUE(out.Close());
    // The expected bytes come from the joined text, so the file must not depend on where the
    // pieces were cut.
    EXPECT_EQ(ReadBytes("a.txt"), test::Crlf(whole)) << pieces.front().substr(0, 20);
  }
}

// The same for a file written whole where none is, on the disk and in the
// kept tree of a run on several threads.
TEST_F(TextFileTest, AFileWrittenIfAbsentHasCrLfLineEnds) {
  const std::string text = "one\n\ntwo\r\nend";
  WriteIfAbsent("a.txt", text);
  WriteIfAbsent("a.txt", "again\n");
  EXPECT_EQ(ReadBytes("a.txt"), test::Crlf(text));

  std::filesystem::create_directory("kept");
  SetWorkThreadsForTesting(8);
  // With eight work threads and the store rooted at ./kept, writes below kept go through the
  // store, so End comes before the disk is checked.
  work_store::Begin("./kept");
  WriteIfAbsent("kept/a.txt", text);
  WriteIfAbsent("kept/a.txt", "again\n");
  work_store::End();
  SetWorkThreadsForTesting(0);
  EXPECT_EQ(ReadBytes("kept/a.txt"), test::Crlf(text));
}

TEST_F(TextFileTest, ALoneCarriageReturnIsKept) {
  WriteBytes("a.txt", "a\rb\r\nc\n");
  TextFile in("a.txt", TextFile::Mode::Read);
  std::string line;
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "a\rb");
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(in.ReadLine(line));
}

// Only CR LF becomes LF, wherever it stands.
TEST_F(TextFileTest, ReadingFoldsCrLfOnly) {
  // Only a CR right before an LF is dropped: "\r\r\n\n" keeps its first CR and both LFs, and a CR
  // at the very end stays.
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"\r\n", "\n"},
      {"\r", "\r"},
      {"\r\r\n\n", "\r\n\n"},
      {"a\r\nb\rc\n\r", "a\nb\rc\n\r"},
      {"\r\n\r\nend", "\n\nend"},
      {std::string(100, 'x') + "\r\n" + std::string(3, '\r'), std::string(100, 'x') + "\n\r\r\r"},
  };
  for (const auto& c : cases) {
    WriteBytes("a.txt", c.bytes);
    std::string text;
    ASSERT_TRUE(ReadTextFile("a.txt", text));
    EXPECT_EQ(text, c.text) << c.bytes;
  }
}

TEST_F(TextFileTest, WriteModeCoversAnOldFileFromItsStart) {
  WriteBytes("a.txt", "0123456789");
  // Write mode does not truncate: "ab" covers the first two of the ten old bytes and the other
  // eight remain.
  TextFile out("a.txt", TextFile::Mode::Write);
  out.Write("ab");
  out.Close();
  EXPECT_EQ(ReadBytes("a.txt"), "ab23456789");

  TextFile add("a.txt", TextFile::Mode::Append);
  add.Write("\n");
  add.Close();
  EXPECT_EQ(ReadBytes("a.txt"), "ab23456789\r\n");

  TextFile fresh("a.txt", TextFile::Mode::Truncate);
  fresh.Write("x");
  fresh.Close();
  EXPECT_EQ(ReadBytes("a.txt"), "x");
}

TEST_F(TextFileTest, RawLineReadsKeepTheLineEndAndSplitAtTheLimit) {
  WriteBytes("a.txt", "abcdef\r\ngh\r\n");
  TextFile in("a.txt", TextFile::Mode::Read);
  std::string part;
  std::vector<std::string> parts;
  while (in.ReadLineRaw(part, 4)) parts.push_back(part);  // at most 3 bytes each
  // With a limit of 4, "abcdef" fills two parts; the CR LF, folded to an LF and kept, would make
  // "def" four bytes, so it comes alone.
  EXPECT_EQ(parts, (std::vector<std::string>{"abc", "def", "\n", "gh\n"}));
}

TEST_F(TextFileTest, OpeningAMissingFileForReadingFails) {
  TextFile in;
  EXPECT_FALSE(in.Open("missing.txt", TextFile::Mode::Read));
  EXPECT_FALSE(in.Open("no/such/dir/a.txt", TextFile::Mode::Write));
}

TEST_F(TextFileTest, JapaneseFileNamesReachTheFileSystemAsUtf8) {
  // The Shift-JIS name reaches the disk as UTF-8, while the contents stay Shift-JIS apart from the
  // line end.
  std::string name = test::Sj("表示.txt");
  TextFile out(name, TextFile::Mode::Truncate);
  out.Write(test::Sj("日本語\n"));
  out.Close();
  EXPECT_EQ(ReadBytes("表示.txt"), test::Sj("日本語") + "\r\n");
}

TEST_F(TextFileTest, OnlyRegularFilesAreReadAndAFifoDoesNotBlock) {
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  std::filesystem::create_directory("dir");
  TextFile f;
  // A FIFO, a folder and two character devices are all refused for reading, and the writerless
  // FIFO must not make Open wait.
  for (const char* path : {"pipe", "dir", "/dev/zero", "/dev/null"}) EXPECT_FALSE(f.Open(path, TextFile::Mode::Read)) << path;
}

TEST_F(TextFileTest, ReadsFindTheFileWhateverTheCaseAndWritesMakeTheNameGiven) {
  WriteBytes("Dir/Motor.H", "x\r\n");
  std::string text;
  ASSERT_TRUE(ReadTextFile("dir/motor.h", text));
  EXPECT_EQ(text, "x\n");
  {
    TextFile out("dir/motor.h", TextFile::Mode::Write);
    EXPECT_FALSE(out.IsOpen());  // no folder "dir": a write finds nothing
  }
  TextFile out("Dir/motor.h", TextFile::Mode::Write);
  out.Write("y");
  ASSERT_TRUE(out.Close());
  // The write made a new file beside Motor.H instead of writing into it.
  EXPECT_EQ(ReadBytes("Dir/Motor.H"), "x\r\n");
  EXPECT_EQ(ReadBytes("Dir/motor.h"), "y");
}

std::vector<std::string> g_lost;

TEST_F(TextFileTest, AFileWhoseWritesAreLostIsCountedAndReportedOnce) {
  const unsigned before = LostWriteCount();
  LostWriteHandler logging = SetLostWriteHandler([](const std::string& path) { g_lost.push_back(path); });
  {
    // /dev/full opens, but every write to it fails, so each TextFile on it loses its writes.
    TextFile full("/dev/full", TextFile::Mode::Write);  // every write: no space left
    ASSERT_TRUE(full.IsOpen());
    full.Write("lost\n");
    EXPECT_FALSE(full.Close());
    full.Close();  // closed already: nothing more to report
    TextFile dropped("/dev/full", TextFile::Mode::Append);
    dropped.Write("lost too");
  }  // closed by its destructor
  TextFile fine("a.txt", TextFile::Mode::Truncate);
  fine.Write("kept");
  EXPECT_TRUE(fine.Close());
  SetLostWriteHandler(logging);
  EXPECT_EQ(g_lost, (std::vector<std::string>{"/dev/full", "/dev/full"}));
  // Two files lost, each counted and reported once: the second Close and the good file add
  // nothing.
  EXPECT_EQ(LostWriteCount() - before, 2u);
}

}  // namespace
}  // namespace vandrel
