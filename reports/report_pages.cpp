/*
 * Writes the report's HTML pages from the lists in the work folder: the function list, the
 * variable list, the definition list with one page per definition file, the top page, the frame
 * set, the welcome page and the call-tree index head. Most failures are logged and shown in a box
 * without ending the step. WriteReportPages returns Aborted only when the abort flag cuts the
 * definition pages short, and Stopped when index.html or tarnibel.html cannot be written.
 */
#include "reports/report_pages.h"

#include <utility>
#include <vector>

#include "analysis/body_texts.h"
#include "analysis/source_page.h"
#include "platform/dir_scan.h"
#include "platform/file_ops.h"
#include "platform/host.h"
#include "platform/html_text.h"
#include "platform/ordered_work.h"
#include "platform/os_path.h"
#include "platform/text_file.h"
#include "reader/splitters.h"
#include "reports/page_pieces.h"
#include "reports/texts.h"
#include "run/analysis_log.h"
#include "run/run_state.h"
#include "run/texts.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

void Box(const std::string& text) { CurrentHost().MessageBox(text, kCaptionEnd, MessageButtons::Ok); }

// A page written from its start (the work folder is new for each run).
bool WritePage(const std::string& path, const std::string& text) {
  // Success is Close's result, so a failure that shows only at close also gives false.
  TextFile f;
  if (!f.Open(path, TextFile::Mode::Write)) return false;
  f.Write(text);
  return f.Close();
}

// "<A href=" "javaScript:mysetFrame( 'url1','url2')" ">" name "</A><BR>\n"
void FrameLink(std::string& out, std::string_view url1, std::string_view url2, const std::string& name) {
  // Only the name is HTML-escaped; both URLs go in as given.
  out += "<A href=\"javaScript:mysetFrame( '";
  out += url1;
  out += "','";
  out += url2;
  out += "')\">";
  AppendEscapedHtml(out, name);
  out += "</A><BR>\n";
}

// Funclist.html; a prototype without a body gets a stub record and page.
void WriteFunctionList() {
  const std::string page = WorkPath("HTML/Funclist.html");
  // The old page goes first, so a failed open below leaves no page from an earlier list.
  DeleteFile(page);
  TextFile list;
  if (!list.Open(WorkPath("FuncList_ProtType.txt"), TextFile::Mode::Read)) {
    AppendAnalyzeLog(page, kLogFileCreateFail);
    Box(kMsgNoFunctionList);
    return;
  }
  TextFile out;
  if (!out.Open(page, TextFile::Mode::Write)) {
    Box(kMsgFunctionListPageFailed);
    return;
  }
  std::string links = kListScriptHead + kFunctionListTitle;
  for (std::string line; list.ReadLine(line);) {
    std::string ret, name, params;
    SplitPrototype(line, ret, name, params);
    if (!IsUsableFileName(name)) continue;
    const std::string record = "FunctionList4/" + name;
    // A prototype whose record is missing gets a placeholder record and source page, so both
    // frames of its link have a target.
    if (!PathExists(WorkPath(record))) {
      WritePage(WorkPath(record), kCalleePlaceholder);
      WritePage(SourcePagePathToWrite(name), kCalleePlaceholder);
    }
    // For name foo the left frame gets ../FunctionList4/foo and the right frame gets foo's source
    // page.
    FrameLink(links, "../" + record, SourcePageName(name), name);
  }
  out.Write(links);
}

void WriteVariableList() {
  const std::string page = WorkPath("HTML/ValList.html");
  DeleteFile(page);
  TextFile list;
  if (!list.Open(WorkPath("ValList.txt"), TextFile::Mode::Read)) {
    AppendAnalyzeLog(WorkPath("ValList.txt"), kLogFileNotOpen);
    Box(kMsgNoFunctionList);
    return;
  }
  TextFile out;
  if (!out.Open(page, TextFile::Mode::Write)) {
    AppendAnalyzeLog(page, kLogListCreateFail);
    Box(kMsgVariableListPageFailed);
    return;
  }
  std::string links = kListScriptHead + kVariableListTitle;
  for (std::string line; list.ReadLine(line);) {
    std::string type, name;
    ParseDeclaration(line, type, name);
    // Empty lines and names that cannot be file names are skipped; cnt links to ../RAM/cnt and
    // ./RAM/cnt.html.
    if (line.empty() || !IsUsableFileName(name)) continue;
    FrameLink(links, "../RAM/" + name, "./RAM/" + name + ".html", name);
  }
  out.Write(links);
}

// HTML/DEF/<short>.html: every line of the definition file with "<BR>".
void WriteDefinitionPage(const std::string& datPath, const std::string& page) {
  TextFile in, out;
  if (!in.Open(datPath, TextFile::Mode::Read)) {
    AppendAnalyzeLog(datPath, kLogFileNotOpen);
    return;
  }
  if (!out.Open(page, TextFile::Mode::Write)) {
    AppendAnalyzeLog(page, kLogFileCreateFail);
    return;
  }
  std::string lines;
  std::string_view line;
  // Lines come from the text read whole, so a final newline adds no empty line.
  for (size_t pos = 0; NextLine(in.Contents(), pos, line);) {
    AppendEscapedHtml(lines, line);
    lines += "<BR>\n";
  }
  out.Write(lines);
}

// DefList.html and one page per definition file "..DEF_..".
StepResult WriteDefinitionList() {
  MakeDirectory(WorkPath("HTML/DEF"));
  const std::string listPath = WorkPath("HTML/DefList.html");
  TextFile out;
  if (!out.Open(listPath, TextFile::Mode::Write)) {
    AppendAnalyzeLog(listPath, kLogFileCreateFail);
    // A list that cannot be created is only logged; the step still counts as done.
    return StepResult::Done;
  }
  out.Write(kDefinitionListTitle);
  const std::string pattern = WorkPath("DEF/*.dat");
  DirScan scan;
  bool more = scan.FindFile(pattern);
  // With no .dat file the list keeps just its title.
  if (!more) {
    AppendAnalyzeLog(pattern, kLogFileNotOpen);
    Box(kMsgNoDefinitionFile);
  }
  std::vector<std::pair<std::string, std::string>> files;  // name, path
  // Each entry is read after its FindNextFile call, so the entry of the call that returns false is
  // still taken before the loop ends.
  while (more) {
    more = scan.FindNextFile();
    if (!scan.IsDots() && !scan.IsDirectory()) files.emplace_back(scan.GetFileName(), scan.GetFilePath());
  }
  // The pages are made at once; the list's links go in in scan order.
  const size_t done = RunInOrder(
      files.size(),
      [&](size_t i) {
        const std::string& file = files[i].first;
        // Files without DEF_ in the name count as done, with no link or page.
        if (!MbContains(file, "DEF_")) return true;
        // Shorter than the definition file's name, so a file name as well.
        const std::string shortName = MbRemoveAll(MbRemoveAll(file, "DEF_"), ".dat");
        // The link is copied into the commit action, which runs after this item returns; out lives
        // until RunInOrder returns.
        AtCommit([&out, link = "<A href= .\\DEF\\" + shortName + ".html target='view'>" + EscapeHtml(shortName) +
                               "</A><BR>\n"] { out.Write(link); });
        WriteDefinitionPage(files[i].second, WorkPath("HTML/DEF/" + shortName + ".html"));
        return true;
      },
      &g_abortRequested);
  // Fewer items done than files means the abort flag stopped the run.
  return done < files.size() ? StepResult::Aborted : StepResult::Done;
}

}  // namespace

bool WriteTopPage() {
  const std::string page = WorkPath("HTML/top.html");
  // A program without function bodies has no HTML folder yet.
  MakeDirectory(WorkPath("HTML"));
  // The source folder is escaped because it goes into the page as text.
  const std::string folder = EscapeHtml(g_runParameters.m_sourceFolder);
  if (WritePage(page, kTopPageHead + folder + kTopPageMenu)) return true;
  AppendAnalyzeLog(page, kLogFileNotOpen);
  Box(kMsgTopPageFailed);
  return false;
}

StepResult WriteReportPages() {
  MakeDirectory(g_callTreeDirPath);
  WriteFunctionList();
  WriteVariableList();
  // Failures of the two list pages are not returned; only the definition list can end the step
  // here.
  if (StepResult r = WriteDefinitionList(); r != StepResult::Done) return r;
  WritePage(JoinPath(g_callTreeDirPath, "CallTree_index.html"), kTreeIndexHead);
  // The CallTree_index.html head does not decide the result; the || skips tarnibel.html when
  // index.html fails.
  if (!WritePage(WorkPath("index.html"), kFrameSetPage) ||
      !WritePage(WorkPath("tarnibel.html"), kWelcomePage))
    return StepResult::Stopped;
  return StepResult::Done;
}

}  // namespace vandrel
