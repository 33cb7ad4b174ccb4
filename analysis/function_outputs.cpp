/*
 * Writes the output files of each analysed function and the pieces that one source file's
 * functions share. FunctionFiles::Open creates the work folders once per source file and truncates
 * the four files. WriteHeads, WriteRecordHead, FlushUsedNames and WriteResultSections then fill
 * them, and Finish closes them. Every piece passes through a GatheredTextFile, which holds it
 * until 16 KiB have gathered or the file is closed. CalleePages remembers each callee's link so
 * that its placeholder page is checked once per source file, and InfoFile keeps one append handle
 * for the FILEINFO file.
 */
#include "analysis/function_outputs.h"

#include "analysis/access_setters.h"
#include "analysis/body_texts.h"
#include "analysis/source_page.h"
#include "platform/file_ops.h"
#include "platform/html_text.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

// Twenty entries exist, but the loop fills only indices 0 to 10. For example, entry 2 gets 8
// copies of the two-byte pair, which is 16 bytes.
std::vector<std::string> BuildIndentTable() {
  std::vector<std::string> table(20);
  for (int n = 0; n <= 10; ++n)
    for (int i = 0; i < 4 * n; ++i) table[n] += "\x81\x40";  // U+3000 in CP932
  return table;
}

// The pointer-and-count form lets the accesses section, a global array with its own count, share
// this code with the vector rows. Entries are written as given, with no newline added, so each
// must bring its own. An empty section gets kNoEntry so it never consists of the tag alone.
void WriteSection(GatheredTextFile& file, const std::string& tag, const std::string* entries,
                  size_t count) {
  file.Write(tag);
  file.Write("\n");
  if (count == 0) {
    file.Write(kNoEntry);
    file.Write("\n");
  }
  for (size_t i = 0; i < count; ++i) file.Write(entries[i]);
  file.Write("\n");
}

void WriteSection(GatheredTextFile& file, const std::string& tag,
                  const std::vector<std::string>& rows) {
  WriteSection(file, tag, rows.data(), rows.size());
}

}  // namespace

// Escaping straight into the gather buffer avoids building a separate escaped string. The same
// threshold as Write decides when the bytes are handed on.
void GatheredTextFile::WriteEscapedHtml(std::string_view text) {
  AppendEscapedHtml(gathered_, text);
  if (gathered_.size() >= kGatherBytes) HandOn();
}

const std::vector<std::string> g_indentTable = BuildIndentTable();

// A depth of 3 gives entry 3, which is 12 ideographic spaces. A depth of -1 or 20 gives kNone, a
// static empty string, so the returned reference stays valid either way.
const std::string& IndentFor(int depth) {
  static const std::string kNone;
  if (depth < 0 || depth >= static_cast<int>(g_indentTable.size())) return kNone;
  return g_indentTable[depth];
}

// `shared` is stored first because WriteCalleeLink reaches the callee cache through it.
// MakeDirectory results are not checked, so a folder that is missing shows up only as a failed
// open below. The && chain stops at the first file that fails, leaving the later ones unopened.
bool FunctionFiles::Open(const std::string& name, SharedOutputs& sharedOutputs) {
  shared = &sharedOutputs;
  if (!shared->foldersMade) {
    MakeDirectory(kWorkDir);
    for (const char* folder : {"func_als", "HTML", "SOURCE", "SOURCE2"})
      MakeDirectory(WorkPath(folder));
    shared->foldersMade = true;
  }
  return record.Open(WorkPath("func_als/" + name), TextFile::Mode::Truncate) &&
         page.Open(SourcePagePathToWrite(name), TextFile::Mode::Truncate) &&
         source.Open(WorkPath("SOURCE/" + name), TextFile::Mode::Truncate) &&
         usedNames.Open(WorkPath("SOURCE2/" + name), TextFile::Mode::Truncate);
}

// headTokens.at throws std::out_of_range when headLast reaches past the vector. Page tokens are
// escaped and followed by an ideographic space, while source tokens are written raw and followed
// by a plain space.
void FunctionFiles::WriteHeads(const std::vector<std::string>& headTokens, int headLast) {
  page.Write(kPageHead);
  source.Write(kSourceHead + "\n");
  for (int i = 0; i <= headLast; ++i) {
    const std::string& token = headTokens.at(static_cast<size_t>(i));
    page.WriteEscapedHtml(token);
    page.Write(kIdeographicSpace);
    source.Write(token);
    source.Write(" ");
  }
  page.Write(kPageLineBreak);
  source.Write("\n");
}

void FunctionFiles::WriteRecordHead(const WalkState& state, const std::string& name) {
  auto section = [this](const std::string& tag, const std::string& text) {
    record.Write(tag);
    record.Write("\n");
    record.Write(text);
    record.Write("\n\n");
  };
  section(kTagFolderName, state.folderName);
  section(kTagFileName, state.fileName);
  section(kTagFunctionName, name);
  record.Write(kTagArguments);
  record.Write("\n");
  // The count is clamped to 0 .. arguments.size(). For example, a count of 3 with two stored texts
  // writes two lines, and a negative count writes "void".
  size_t count = std::min(static_cast<size_t>(std::max(state.argumentCount, 0)), state.arguments.size());
  if (count == 0) record.Write("void\n");
  for (size_t i = 0; i < count; ++i) {
    record.Write(state.arguments[i]);
    record.Write("\n");
  }
}

// Names are written back to back with no separator, then one newline. Setting the count back to 0
// lets the next statement refill the global table from its start.
void FunctionFiles::FlushUsedNames() {
  if (g_usedNameCount == 0) return;
  for (int i = 0; i < g_usedNameCount; ++i) usedNames.Write(g_usedNameTable[i]);
  usedNames.Write("\n");
  g_usedNameCount = 0;
}

void FunctionFiles::WriteResultSections(const ResultRows& rows) {
  record.Write("\n");
  WriteSection(record, kTagTemporaries, rows.temporaries);
  WriteSection(record, kTagCallees, rows.callees);
  WriteSection(record, kTagReads, rows.reads);
  WriteSection(record, kTagWrites, rows.writes);
  WriteSection(record, kTagReturnValues, rows.returnValues);
  // The count is taken as given, so it must not exceed the entries held by g_unityValTable.
  WriteSection(record, kTagAccesses, g_unityValTable.data(), static_cast<size_t>(g_unityValCount));
}

// Close hands on each gathered buffer before closing, so the closing braces reach the files.
void FunctionFiles::Finish() {
  page.Write("}");
  source.Write("}");
  record.Close();
  page.Close();
  source.Close();
  usedNames.Close();
}

// The file is reopened only when the name changes or the last open failed. After a failed open,
// path_ already holds the new path, but IsOpen stays false, so the next call tries again.
void InfoFile::Append(const std::string& fileName, std::string_view text) {
  std::string path = WorkPath("FILEINFO/INF_" + fileName);
  if (path != path_ || !file_.IsOpen()) {
    path_ = std::move(path);
    if (!file_.Open(path_, TextFile::Mode::Append)) return;
  }
  file_.Write(text);
}

void AppendFunctionCounts(InfoFile& info, const std::string& fileName, const LineCounts& counts) {
  // This is one piece of six lines. For example, counts 12, 9 and 3 give the line tag, 12, the
  // valid tag, 9, the comment tag and 3.
  info.Append(fileName, kTagLineCount + "\n" + std::to_string(counts.lines) + "\n" +
                            kTagValidLineCount + "\n" + std::to_string(counts.validLines) + "\n" +
                            kTagCommentCount + "\n" + std::to_string(counts.comments) + "\n");
}

void FunctionFiles::WriteCalleeLink(const std::string& name) {
  page.Write(shared->calleePages.Check(name));
}

std::string CheckCalleePage(const std::string& name) {
  // WriteIfAbsent leaves an existing page untouched. Names that fail IsUsableFileName get no page
  // but still get their link.
  if (IsUsableFileName(name)) {
    WriteIfAbsent(WorkPath("HTML/" + SourcePageName(name)), kCalleePlaceholder);
  }
  return "<A href= " + SourcePageName(name) + ">" + kCalleeLinkMark + "</A>";
}

// References into the map stay valid because unordered_map keeps element addresses across
// insertions. A name that fails FileNameFits is not cached: its link goes into uncheckedLink_,
// which the next such name overwrites, so that reference holds only until then.
const std::string& CalleePages::Check(const std::string& name) {
  if (auto it = links_.find(name); it != links_.end()) return it->second;
  std::string link = CheckCalleePage(name);
  if (!FileNameFits(name)) return uncheckedLink_ = std::move(link);
  return links_.emplace(name, std::move(link)).first->second;
}

}  // namespace vandrel
