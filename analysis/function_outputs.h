// The files of one analysed function, all below the work folder:
//
//   func_als/<f>        the per-function record: ten sections, each a tag
//                       line, its entries and an empty line ("NONE" when empty)
//   HTML/<f>.html       the source page, one line without newlines (named by
//                       SourcePageName: top.html is the report's, for one)
//   SOURCE/<f>          "[SOURCE]", the head tokens, then the body as read
//   SOURCE2/<f>         one line of used names per statement reset
//   FILEINFO/INF_<file> three counts appended per function
//
// A function's four files are written anew: a later function of the same
// name replaces them whole.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/function_body.h"
#include "platform/text_file.h"

namespace vandrel {

// Indentation of the source page by brace depth: entry n (0 to 10) is 4 x n
// ideographic spaces, entries 11 to 19 are empty.
extern const std::vector<std::string> g_indentTable;
// The table's entry, or "" for a depth outside it.
const std::string& IndentFor(int depth);

// The result rows of a body; every entry ends with "\n".
struct ResultRows {
  std::vector<std::string> temporaries;
  std::vector<std::string> callees;
  std::vector<std::string> reads;
  std::vector<std::string> writes;
  std::vector<std::string> returnValues;
};

struct LineCounts {
  int lines = 0;       // lines read after the one with the body's "{"
  int validLines = 0;  // lines that reached a token other than a comment, "\", "{" or "}"
  int comments = 0;    // whole comments + comment starts + lines read inside a block comment
};

// A text file written a few bytes at a time: the pieces are gathered and
// handed to the file in large writes (a write costs a call of its own).
class GatheredTextFile {
 public:
  GatheredTextFile() = default;
  GatheredTextFile(const GatheredTextFile&) = delete;
  GatheredTextFile& operator=(const GatheredTextFile&) = delete;
  ~GatheredTextFile() { Close(); }

  bool Open(const std::string& path, TextFile::Mode mode) {
    HandOn();
    return file_.Open(path, mode);
  }
  void Write(std::string_view text) {
    gathered_.append(text);
    if (gathered_.size() >= kGatherBytes) HandOn();
  }
  // Writes EscapeHtml(text), escaped straight into the gathered bytes.
  void WriteEscapedHtml(std::string_view text);
  void Close() {
    HandOn();
    file_.Close();
  }

 private:
  static constexpr size_t kGatherBytes = size_t{1} << 14;
  void HandOn() {
    if (gathered_.empty()) return;
    file_.Write(gathered_);
    gathered_.clear();
  }

  TextFile file_;
  std::string gathered_;
};

// The callee page checks of one source file's functions. A page that a check
// made sure of stays for the rest of the file, so its name is not checked
// again; a name that cannot name a file is checked (and logged) each time.
class CalleePages {
 public:
  // As CheckCalleePage.
  const std::string& Check(const std::string& name);

 private:
  std::unordered_map<std::string, std::string> links_;  // name -> link
  std::string uncheckedLink_;
};

// FILEINFO/INF_<file> of one source file, appended to in pieces through one
// handle: opened at the first piece (and again after an open that failed); a
// piece is skipped while the file cannot be opened.
class InfoFile {
 public:
  void Append(const std::string& fileName, std::string_view text);

 private:
  std::string path_;
  TextFile file_;
};

// What the functions of one source file share in writing their files.
struct SharedOutputs {
  bool foldersMade = false;  // by the first function's Open
  CalleePages calleePages;
  InfoFile info;  // also the word pass's pieces
};

struct FunctionFiles {
  GatheredTextFile record;     // func_als/<f>
  GatheredTextFile page;       // HTML/<f>.html
  GatheredTextFile source;     // SOURCE/<f>
  GatheredTextFile usedNames;  // SOURCE2/<f>
  SharedOutputs* shared = nullptr;

  // Creates the folders (once per source file) and opens the four files of
  // `name` from their start, replacing what they held; false when one cannot
  // be opened.
  bool Open(const std::string& name, SharedOutputs& sharedOutputs);
  // The callee page check of `name` and its link on the page.
  void WriteCalleeLink(const std::string& name);
  // Page and source heads: head tokens 0 .. headLast.
  void WriteHeads(const std::vector<std::string>& headTokens, int headLast);
  // Sections 1 to 4 of the record, without the empty line closing section 4.
  void WriteRecordHead(const WalkState& state, const std::string& name);
  // Writes g_usedNameTable as one line when it holds names, and empties it.
  void FlushUsedNames();
  // The empty line closing section 4 and sections 5 to 10.
  void WriteResultSections(const ResultRows& rows);
  // "}" on the page and the source copy; closes the four files.
  void Finish();
};

// Appends the three counts to FILEINFO/INF_<fileName>; skipped silently when
// the file cannot be opened.
void AppendFunctionCounts(InfoFile& info, const std::string& fileName, const LineCounts& counts);

// The callee page check: writes "Not Found Function" into the callee's
// source page when that page does not exist yet; returns the link that
// follows the call's closing parenthesis on the caller's page.
std::string CheckCalleePage(const std::string& name);

}  // namespace vandrel
