#include "reports/page_pieces.h"

#include <gtest/gtest.h>

#include "platform/html_text.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace vandrel {
namespace {

using test::Sj;

// Runs of plain bytes around the replaced ones, at the ends, side by side,
// repeated, and trail bytes of double-byte characters.
TEST(PagePieces, AppendHtmlAppendsWhatEscapeHtmlGives) {
  const std::string cases[] = {"",
                               "plain",
                               "&",
                               "<>",
                               "a<b",
                               "<b",
                               "b>",
                               "&&<<>>",
                               "x&y<z>w&v",
                               "p->q [w]",
                               "(a<<b)&&c>>1",
                               Sj("表<ソ>能&") + "\t" + Sj("予"),
                               std::string(100, 'a') + "&" + std::string(100, 'b')};
  for (const std::string& text : cases) {
    std::string out = "head>";
    AppendHtml(out, text);
    EXPECT_EQ(out, "head>" + EscapeHtml(text)) << text;
  }
}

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
    for (size_t pos = 0; NextLine(text, pos, line);) got.emplace_back(line);
    EXPECT_EQ(got, expected) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace vandrel
