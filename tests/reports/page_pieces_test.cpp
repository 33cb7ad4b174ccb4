/*
 * Checks that NextLine, stepping a position through a text held in memory, yields exactly the
 * lines TextFile::ReadLine gives for the same bytes in a file. The cases cover the empty text,
 * lone and doubled line ends, and texts with and without a final line end.
 */
#include "reports/page_pieces.h"

#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "test_support.h"

namespace vandrel {
namespace {

class PagePiecesTest : public test::TempDirTest {};

// The lines of a text read whole are those TextFile::ReadLine gives.
TEST_F(PagePiecesTest, NextLineGivesTheLinesOfReadLine) {
  const std::string cases[] = {"", "a", "a\n", "\n", "\n\n", "a\n\nb", "a\nb\n", "a\n\n", "\na"};
  for (const std::string& text : cases) {
    test::WriteBytes("lines.txt", text);
    TextFile file("lines.txt", TextFile::Mode::Read);
    std::vector<std::string> expected, got;
    for (std::string line; file.ReadLine(line);) expected.push_back(line);
    std::string_view line;
    // NextLine moves pos past each line it hands back and returns false once no line is left; the
    // loop depends on that to stop.
    for (size_t pos = 0; NextLine(text, pos, line);) got.emplace_back(line);
    EXPECT_EQ(got, expected) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace vandrel
