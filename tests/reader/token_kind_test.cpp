/*
 * Checks the two token classifiers and their comment-only variants against tables of expected kind
 * numbers, one row per token. ExpectKinds runs all four functions on each row and derives the
 * comment-only results from the full kinds, so each row states just two numbers. The classifiers
 * consult the global type-name table, so the fixture tests reset it first, and one test adds names
 * to show which checks win. A death test reads the start-up type names in a fresh process, and a
 * last test checks the sizes and sentinel entries of the fixed word tables.
 */
#include "reader/token_kind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "reader/string_table.h"
#include "reader/vocabulary.h"
#include "test_support.h"
#include "reader/type_name_guard.h"

namespace vandrel {
namespace {

using test::Sj;

// Each test of this fixture holds a TypeNameTableGuard from before its body until after it.
class TypeNameTableTest : public ::testing::Test {
 private:
  test::TypeNameTableGuard guard_;
};

// One expected row; the two kinds differ for type words such as "int" (2 against 26), for "->" (27
// against 7) and for comment text.
struct KindCase {
  std::string token;
  int kind;         // ClassifyToken
  int noArrowKind;  // ClassifyTokenNoArrow
};

// Gives what a comment-only helper must return for a full kind: the kind itself when it is one of
// the three comment kinds, otherwise 0, so "/" with kind 6 expects 0.
int CommentKindIn(int kind) {
  return kind == kKindComment || kind == kKindCommentStart || kind == kKindCommentEnd ? kind : 0;
}

// Both classifiers, and the comment kinds without the type names agree with them.
void ExpectKinds(const std::vector<KindCase>& cases) {
  // Every row is checked without stopping, and each message brackets the token so that an empty
  // token or one holding a NUL still shows in a failure.
  for (const KindCase& c : cases) {
    EXPECT_EQ(ClassifyToken(c.token), c.kind) << "[" << c.token << "]";
    EXPECT_EQ(ClassifyTokenNoArrow(c.token), c.noArrowKind) << "[" << c.token << "] no arrow";
    EXPECT_EQ(CommentKindOf(c.token), CommentKindIn(c.kind)) << "[" << c.token << "] comment";
    EXPECT_EQ(CommentKindOfNoArrow(c.token), CommentKindIn(c.noArrowKind))
        << "[" << c.token << "] comment, no arrow";
  }
}

TEST_F(TypeNameTableTest, KindsOfBothClassifiers) {
  // After the reset there are no type names, so start-up names such as "CHAR" fall to the default
  // kind 7; only the empty token gets 99.
  ResetTypeNameTable();
  ExpectKinds({
      {"", 99, 99},
      {"(", 8, 8},
      {")", 9, 9},
      {"{", 10, 10},
      {"}", 11, 11},
      {"[", 12, 12},
      {"]", 13, 13},
      {";", 14, 14},
      {"#", 15, 15},
      {"\\", 21, 21},
      {".", 22, 22},
      {",", 23, 23},
      {"=", 16, 16},
      {"+=", 16, 16},
      {"-=", 16, 16},
      {"*=", 16, 16},
      {"/=", 16, 16},
      {"&=", 7, 7},
      {"|=", 7, 7},
      {"%=", 7, 7},
      {"^=", 7, 7},
      {"++", 24, 24},
      {"--", 25, 25},
      {"->", 27, 7},
      // numbers
      {"0x1F", 4, 4},
      {"0xa", 4, 4},
      {"0x9", 4, 4},
      {"0x", 3, 3},
      {"0xg1", 3, 3},
      {"0X1F", 3, 3},
      {"1x2", 3, 3},
      {"0", 3, 3},
      {"123", 3, 3},
      {"1.5e10", 3, 3},
      {"1.5e", 3, 3},
      // comments
      {"\"http://x\"", 19, 7},
      {"// c", 19, 7},
      {"// a /* b", 19, 17},
      {"// x */", 19, 18},
      {"/**/", 19, 19},
      {"/* c */", 19, 19},
      {"/*", 17, 17},
      {"/* c", 17, 17},
      {"/*/", 17, 17},
      {"*/", 18, 18},
      {"\"*/\"", 18, 18},
      {"/", 6, 6},
      // operators
      {"==", 5, 5},
      {"||", 5, 5},
      {"&&", 5, 5},
      {"!=", 5, 5},
      {"<=", 5, 5},
      {">=", 5, 5},
      {"<", 5, 5},
      {">", 5, 5},
      {">>", 5, 5},
      {"<<", 5, 5},
      {">>=", 5, 5},
      {"<<=", 5, 5},
      {"&", 6, 6},
      {"|", 6, 6},
      {"+", 6, 6},
      {"-", 6, 6},
      {"*", 6, 6},
      {"!", 6, 6},
      {"~", 6, 6},
      {"^", 6, 6},
      {"%", 7, 7},
      {"?", 7, 7},
      {":", 7, 7},
      // sentinels
      {"@1END", 7, 7},
      {"@END", 5, 7},
      // words
      {"static", 1, 1},
      {"const", 1, 1},
      {"volatile", 1, 1},
      {"unsigned", 1, 1},
      {"signed", 1, 1},
      {"int", 2, 26},
      {"char", 2, 26},
      {"short", 2, 26},
      {"long", 2, 26},
      {"void", 2, 26},
      {"BOOL", 2, 26},
      {"if", 20, 20},
      {"else", 20, 20},
      {"for", 20, 20},
      {"switch", 20, 20},
      {"case", 20, 20},
      {"break", 20, 20},
      {"while", 20, 20},
      {"do", 20, 20},
      {"return", 20, 20},
      {"goto", 20, 20},
      {"default", 20, 20},
      {"continue", 20, 20},
      {"Int", 7, 7},
      {"CHAR", 7, 7},  // a start-up name, gone after the reset
      {"u1", 7, 7},
      {"foo", 7, 7},
      {"\"abc\"", 7, 7},
      {Sj("日本語"), 7, 7},
      {"\xB1", 7, 7},
  });
}

// The fixed words match whole tokens only: not a prefix, an extension, or
// the word with a NUL after it.
TEST_F(TypeNameTableTest, FixedWordsMatchWholeTokens) {
  // Each near miss must fall to the default kind 7, so matching that accepted a prefix, an
  // extension, another case or a trailing NUL would show up as a different number.
  ResetTypeNameTable();
  ExpectKinds({
      {"i", 7, 7},
      {"ifx", 7, 7},
      {std::string("if\0", 3), 7, 7},
      {std::string("\0", 1), 7, 7},
      {"continu", 7, 7},
      {"continues", 7, 7},
      {std::string("continue\0", 9), 7, 7},
      {"volatile", 1, 1},
      {"volatilE", 7, 7},
      {"unsigned_", 7, 7},
      {"<<==", 7, 7},
      {std::string("<<=\0", 4), 7, 7},
      {"@ENDx", 7, 7},
      {"@EN", 7, 7},
      {"intint", 7, 7},
  });
}

TEST_F(TypeNameTableTest, TestOrderDecidesBetweenRows) {
  ResetTypeNameTable();
  for (const char* name : {"MyType", "static", "if", "<<", "123", "++", "//x", "*/", "&"}) {
    AddTypeName(name);
  }
  ExpectKinds({
      {"MyType", 2, 2},
      {"static", 1, 1},  // qualifiers come before type names
      {"if", 2, 2},      // type names before control keywords
      {"<<", 2, 2},      // ... before comparisons
      {"&", 2, 2},       // ... before operators
      {"123", 2, 2},     // ... before numbers
      {"++", 24, 24},
      {"//x", 19, 2},    // line comments only in ClassifyToken
      {"*/", 18, 18},
  });
}

TEST_F(TypeNameTableTest, CommentMarkersAreFoundAtCharacterStarts) {
  // 0x81 0x2F is a broken pair that the lexer keeps whole; its "/" starts no marker.
  ExpectKinds({
      {"\x81/*", 7, 7},
      {"\x81//", 7, 7},
      {"a\x81//", 7, 7},
      {"\x81//*", 17, 17},
      {Sj("表/*"), 17, 17},
  });
}

// Runs in a fresh process: earlier tests of this one may have reset the table.
TEST(VocabularyDeathTest, StartUpTypeNames) {
  // The threadsafe style makes the child re-run the test binary, so it sees the table as start-up
  // left it and not as earlier tests in this process reset it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::string> startUp = {
      "CHAR", "UCHAR", "SHORT", "USHORT", "LONG", "ULONG", "BOOL", "char", "short", "long", "void",
      "int", "ResType", "MSG_IF2NAVI_COM", "st_dd_can_msginitbl_canmsg"};
  // The child exits 0 only if the name list and all three classifications match; the empty pattern
  // accepts any stderr output.
  EXPECT_EXIT(
      {
        const bool ok = g_typeNameTable.Names() == startUp &&
                        ClassifyToken("CHAR") == kKindTypeName &&
                        ClassifyTokenNoArrow("ResType") == kKindTypeName &&
                        ClassifyTokenNoArrow("int") == kKindBaseType;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Each fixed table has a set number of slots: its used entries end in "@1END" or "@END", and every
// slot after them must be an empty string.
TEST(VocabularyTest, CapacitiesAndSentinels) {
  struct {
    const char* name;
    const std::vector<std::string>& table;
    size_t slots;
    std::vector<std::string> used;  // up to and including the sentinel
  } cases[] = {
      {"qualifiers", g_qualifierTable, 10,
       {"static", "const", "volatile", "unsigned", "signed", "@1END"}},
      {"base types", g_baseTypeTable, 100,
       {"char", "int", "short", "long", "BOOL", "void", "@1END"}},
      {"control keywords", g_controlKeywordTable, 15,
       {"if", "else", "for", "switch", "case", "break", "while", "do", "return", "goto", "default",
        "continue", "@END", "@END"}},
      {"operators", g_operatorTable, 20, {"&", "|", "+", "-", "/", "*", "!", "~", "^", "@END"}},
      {"comparisons", g_comparisonOperatorTable, 20,
       {"==", "||", "&&", "!=", "<=", ">=", "<", ">", ">>", "<<", ">>=", "<<=", "@END"}},
      {"casts", g_castKeywordTable, 30,
       {"u1", "u2", "u4", "s1", "s2", "s4", "U1", "U2", "U4", "S1", "S2", "S4", "F4", "@1END"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT ends the whole test on a wrong size, before the copy below could run past the end of
    // a table shorter than its used list.
    ASSERT_EQ(c.table.size(), c.slots);
    std::vector<std::string> used(c.table.begin(), c.table.begin() + c.used.size());
    EXPECT_EQ(used, c.used);
    for (size_t i = c.used.size(); i < c.slots; ++i) EXPECT_EQ(c.table[i], "") << i;
  }
}

}  // namespace
}  // namespace vandrel
