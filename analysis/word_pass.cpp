/*
 * Reads one source file statement by statement and sorts each statement into a global declaration,
 * a prototype or a function definition. Run resets the WordMachine at every fresh line.
 * ReadStatement stores each token in the current slot and lets Apply change the state and pick a
 * Step. A finishing Step writes the slots as a TAB-joined line to the F_, ValList, prototype or
 * head list, and a definition hands its body to AnalyzeFunctionBody. Type and tag names found
 * along the way are passed to AddTypeName.
 */
#include "analysis/word_pass.h"

#include <vector>

#include "analysis/body_texts.h"
#include "analysis/file_texts.h"
#include "analysis/function_body.h"
#include "analysis/function_outputs.h"
#include "analysis/pass_reader.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "platform/os_path.h"
#include "platform/text_file.h"
#include "prepro/texts.h"
#include "reader/string_table.h"
#include "reader/token_kind.h"
#include "run/analysis_log.h"
#include "run/run_state.h"
#include "run/texts.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

// Kept tokens of one statement; one more shows the memory message and
// drops the statement.
constexpr int kStatementSlots = 30000;

// What a row of the state table does with the token besides its state change.
enum class Step {
  kKeep,        // the token takes its slot
  kNotKept,     // the slot is reused by the next token
  kToSlot1,     // the next token goes to slot 1
  kDrop,        // the statement is abandoned, a fresh line started
  kGlobal,      // global declaration ends at this ";"
  kPrototype,   // prototype ends at this ";"
  kDefinition,  // function head ends at this "{"
};

bool IsStructOrUnion(std::string_view t) { return t == "struct" || t == "union"; }

// Text of a parameter declaration: its tokens each followed by a TAB, with
// the trailing blanks removed.
std::string ParameterText(const std::vector<std::string>& tokens, int from, int to) {
  // For example, slots "char", "*", "p" give "char\t*\tp": the TAB after the last token is
  // trimmed, along with any whitespace that token ends in.
  std::string text;
  for (int i = from; i <= to; ++i) text += tokens[i] + "\t";
  size_t end = text.find_last_not_of(" \t\n\r\f\v");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Four of the five files of one source file; the fifth, FILEINFO/INF_<file>,
// is written through the outputs its functions share. F_ and INF_ are
// appended, so that a second file of the same name adds to the first one's
// lines.
struct WordFiles {
  TextFile declarations;  // F_<file>
  TextFile prototypes;    // FuncList_ProtType.txt
  TextFile heads;         // FuncList_Body.txt
  TextFile globals;       // ValList.txt

  // The message of the file that failed, or "" when all five can be opened.
  std::string Open(const std::string& fileName) {
    // The first file that fails returns its message, and files opened before it stay open for the
    // caller's Close. The info file is only test-opened here through a local handle, because its
    // pieces are written later through SharedOutputs.info.
    if (!declarations.Open(WorkPath("F_" + fileName), TextFile::Mode::Append))
      return kMsgFileNotOpen;
    if (!prototypes.Open(WorkPath("FuncList_ProtType.txt"), TextFile::Mode::Append) ||
        !heads.Open(WorkPath("FuncList_Body.txt"), TextFile::Mode::Append))
      return kMsgFuncListNotOpened;
    if (!globals.Open(WorkPath("ValList.txt"), TextFile::Mode::Append)) return kMsgValListFailed;
    TextFile info;
    if (!info.Open(WorkPath("FILEINFO/INF_" + fileName), TextFile::Mode::Append))
      return kMsgFileInfoFailed;
    return "";
  }

  void Close() {
    declarations.Close();
    prototypes.Close();
    heads.Close();
    globals.Close();
  }
};

struct WordMachine {
  // Slots up to the highest one used yet; a slot keeps its token until it is
  // used again.
  std::vector<std::string> tokens;
  WalkState walk;
  // Per statement; reset with every fresh line.
  int state = 0;
  int slot = 0;
  int parenDepth = 0;
  int braceDepth = 0;
  int global = 0;
  int parameterStart = 0;
  int tagSlot = 0;
  // Define statements.
  bool defineMode = false;
  bool continuation = false;

  // braceDepth restarts with each fresh line, so the checks for a closing "}" at depth 0 count
  // only the current statement's braces. defineMode and continuation are left alone, because
  // ReadStatement ends a define.
  void FreshLine() { state = slot = parenDepth = braceDepth = global = 0; }

  // The name has already been stored in the current slot before Apply runs. Clearing the arguments
  // drops any parameters gathered for an earlier candidate.
  void StartName() {
    walk.nameTokenIndex = slot;
    walk.argumentCount = 0;
    walk.arguments.clear();
  }

  // Slots 0 to the current one, joined by TABs.
  std::string StatementLine() const {
    // Slot 0 always holds the statement's first token. For example, "int", "x", ";" with slot at 2
    // gives "int\tx\t;".
    std::string line = tokens[0];
    for (int i = 1; i <= slot; ++i) line += "\t" + tokens[i];
    return line;
  }

  // Slots before the current one ("{"), each followed by a TAB.
  std::string HeadLine() const {
    // The "{" at the current slot is left out, so the head line ends with a TAB.
    std::string line;
    for (int i = 0; i < slot; ++i) line += tokens[i] + "\t";
    return line;
  }

  Step Apply(std::string_view t, KindOnDemand& kind);
};

Step WordMachine::Apply(std::string_view t, KindOnDemand& kind) {
  // kind() is called only when a test needs it, so a token matched by its text alone is never
  // classified.
  auto typeWord = [&kind] { return kind() == kKindQualifier || kind() == kKindTypeName; };
  auto nameWord = [&kind] { return kind() == kKindOther; };
  switch (state) {
    // "enum" keeps state 0 but takes a slot, so the token after it starts the statement again.
    case 0:
      if (typeWord()) {
        state = 1;
      } else if (t == "typedef") {
        state = 100;
      } else if (IsStructOrUnion(t)) {
        state = 150;
      } else if (t == "enum") {
        // stays
      } else if (nameWord()) {
        state = 50;
      } else if (t == "#") {
        state = 200;
      } else {
        return Step::kDrop;
      }
      return Step::kKeep;
    case 1:
      if (typeWord() || t == "*") return Step::kKeep;
      if (IsStructOrUnion(t)) {
        // A struct or union right after "static" goes to the variable states from 20. Otherwise it
        // goes to 110, the states shared with typedef.
        state = slot > 0 && tokens[slot - 1] == "static" ? 20 : 110;
        return Step::kKeep;
      }
      if (nameWord()) {
        StartName();
        state = 2;
        return Step::kKeep;
      }
      return Step::kDrop;
    case 2:
      if (t == "(") {
        ++parenDepth;
        state = 3;
      } else if (t == "[") {
        state = 15;
      } else if (t == ";") {
        return Step::kGlobal;
      } else {
        return Step::kDrop;
      }
      return Step::kKeep;
    case 15:
      if (t == "]") state = 2;
      return Step::kKeep;
    // The keyword struct, union or enum keeps the state, so a parameter's text starts at its tag
    // rather than at the keyword. Nested parentheses only change parenDepth.
    case 3:
      if (t == "(") {
        ++parenDepth;
      } else if (t == ")") {
        if (--parenDepth < 1) state = 4;
      } else if (IsStructOrUnion(t) || t == "enum") {
        // stays
      } else if (typeWord() || nameWord()) {
        AddTypeName(std::string(t));
        parameterStart = slot;
        state = 10;
      }
      return Step::kKeep;
    // A name closes the parameter. In "(void)", "void" reaches state 10 and ")" leaves without
    // recording one, so the count stays 0 and the record writes "void".
    case 10:
      if (t == ",") {
        state = 3;
      } else if (nameWord()) {
        // Parameters beyond 30 are kept: the list grows.
        walk.arguments.push_back(ParameterText(tokens, parameterStart, slot));
        ++walk.argumentCount;
        state = 3;
      } else if (t == ")") {
        if (--parenDepth < 1) state = 4;
      }
      return Step::kKeep;
    // Tokens between ")" and the "{" or ";" take slots and appear in the head or prototype line.
    case 4:
      if (t == "{") return Step::kDefinition;
      if (t == ";") return Step::kPrototype;
      return Step::kKeep;
    // When neither a name nor a qualifier follows, state 0 and slot 1 mean the next token
    // overwrites this one and is read as a fresh start, while slot 0 keeps the first name.
    case 50:
      if (nameWord() || kind() == kKindTypeName) {
        StartName();
        state = 51;
        return Step::kKeep;
      }
      if (kind() == kKindQualifier) return Step::kKeep;
      state = 0;
      return Step::kToSlot1;
    case 51:
      // The word two slots back is the return type.
      if (t == "(") {
        // For example, in "myint f (" the "(" is at slot 2, so slot 0, "myint", is registered.
        ++parenDepth;
        AddTypeName(tokens[slot - 2]);
        state = 3;
        return Step::kKeep;
      }
      if (t == ";") {
        AddTypeName(tokens[slot - 2]);
        return Step::kGlobal;
      }
      return Step::kDrop;
    case 20:
      if (kind() == kKindTypeName) {
        state = 21;
      } else if (nameWord()) {
        AddTypeName(std::string(t));
        state = 21;
      } else if (t == "{") {
        state = 24;
      } else if (t == ";") {
        return Step::kGlobal;
      } else {
        return Step::kDrop;
      }
      return Step::kKeep;
    case 21:
      if (nameWord()) {
        state = 22;
      } else if (t == "{") {
        state = 27;
      } else {
        return Step::kDrop;
      }
      return Step::kKeep;
    case 22:
    case 26:
      return t == ";" ? Step::kGlobal : Step::kDrop;
    case 24:
      // braceDepth already counts this token, so only the "}" that closes the outermost body sees
      // 0.
      if (t == "}" && braceDepth <= 0) state = 25;
      return Step::kKeep;
    case 25:
      if (!nameWord()) return Step::kDrop;
      state = 26;
      return Step::kKeep;
    case 27:
      if (t == "}" && braceDepth <= 0) state = 28;
      return Step::kKeep;
    case 28:
      if (!nameWord()) return Step::kDrop;
      AddTypeName(std::string(t));
      state = 29;
      return Step::kKeep;
    case 29:
      return Step::kDrop;
    case 100:
      if (IsStructOrUnion(t) || t == "enum") {
        state = 110;
      } else if (kind() == kKindTypeName) {
        state = 115;
      } else {
        return Step::kDrop;
      }
      return Step::kKeep;
    case 110:
      if (t == "{") {
        state = 111;
      } else if (t == "}" && braceDepth < 1) {
        state = 116;
      } else if (kind() == kKindTypeName) {
        state = 120;
      } else if (nameWord()) {
        AddTypeName(std::string(t));
        state = 112;
      }
      return Step::kKeep;
    // Body tokens take no slot, so a long body does not grow the slot count. Only the closing
    // brace is kept.
    case 111:
      if (t == "}" && braceDepth < 1) {
        state = 112;
        return Step::kKeep;
      }
      return Step::kNotKept;
    case 112:
      if (nameWord() || kind() == kKindTypeName) {
        state = 113;
      } else if (t == "{") {
        state = 111;
      }
      return Step::kKeep;
    case 113:
    case 121:
      // The slot before ";" holds the name the typedef declares. kDrop then ends the statement
      // without writing a line.
      if (t == ";") {
        AddTypeName(tokens[slot - 1]);
        return Step::kDrop;
      }
      return Step::kKeep;
    case 115:
      if (nameWord()) {
        AddTypeName(std::string(t));
        state = 116;
      } else if (kind() == kKindTypeName) {
        state = 116;
      }
      return Step::kKeep;
    case 116:
      return t == ";" ? Step::kDrop : Step::kKeep;
    case 120:
      if (nameWord() || kind() == kKindTypeName) state = 121;
      return Step::kKeep;
    // A struct or union at file level: a "{" after the tag registers the tag. Anything else
    // restarts from slot 1, as in state 50.
    case 150:
      if (nameWord() || kind() == kKindTypeName) {
        tagSlot = slot;
        state = 151;
      }
      return Step::kKeep;
    case 151:
      if (t == "{") {
        AddTypeName(tokens[tagSlot]);
        state = 152;
        return Step::kKeep;
      }
      state = 0;
      return Step::kToSlot1;
    case 152:
      // Every body token reuses slot 1 until the outermost "}" moves on to wait for ";".
      if (t == "}" && braceDepth <= 0) state = 153;
      return Step::kToSlot1;
    case 153:
      return t == ";" ? Step::kDrop : Step::kKeep;
    case 200:
      // A "#" line other than a define is dropped. A define keeps its tokens until a newline that
      // no "\\" escapes, where ReadStatement resets state and slot.
      if (t != "define") return Step::kDrop;
      defineMode = true;
      state = 201;
      return Step::kKeep;
    case 201:
      if (t == "\\") continuation = true;
      return Step::kKeep;
  }
  return Step::kKeep;
}

class WordPass {
 public:
  WordPass(TextFile& source, WordFiles& files, const std::string& path)
      : source_(source), files_(files), reader_(source, g_wordPassTrace1) {
    m_.walk.sourcePath = path;
    m_.walk.fileName = LastComponent(path);
    // folderName is the upper-cased last component of the folder holding the source.
    m_.walk.folderName = MbUpper(LastComponent(ParentFolder(path)));
  }

  void WriteInfoHead() {
    const WalkState& w = m_.walk;
    shared_.info.Append(w.fileName,
                        "[DOM]\n" + w.folderName + "\n[FILENAME]\n" + w.fileName + "\n");
  }

  void Run() {
    // Each statement end returns here, so the rest of the line is not read by this pass.
    while (reader_.FreshLine()) {
      m_.FreshLine();
      if (!ReadStatement()) return;
    }
  }

  const std::string& FileName() const { return m_.walk.fileName; }

 private:
  static std::string ParentFolder(const std::string& path) {
    std::string p = StripTrailingSeparators(path);
    // Cuts as many trailing characters as LastComponent(p) has.
    return p.substr(0, p.size() - LastComponent(p).size());
  }

  // Reads tokens up to the end of the statement or of the line; false at the
  // end of the file.
  bool ReadStatement() {
    for (;;) {
      // At 30000 slots the statement is logged with its state and a message is shown. Returning
      // true lets the pass go on with the next line.
      if (m_.slot >= kStatementSlots) {
        AppendAnalyzeLogEntry(LogKind{kLogMemoryOverWordPass}, g_currentSourceFile, g_lineCounter,
                              g_wordPassTrace1, kLogMemoryOverWordPass + std::to_string(m_.state));
        CurrentHost().MessageBox(kMsgMemoryOver, kCaptionEnd, MessageButtons::Ok);
        return true;
      }
      std::string_view token = reader_.NextToken();
      if (token.empty()) return true;
      if (token == "\n") {
        // A newline inside a define that no "\\" escapes ends it, so the next line starts at slot
        // 0. Any other newline carries the statement on to the next line whose first token is not
        // blank.
        if (m_.defineMode && !m_.continuation) {
          m_.defineMode = false;
          m_.state = m_.slot = 0;
        } else if (m_.continuation) {
          m_.continuation = false;
        }
        std::optional<std::string_view> next = reader_.ContinueStatement(true);
        if (!next) return false;
        token = *next;
      }
      // The slot vector grows one slot at a time and never shrinks. A comment is stored too, but
      // the slot does not advance, so the next token overwrites it.
      if (m_.slot >= static_cast<int>(m_.tokens.size())) m_.tokens.resize(m_.slot + 1);
      m_.tokens[m_.slot] = token;
      if (IsIgnoredAsComment(CommentKindOf(token), inComment_)) continue;
      KindOnDemand kind(token, ClassifyToken);
      // The brace depth is updated before Apply so that states test the depth after this token.
      if (token == "{") ++m_.braceDepth;
      if (token == "}") --m_.braceDepth;
      // The state before Apply is kept so that an exception log names it.
      g_wordPassTrace2 = std::to_string(m_.state);
      switch (m_.Apply(token, kind)) {
        case Step::kKeep: ++m_.slot; break;
        case Step::kNotKept: break;
        case Step::kToSlot1: m_.slot = 1; break;
        case Step::kDrop: return true;
        case Step::kGlobal: EndGlobal(); return true;
        case Step::kPrototype: EndPrototype(); return true;
        case Step::kDefinition: EndDefinition(); return true;
      }
    }
  }

  void EndGlobal() {
    m_.global = 1;
    std::string line = m_.StatementLine() + "\n";
    files_.declarations.Write(line);
    // Any line containing the text "extern" anywhere goes only to F_, not to ValList.
    if (line.find("extern") == std::string::npos) files_.globals.Write(line);
  }

  void EndPrototype() {
    std::string line = m_.StatementLine() + "\n";
    files_.declarations.Write(line);
    files_.prototypes.Write(line);
  }

  void EndDefinition() {
    m_.walk.bodyOpen = 1;
    // The head ends at the slot of "{". AnalyzeFunctionBody then reads on from the same source
    // handle and current line.
    m_.walk.headLastTokenIndex = m_.slot;
    const std::string& name = m_.tokens[m_.walk.nameTokenIndex];
    shared_.info.Append(m_.walk.fileName, "[FUNCNAME]\n" + name + "\n");
    files_.heads.Write(m_.HeadLine() + "\n");
    AnalyzeFunctionBody(source_, m_.tokens, reader_.Line(), m_.walk.sourcePath, m_.walk, shared_);
  }

  TextFile& source_;
  WordFiles& files_;
  PassReader reader_;
  WordMachine m_;
  // There is one per pass, so the folders made and the callee links are shared only by one source
  // file's functions.
  SharedOutputs shared_;
  bool inComment_ = false;
};

}  // namespace

void WordAlsFuncltion(std::string path) {
  LogGroup lines;  // one line per kind for the file (its functions keep their own)
  TextFile source;
  WordFiles files;
  try {
    g_wordPassTrace1 = "start";
    g_wordPassTrace2 = "start";
    if (!OpenPassSource(source, path)) return;
    // The pass is built before the files are opened because it derives the file name from the
    // path.
    WordPass pass(source, files, path);
    if (std::string failed = files.Open(pass.FileName()); !failed.empty()) {
      files.Close();
      source.Close();
      CurrentHost().MessageBox(failed + path, kCaptionEnd, MessageButtons::Ok);
      return;
    }
    pass.WriteInfoHead();
    pass.Run();
  } catch (...) {
    // Files opened before the exception are closed. The log gets the line counter, the last line
    // traced and the state from trace 2.
    files.Close();
    source.Close();
    AppendAnalyzeLogEntry(g_currentSourceFile, g_lineCounter, g_wordPassTrace1,
                          kLogWordPassException + g_wordPassTrace2);
  }
}

}  // namespace vandrel
