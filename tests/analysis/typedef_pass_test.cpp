/*
 * Tests the pass that gathers type names and enumerators from a source file,
 * ExtractTypeDefinitions. A table of short sources is run one case at a time through the
 * parameterised test. Each case checks the lines of Typedef.txt and of DEF/<base>_DEF_C.dat, and
 * that every name written is afterwards registered as a type name with no box and no log line. The
 * run tests then call the pass on several files in turn or with blocked outputs. They check what
 * persists between calls, the status and trace globals, the line counter, failure messages,
 * exception logging, and that odd or oversized input ends normally.
 */
#include "analysis/typedef_pass.h"

#include <algorithm>

#include "analysis/walker_test_support.h"
#include "reader/token_kind.h"

namespace vandrel::test {
namespace {

// One table row: `name` becomes the gtest case name, `file` the file name the source is written
// under, and the two vectors the exact expected lines of each output (empty means the file holds
// no lines).
struct TypedefCase {
  const char* name;
  const char* file;
  const char* source;
  std::vector<std::string> typedefs;     // Typedef.txt
  std::vector<std::string> enumerators;  // DEF/<base>_DEF_C.dat
};

// Each row of kTypedefCases runs once through WritesTypeNamesAndEnumerators on the work area that
// PassTest provides.
class TypedefPassTest : public PassTest, public ::testing::WithParamInterface<TypedefCase> {};

TEST_P(TypedefPassTest, WritesTypeNamesAndEnumerators) {
  const TypedefCase& c = GetParam();
  std::string path = Source(c.file, c.source);
  ExtractTypeDefinitions(path);
  EXPECT_EQ(Work("Typedef.txt"), c.typedefs);
  // The definition file is named after the file name up to its first ".", so "x.h" and "x.c" both
  // map to x_DEF_C.dat; the HeaderEnumeratorsGoToCFile row relies on this.
  std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
  EXPECT_EQ(Work("DEF/" + base + "_DEF_C.dat"), c.enumerators);
  // Every name written is a type name from now on, registered once.
  std::vector<std::string> registered;
  // Typedef.txt may list a name twice (TagWrittenEachTime gives {"S", "S"}), but registration
  // happens once. Only the first sighting is kept here, in order, so {"S", "S"} is compared as
  // {"S"}.
  for (const std::string& t : c.typedefs) {
    EXPECT_EQ(ClassifyTokenNoArrow(t), kKindTypeName) << t;
    if (std::find(registered.begin(), registered.end(), t) == registered.end())
      registered.push_back(t);
  }
  EXPECT_EQ(AddedTypeNames(), registered);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(Log(), "");
}

// Rows whose expected Typedef.txt is empty check that a statement writes nothing. Examples are an
// unknown struct tag, a function-pointer typedef that also drops the rest of its line, and a
// variable of enum type. Enumerator counters continue from the last plain value: 0x10 is followed
// by 17, and an unreadable value such as Q or -1 leaves the counter where it was.
const TypedefCase kTypedefCases[] = {
    {"UnsignedBase", "x.c", "typedef unsigned char BYTE;\n", {"BYTE"}, {}},
    {"BaseType", "x.c", "typedef int INT32;\n", {"INT32"}, {}},
    {"BaseTypeWithMore", "x.c", "typedef unsigned long int UL32;\n", {"UL32"}, {}},
    {"NameAliasAndPointer", "x.c", "typedef MYT FLAG, *PFLAG;\n", {"FLAG", "PFLAG"}, {}},
    {"BaseTypeEndsAtFirstName", "x.c", "typedef BOOL FLAG, *PFLAG;\n", {"FLAG"}, {}},
    {"StructBodyNamesNotTag", "x.c", "typedef struct tag { int a; } NAME, *PNAME;\n",
     {"NAME", "PNAME"}, {}},
    {"NestedStructBody", "x.c",
     "typedef struct { struct { int b; } in; int a; } OUTER;\n", {"OUTER"}, {}},
    {"PlainStructTagRestOfLineIgnored", "x.c", "struct S { int a; }; typedef int T;\n", {"S"}, {}},
    {"PlainUnionTag", "x.c", "union U { int a; char b; };\n", {"U"}, {}},
    {"StructVariableWithoutBody", "x.c", "struct S s;\nstruct S;\n", {}, {}},
    {"TypedefOfKnownTag", "x.c", "struct S2 { int a; };\ntypedef struct S2 T2;\n", {"S2", "T2"}, {}},
    {"TypedefOfUnknownTag", "x.c", "typedef struct S3 T3;\n", {}, {}},
    {"KnownTagFunctionPointer", "x.c", "struct S4 { int a; };\ntypedef struct S4 (f)(int);\n",
     {"S4"}, {}},
    {"SignedQualifierName", "x.c", "typedef unsigned const NAME2;\n", {"NAME2"}, {}},
    {"SignedQualifierTypeName", "x.c", "typedef signed const BOOL NAME3;\n", {"NAME3"}, {}},
    {"Enumeration", "x.c", "enum E { A, B = 5, C, D = 0x10 };\n", {"E"},
     {"A\t0", "B\t5", "C\t6", "D\t0x10"}},
    {"TypedefEnumeration", "x.c", "typedef enum { X, Y } T;\n", {"T"}, {"X\t0", "Y\t1"}},
    {"EnumeratorNamedValue", "x.c", "enum { P = Q, R };\n", {}, {"R\t0"}},
    {"CounterAfterHexValue", "x.c", "enum { H = 0x10, I };\n", {}, {"H\t0x10", "I\t17"}},
    {"SignedValueWritesNothing", "x.c", "enum { M = -1, N };\n", {}, {"N\t0"}},
    {"DecimalValueLeadingDigits", "x.c", "enum { F = 2.5, G };\n", {}, {"F\t2.5", "G\t3"}},
    // A suffix comes as a token of its own; it is no enumerator.
    {"SuffixIsNoEnumerator", "x.c", "enum { K = 3U, L = 0x1FUL, J };\n", {},
     {"K\t3", "L\t0x1F", "J\t32"}},
    {"NamesAfterEnumBody", "x.c", "typedef enum { Z } ZE, *PZE;\n", {"ZE", "PZE"}, {"Z\t0"}},
    {"EnumTagOfFunction", "x.c", "enum E2 f(void);\n", {"E2"}, {}},
    {"EnumVariable", "x.c", "enum E3 v;\n", {}, {}},
    {"HeaderEnumeratorsGoToCFile", "x.h", "enum { HA, HB };\n", {}, {"HA\t0", "HB\t1"}},
    {"FunctionPointerTypedefDropsLine", "x.c", "typedef int (*FP)(int); typedef int U;\n", {}, {}},
    {"FunctionTypedefDropsLine", "x.c", "typedef BOOL (CB)(void); typedef int U;\nint g;\n", {},
     {}},
    {"DirectiveDropsLine", "x.c", "# typedef int T;\ntypedef int T2;\n", {"T2"}, {}},
    {"CommentsChangeNothing", "x.c",
     "typedef /* c */ struct {\n  /* a } b\n  } */ int a; /* } */\n} /**/ N;\n", {"N"}, {}},
    {"CommentBetweenTypedefAndName", "x.c", "typedef unsigned /* x\n y */ char BYTE;\n",
     {"BYTE"}, {}},
    // A line comment is read as a name.
    {"LineCommentIsAName", "x.c", "typedef int // c\n T;\n", {"// c"}, {}},
    {"SplitOverLines", "x.c", "typedef\n\nunsigned\nchar\n\n BYTE\n;\n", {"BYTE"}, {}},
    // The name before ";" is read back from an earlier line.
    {"KnownTagNameOnItsOwnLine", "x.c", "struct S5 { int a; };\ntypedef struct S5\n  T5\n  ;\n",
     {"S5", "T5"}, {}},
    {"QualifiedNameOnItsOwnLine", "x.c", "typedef unsigned const\n  NAME6\n;\n", {"NAME6"}, {}},
    {"FunctionBodiesPassedOver", "x.c",
     "int f(int a)\n{\n  if (a) { return 1; }\n  return 0;\n}\ntypedef int T;\n", {"T"}, {}},
    {"TagWrittenEachTime", "x.c", "struct S { int a; };\nstruct S { int b; };\n", {"S", "S"}, {}},
    // Once a type name, a name is no longer kind 7 and is not written again.
    {"TypeNameNotWrittenAgain", "x.c", "typedef int T;\ntypedef int T;\n", {"T"}, {}},
};

// Uses the row's `name` as the test name, so each row must have a unique name made only of
// characters gtest accepts.
std::string CaseName(const ::testing::TestParamInfo<TypedefCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Statements, TypedefPassTest, ::testing::ValuesIn(kTypedefCases), CaseName);

class TypedefPassRunTest : public PassTest {};

// BYTE, registered while reading a.c, makes "struct BYTE" a known tag. B2 in the same file and B3
// in b.c are then written, which TypedefOfUnknownTag shows does not happen for an unregistered
// tag.
TEST_F(TypedefPassRunTest, NameCountsForTheRestOfTheFileAndLaterFilesAndPasses) {
  ExtractTypeDefinitions(Source("a.c", "typedef unsigned char BYTE;\ntypedef struct BYTE B2;\n"));
  ExtractTypeDefinitions(Source("b.c", "typedef struct BYTE B3;\n"));
  EXPECT_EQ(Work("Typedef.txt"), (std::vector<std::string>{"BYTE", "B2", "B3"}));
  EXPECT_EQ(ClassifyToken("BYTE"), kKindTypeName);
}

// The existing line stays first and new enumerators are appended after it. "sub/x.h" shares the
// file with "x.c", and each enum restarts its counter, so both A and B get 0.
TEST_F(TypedefPassRunTest, EnumeratorsAppendToTheDefinitionFile) {
  WriteBytes("vcwk012345/DEF/x_DEF_C.dat", "MAX\t\t10\t\r\n");
  ExtractTypeDefinitions(Source("x.c", "enum { A };\n"));
  ExtractTypeDefinitions(Source("sub/x.h", "enum { B };\n"));
  EXPECT_EQ(Work("DEF/x_DEF_C.dat"), (std::vector<std::string>{"MAX\t\t10\t", "A\t0", "B\t0"}));
}

// After the pass, trace 1 holds the last line read, trace 2 holds "start", and the counter equals
// the file's two lines.
TEST_F(TypedefPassRunTest, ShowsTheFileNameAndTracesTheLastLine) {
  ExtractTypeDefinitions(Source("x.c", "typedef int T;\nint v;\n"));
  EXPECT_EQ(host.statusDetails, std::vector<std::string>{"x.c"});
  EXPECT_EQ(g_typedefPassTrace1, "int v;\n");
  EXPECT_EQ(g_typedefPassTrace2, "start");
  EXPECT_EQ(g_lineCounter, 2);
}

// The two empty lines inside the statement are still counted: 1 + 2 + 1 = 4.
TEST_F(TypedefPassRunTest, LinesOfTheNewlineOnlyKindAreCounted) {
  ExtractTypeDefinitions(Source("x.c", "typedef\n\n\nint T;\n"));
  EXPECT_EQ(g_lineCounter, 4);
  EXPECT_EQ(Work("Typedef.txt"), std::vector<std::string>{"T"});
}

TEST_F(TypedefPassRunTest, MissingSourceShowsItsPath) {
  ExtractTypeDefinitions("src/none.c");
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{Sj("ファイル開けず") + "src/none.c"});
  EXPECT_EQ(host.boxes[0].caption, Sj("終了"));
  EXPECT_FALSE(std::filesystem::exists("vcwk012345/Typedef.txt"));
}

// A folder at the list's path makes opening it fail. The pass shows the message and registers no
// type name.
TEST_F(TypedefPassRunTest, UnwritableTypeListShowsItsMessage) {
  std::filesystem::create_directories("vcwk012345/Typedef.txt");
  ExtractTypeDefinitions(Source("x.c", "typedef int T;\n"));
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{Sj("Typedef.txt作成失敗")});
  EXPECT_EQ(AddedTypeNames(), std::vector<std::string>{});
}

// A folder at the definition file's path blocks only the enumerator lines. The typedef name is
// still written, and no box appears.
TEST_F(TypedefPassRunTest, UnopenableDefinitionFileLosesOnlyItsLines) {
  std::filesystem::create_directories("vcwk012345/DEF/x_DEF_C.dat");
  ExtractTypeDefinitions(Source("x.c", "typedef enum { A, B } E;\n"));
  EXPECT_EQ(Work("Typedef.txt"), std::vector<std::string>{"E"});
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TypedefPassRunTest, ExceptionIsLoggedAndThePassReturns) {
  g_currentSourceFile = "x";
  host.onDetail = [](const std::string&) { throw std::runtime_error("status"); };
  ExtractTypeDefinitions(Source("x.c", "typedef int T;\n"));
  EXPECT_EQ(Log(), Sj("x : 0 : start : 例外発生030\r\n"));
}

// A statement longer than any token array, an open comment, a body that
// never closes, binary bytes: the pass ends normally.
TEST_F(TypedefPassRunTest, AnyInputEndsNormally) {
  // Four lines of 12,000 " 1" tokens make 48,000 tokens before the name; LONGEST must still be
  // found at the ";".
  std::string many = "typedef unsigned long";
  for (int i = 0; i < 4; ++i) {
    many += "\n";
    for (int j = 0; j < 12000; ++j) many += " 1";
  }
  many += " LONGEST;\n";
  ExtractTypeDefinitions(Source("long.c", many));
  EXPECT_EQ(Work("Typedef.txt"), std::vector<std::string>{"LONGEST"});

  std::string binary;
  // The bytes are computed, not random, so every run sees the same binary input.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  // Each text ends inside a statement, a comment, a body or an enum list; an empty log means none
  // of them raised an exception entry.
  for (const std::string& text :
       {std::string("typedef struct { int a;\n"), std::string("enum { A = \n"),
        std::string("/* never closed\ntypedef int T;\n"), std::string("}}}} {{ typedef"),
        std::string("enum E { A, B"), binary, std::string(40000, 'x')}) {
    ExtractTypeDefinitions(Source("odd.c", text));
  }
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace vandrel::test
