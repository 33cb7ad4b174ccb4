/*
 * Runs the reconciliation step end to end on small records. The fixture writes a prototype list
 * and definition files into the work folder. Each case puts one record into func_als2, runs
 * ReconcileAcrossFiles and reads back the func_als3 output. Cases are tables of input and expected
 * text checked in a loop, so a failure names its case by its description. Some tests set
 * g_runParameters.m_includeLocals first, and the boxes shown are read back from the fixture's
 * host.
 */
#include "pipeline/reconcile_pass.h"

#include <filesystem>

#include "pipeline/record_fixture.h"

namespace vandrel::test {
namespace {

// Every test here starts from the same prototype list and definition files, on top of what
// RecordPassTest prepares.
class ReconcilePassTest : public RecordPassTest {
 protected:
  void SetUp() override {
    RecordPassTest::SetUp();
    // The prototype lines are TAB-separated tokens. "start" begins its line, so its type comes out
    // empty. "xcalc" lets "calc" match as a substring. In "アf" the bytes of "Af" straddle a
    // character, so only the "long\tAf" line counts for Af.
    PutWorkFile("FuncList_ProtType.txt",
                "static\tint\tmain\t(\tvoid\t)\t;\n"
                "int\tf\t(\tint\ta\t)\t;\n"
                "start\t(\tvoid\t)\t;\n"
                "void\th\t(\tint\tk\t)\t;\n"
                "int\txcalc\t(\tvoid\t)\t;\n"
                "int\tアf\t(\tvoid\t)\t;\n"
                "long\tAf\t(\tvoid\t)\t;\n");
    // The definition file for main.c. A defined value has an empty field after its name. Reading
    // stops at the empty line, so AFTER never counts as a defined value. "ZアV" hides the bytes of
    // "AV" inside a character, and XLONG_NAME_VALUE ends in NAME_VALUE without matching it.
    PutWorkFile("DEF/main_DEF_C.dat",
                "MAXV\t\t10\t\n"
                "SET\t(\tx\t)\tset_value\t(\tx\t)\t\n"
                "ZアV\t\t1\t\n"
                "AV\t\t2\t\n"
                "XLONG_NAME_VALUE\t\t3\t\n"
                "\n"
                "AFTER\t\t1\t\n");
    // Two function-like macros for other.c. Only the first line with "(" becomes a macro
    // candidate, so B stays an ordinary call.
    PutWorkFile("DEF/other_DEF_C.dat", "A\t(\tx\t)\ta_impl\t\nB\t(\tx\t)\tb_impl\t\n");
    // A macro whose parentheses never close, which makes U(1) stay a plain call without
    // definition.
    PutWorkFile("DEF/open_DEF_C.dat", "U\t(\tx\t\n");
    // A file name without a dot, such as Makefile, gives an empty title and so reads this file.
    PutWorkFile("DEF/_DEF_C.dat", "NOBASE\t\t1\t\n");
  }

  // Both folders are removed first, so that the only input is this record and no output of an
  // earlier case within the same test lingers.
  std::string Reconcile(const std::string& record) {
    std::filesystem::remove_all("vcwk012345/func_als2");
    std::filesystem::remove_all("vcwk012345/func_als3");
    PutWorkFile("func_als2/fn", record);
    EXPECT_EQ(ReconcileAcrossFiles(), StepResult::Done);
    return GetWorkFile("func_als3/fn");
  }
};

// The record fed in, the text expected back, and the value for m_includeLocals, which only the
// locals test reads.
struct ReconcileCase {
  const char* what;
  const char* record;
  const char* expected;
  int includeLocals;
};

// With locals off, a read or written name that occurs anywhere in these lines is dropped. "n" goes
// because it is inside "int", and "p->x" is first cut to "p".
constexpr const char* kLocals = "[ファイル名]\nmain.c\n\n[引数定義]\nvoid\n\n"
                                "[テンポラリ変数]\nint\ti\nstruct\tS\t*p\n\n";

// The type is the text before the name on its prototype line. A match inside a longer token keeps
// the TAB, so calc in "int\txcalc" gives "int\t".
TEST_F(ReconcilePassTest, FunctionTypeComesFromTheFirstPrototypeLineWithTheName) {
  const ReconcileCase cases[] = {
      {"found: the tokens before the name",
       "[関数名称]\nmain\n\n[引数定義]\nvoid\n\n",
       "[関数名称]\nmain\n\n[関数型]\nstatic\tint\n\n[引数定義]\nvoid\n\n", 0},
      {"not found: no section, one more empty line", "[関数名称]\nlonely\n\n[引数定義]\n",
       "[関数名称]\nlonely\n\n\n[引数定義]\n", 0},
      {"name starting the line: an empty type", "[関数名称]\nstart\n\n",
       "[関数名称]\nstart\n\n[関数型]\n\n\n", 0},
      {"substring search: calc is found in xcalc", "[関数名称]\ncalc\n\n",
       "[関数名称]\ncalc\n\n[関数型]\nint\t\n\n", 0},
      {"the bytes of the name inside a double-byte character do not count (ア is 83 41)",
       "[関数名称]\nAf\n\n", "[関数名称]\nAf\n\n[関数型]\nlong\n\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Reconcile(c.record), c.expected) << c.what;
}

TEST_F(ReconcilePassTest, LocalsDefinedValuesAndNoneInReadAndWrittenLists) {
  const std::string locals = kLocals;
  const ReconcileCase cases[] = {
      {"locals off: substrings of local lines go, p->x is cut to p",
       "[参照変数]\ni\nn\nq\np->x\ntab[]\n\n[書込み変数]\ni\nq->y\n\n",
       "[参照変数]\nq\ntab[]\n\n[定義値]\nNONE\n\n[書込み変数]\nq\n\n", 0},
      {"locals kept", "[参照変数]\ni\nn\nq\np->x\ntab[]\n\n[書込み変数]\ni\nq->y\n\n",
       "[参照変数]\ni\nn\nq\np->x\ntab[]\n\n[定義値]\nNONE\n\n[書込み変数]\ni\nq->y\n\n", 1},
      {"every entry dropped gives NONE", "[参照変数]\ni\n\n[書込み変数]\nn\n\n",
       "[参照変数]\nNONE\n\n[定義値]\nNONE\n\n[書込み変数]\nNONE\n\n", 0},
      {"defined values move, also with locals kept; lines after the first empty one do not count",
       "[参照変数]\nMAXV\nAFTER\n\n", "[参照変数]\nAFTER\n\n[定義値]\nMAXV\t\t10\t\n\n", 1},
      {"defined values move with locals off too", "[参照変数]\nMAXV\n\n",
       "[参照変数]\nNONE\n\n[定義値]\nMAXV\t\t10\t\n\n", 0},
      {"a defined value inside a double-byte character does not count", "[参照変数]\nAV\n\n",
       "[参照変数]\nNONE\n\n[定義値]\nAV\t\t2\t\n\n", 0},
      {"a name is found at the end of a longer one, not beyond its start",
       "[参照変数]\nNAME_VALUE\nYLONG_NAME_VALUE\n\n",
       "[参照変数]\nYLONG_NAME_VALUE\n\n[定義値]\nXLONG_NAME_VALUE\t\t3\t\n\n", 0},
      {"NONE sections keep the empty lines that follow them",
       "[参照変数]\nNONE\n\n\n[書込み変数]\nNONE\n\n",
       "[参照変数]\nNONE\n\n[定義値]\nNONE\n\n\n\n[書込み変数]\nNONE\n\n\n", 0},
  };
  for (const auto& c : cases) {
    // This is set on every case because the global outlives each case and carries over into later
    // tests.
    g_runParameters.m_includeLocals = c.includeLocals;
    EXPECT_EQ(Reconcile(locals + c.record), locals + c.expected) << c.what;
  }
}

// A call with a prototype is rewritten as that prototype with spaces for TABs, as f(i) shows. It
// is then listed as defined. Calls without one, and start(), whose name begins its prototype line,
// stay as written under the without-definition list.
TEST_F(ReconcilePassTest, CallsAreSortedIntoPrototypesAndCallsWithoutDefinition) {
  const std::string head = "[ファイル名]\nmain.c\n\n";
  const ReconcileCase cases[] = {
      {"prototype text, a callee at the start of a line, names after the (",
       "[コール関数]\nf(i)\nf(j)\nstart()\nk(1)\nputs(s)\nnoparen\n\n[参照変数]\nNONE\n\n",
       "[コール関数]\nint f ( int a ) \nint f ( int a ) \nstart()\nk(1)\nputs(s)\nnoparen\n\n"
       "[コール関数（定義あり）]\nint f ( int a ) \nint f ( int a ) \n\n"
       "[コール関数（定義なし）]\nstart()\nk(1)\nputs(s)\nnoparen\n\n"
       "[マクロ関数]\nNONE\n\n"
       "[参照変数]\nNONE\n\n[定義値]\nNONE\n\n\n",
       0},
      {"no calls: NONE is a call without definition", "[コール関数]\nNONE\n\n",
       "[コール関数]\nNONE\n\n[コール関数（定義あり）]\nNONE\n\n"
       "[コール関数（定義なし）]\nNONE\n\n[マクロ関数]\nNONE\n\n",
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(Reconcile(head + c.record), head + c.expected) << c.what;
}

// The replacement works on raw text, not whole words: SET(SETUP) becomes set_value(set_valueUP).
TEST_F(ReconcilePassTest, FunctionLikeMacrosAreReplacedByTheNameAfterTheirParameters) {
  const ReconcileCase cases[] = {
      {"every occurrence of the name is replaced", "[ファイル名]\nmain.c\n\n[コール関数]\nSET(SETUP)\n\n",
       "[ファイル名]\nmain.c\n\n[コール関数]\nset_value(set_valueUP)\n\n"
       "[コール関数（定義あり）]\nNONE\n\n[コール関数（定義なし）]\nNONE\n\n"
       "[マクロ関数]\nSET\t\tset_value\n\n",
       0},
      {"only the first line with ( is a macro candidate",
       "[ファイル名]\nother.c\n\n[コール関数]\nA(1)\nB(1)\n\n",
       "[ファイル名]\nother.c\n\n[コール関数]\na_impl(1)\nB(1)\n\n"
       "[コール関数（定義あり）]\nNONE\n\n[コール関数（定義なし）]\nB(1)\n\n"
       "[マクロ関数]\nA\t\ta_impl\n\n",
       0},
      {"each file name brings its own definition file",
       "[ファイル名]\nmain.c\n\n[コール関数]\nA(1)\n\n[ファイル名]\nother.c\n\n[コール関数]\nA(1)\n\n",
       "[ファイル名]\nmain.c\n\n[コール関数]\nA(1)\n\n"
       "[コール関数（定義あり）]\nNONE\n\n[コール関数（定義なし）]\nA(1)\n\n[マクロ関数]\nNONE\n\n"
       "[ファイル名]\nother.c\n\n[コール関数]\na_impl(1)\n\n"
       "[コール関数（定義あり）]\nNONE\n\n[コール関数（定義なし）]\nNONE\n\n"
       "[マクロ関数]\nA\t\ta_impl\n\n",
       0},
      {"parentheses that do not close", "[ファイル名]\nopen.c\n\n[コール関数]\nU(1)\n\n",
       "[ファイル名]\nopen.c\n\n[コール関数]\nU(1)\n\n"
       "[コール関数（定義あり）]\nNONE\n\n[コール関数（定義なし）]\nU(1)\n\n[マクロ関数]\nNONE\n\n",
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(Reconcile(c.record), c.expected) << c.what;
}

TEST_F(ReconcilePassTest, SubscriptsOfReadAndWrittenNamesAreEmptied) {
  g_runParameters.m_includeLocals = 1;
  EXPECT_EQ(Reconcile("[ファイル名]\nmain.c\n\n[参照変数]\ntab[i]\n\n[書込み変数]\nw[k+1][j]\n\n"),
            "[ファイル名]\nmain.c\n\n[参照変数]\ntab[]\n\n[定義値]\nNONE\n\n[書込み変数]\nw[][]\n\n");
}

// Dropping NONE leaves the section heading followed by two empty lines.
TEST_F(ReconcilePassTest, AccessEntriesLoseTheirSubscriptsAndTheirNone) {
  const ReconcileCase cases[] = {
      {"subscripts emptied, the tag keeps its text",
       "[変数アクセス情報]\na[i] [R]\nb[i][j+1] [w]\nc [RET]\n\n[コール元]\n",
       "[変数アクセス情報]\na[] [R]\nb[][] [w]\nc [RET]\n\n[コール元]\n", 0},
      {"NONE is not copied", "[変数アクセス情報]\nNONE\n\n", "[変数アクセス情報]\n\n\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Reconcile(c.record), c.expected) << c.what;
}

// The definition file follows the title before the extension, so main.h reads main_DEF_C.dat.
TEST_F(ReconcilePassTest, DefinitionFileIsNamedByTheSourceFileTitle) {
  EXPECT_EQ(Reconcile("[ファイル名]\nMakefile\n\n[参照変数]\nNOBASE\n\n"),
            "[ファイル名]\nMakefile\n\n[参照変数]\nNONE\n\n[定義値]\nNOBASE\t\t1\t\n\n");
  EXPECT_EQ(Reconcile("[ファイル名]\nmain.h\n\n[参照変数]\nMAXV\n\n"),
            "[ファイル名]\nmain.h\n\n[参照変数]\nNONE\n\n[定義値]\nMAXV\t\t10\t\n\n");
}

// Record b gets NONE for its defined values even though record a, run just before it, found MAXV.
TEST_F(ReconcilePassTest, DefinedValuesStartAfreshWithEachRecord) {
  PutWorkFile("func_als2/a", "[ファイル名]\nmain.c\n\n[参照変数]\nMAXV\n\n");
  PutWorkFile("func_als2/b", "[ファイル名]\nmain.c\n\n[参照変数]\nzz\n\n");
  EXPECT_EQ(ReconcileAcrossFiles(), StepResult::Done);
  EXPECT_EQ(GetWorkFile("func_als3/b"),
            "[ファイル名]\nmain.c\n\n[参照変数]\nzz\n\n[定義値]\nNONE\n\n");
  // 12 is the six lines of each of the two records.
  EXPECT_EQ(static_cast<int>(g_lineCounter), 12);
}

// A read name needs the definition file: without one the step ends after its
// box; a call looked up as a macro takes the missing file as empty.
TEST_F(ReconcilePassTest, MissingDefinitionFile) {
  // Record a needs the definition file only for a macro lookup, which goes ahead as if the file
  // were empty. Record b reads names, so it raises the box. Record c comes after the Cancel and is
  // never written.
  PutWorkFile("func_als2/a", "[ファイル名]\nnodef.c\n\n[コール関数]\ng(1)\n\n[参照変数]\nNONE\n\n");
  PutWorkFile("func_als2/b", "[ファイル名]\nnodef.c\n\n[参照変数]\nx\ny\n\n[書込み変数]\nz\n\n");
  PutWorkFile("func_als2/c", "[ファイル名]\nmain.c\n\n");
  // The box is answered with Cancel, which ends the step, yet the step still returns Done.
  host.answer = kIdCancel;
  EXPECT_EQ(ReconcileAcrossFiles(), StepResult::Done);
  EXPECT_EQ(GetWorkFile("func_als3/a"),
            "[ファイル名]\nnodef.c\n\n[コール関数]\ng(1)\n\n[コール関数（定義あり）]\nNONE\n\n"
            "[コール関数（定義なし）]\ng(1)\n\n[マクロ関数]\nNONE\n\n"
            "[参照変数]\nNONE\n\n[定義値]\nNONE\n\n\n");
  // The output of b stops right after the heading of the section that needed the file.
  EXPECT_EQ(GetWorkFile("func_als3/b"), "[ファイル名]\nnodef.c\n\n[参照変数]\n");
  EXPECT_FALSE(WorkFileExists("func_als3/c"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "DEFFILE NOT OPEN");
  EXPECT_EQ(host.boxes[0].buttons, MessageButtons::OkCancel);
}

// Without a func_als2 folder the output folder is still made, one line is logged and a single box
// is shown.
TEST_F(ReconcilePassTest, MissingInputFolderIsLoggedAndBoxed) {
  EXPECT_EQ(ReconcileAcrossFiles(), StepResult::Done);
  EXPECT_TRUE(std::filesystem::is_directory("vcwk012345/func_als3"));
  EXPECT_EQ(LogUtf8(), NotOpenLine("./vcwk012345/func_als2/*.*"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"ファイル開けず STEP3"}));
}

}  // namespace
}  // namespace vandrel::test
