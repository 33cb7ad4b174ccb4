/*
 * Reads every file of a folder as lines, hands them to a transform and writes each result under
 * the same name in another folder. ListFolderFiles collects the plain files, and VisitFiles feeds
 * them to a visitor through RunInOrder in runs of four, with abort handling. NextSection then
 * pulls tagged sections out of the lines one after another, using a shared cursor.
 */
#include "pipeline/record_io.h"

#include <algorithm>

#include "platform/dir_scan.h"
#include "platform/file_ops.h"
#include "platform/host.h"
#include "platform/ordered_work.h"
#include "platform/os_path.h"
#include "platform/text_file.h"
#include "run/analysis_log.h"
#include "run/run_state.h"
#include "run/texts.h"

namespace vandrel {

// Splits on '\n' only, and a final newline adds no empty line: "a\n\nb\n" gives {"a", "", "b"}. On
// a failed read, lines stays empty.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, pos, end - pos);
    pos = end + 1;
  }
  return true;
}

bool WriteNewFile(const std::string& path, std::string_view text) {
  TextFile out;
  if (!out.Open(path, TextFile::Mode::Write)) {
    AppendAnalyzeLog(path, "FILE CREATE FAIL\n");
    return false;
  }
  out.Write(text);
  return out.Close();
}

void ReportFolderNotFound(const std::string& pattern, const std::string& boxText) {
  AppendAnalyzeLog(pattern, "FILE NOT OPEN\n");
  if (!boxText.empty()) CurrentHost().MessageBox(boxText, kCaptionEnd, MessageButtons::Ok);
}

bool ListFolderFiles(const std::string& pattern, std::vector<FolderEntry>& files) {
  files.clear();
  DirScan scan;
  bool more = scan.FindFile(pattern);
  const bool found = more;
  while (more) {
    // FindNextFile moves from the entry before the first, so every entry is visited, and the dots
    // and folders are dropped.
    more = scan.FindNextFile();
    if (scan.IsDots() || scan.IsDirectory()) continue;
    files.push_back({scan.GetFileName(), scan.GetFilePath()});
  }
  // True whenever the pattern matched at all, even if only "." or ".." did and files is empty.
  return found;
}

StepResult VisitFiles(const std::vector<FolderEntry>& files,
                      const std::function<bool(const FolderEntry&)>& visit) {
  // The files go in runs of a few to an item: each file costs the committing
  // thread less than an item does.
  constexpr size_t kRun = 4;
  bool ended = false, aborted = false;
  // Rounds up: 10 files give 3 runs, holding files 0-3, 4-7 and 8-9.
  const size_t runs = (files.size() + kRun - 1) / kRun;
  const size_t done = RunInOrder(
      runs,
      [&](size_t r) {
        for (size_t i = r * kRun; i < std::min(files.size(), (r + 1) * kRun); ++i) {
          // The abort check is skipped for a run's first file, so each run that starts visits at
          // least one file.
          if (i > r * kRun && g_abortRequested.load() == 1) {
            AtCommit([&aborted] { aborted = true; });
            return false;
          }
          SetStatusDetail(files[i].name);
          if (!visit(files[i])) {
            AtCommit([&ended] { ended = true; });
            return false;
          }
        }
        return true;
      },
      &g_abortRequested);
  // A visitor that asks to stop gives Done even if an abort was also seen.
  return (done < runs || aborted) && !ended ? StepResult::Aborted : StepResult::Done;
}

StepResult WalkFolderFiles(const std::string& pattern, bool& found,
                           const std::function<bool(const FolderEntry&)>& visit) {
  std::vector<FolderEntry> files;
  found = ListFolderFiles(pattern, files);
  return VisitFiles(files, visit);
}

StepResult TransformRecordFolder(const std::string& from, const std::string& to,
                                 const std::string& notFoundBox, const RecordTransform& transform) {
  MakeDirectory(to);
  const std::string pattern = JoinPath(from, "*.*");
  bool found = false;
  StepResult r = WalkFolderFiles(pattern, found, [&](const FolderEntry& e) {
    std::vector<std::string> lines;
    if (!ReadLines(e.path, lines)) {
      AppendAnalyzeLog(e.path, "FILE NOT OPEN\n");
      // An unreadable file is logged and skipped, and the walk goes on.
      return true;
    }
    std::string out;
    bool goOn = transform(lines, out);
    // The output is written even when the transform asks to stop.
    WriteNewFile(JoinPath(to, e.name), out);
    return goOn;
  });
  if (!found) ReportFolderNotFound(pattern, notFoundBox);
  return r;
}

// Leaves from just past the line that ended the section, so the next call goes on from there. With
// {"X","A","","X","NONE"}, tag "X" and noneEnds set, two calls give {A} and then {}, both
// returning true.
bool NextSection(const std::vector<std::string>& lines, const std::string& tag, bool noneEnds,
                 size_t& from, std::vector<std::string>& entries) {
  entries.clear();
  while (from < lines.size() && lines[from] != tag) ++from;
  if (from >= lines.size()) return false;
  for (++from; from < lines.size(); ++from) {
    const std::string& line = lines[from];
    if (line.empty() || (noneEnds && line == "NONE")) {
      ++from;
      break;
    }
    entries.push_back(line);
  }
  return true;
}

}  // namespace vandrel
