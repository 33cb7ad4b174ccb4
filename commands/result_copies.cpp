/*
 * Lists the copies that fill a run's result folder and works out, for each row, the absolute path
 * it is copied from and where it lands below the result folder. StagedResult is built before the
 * run. If it can make its staging folder, it asks work_store to mirror every work-folder row's
 * source into that folder while the run writes. After the run, TakeRun collects the mirrored
 * files, then Finish is called row by row. Finish tops up what the mirror lacks and renames the
 * staged entry into the result folder. The destructor removes whatever staging is left.
 */
#include "commands/result_copies.h"

#include <utility>

#include "commands/texts.h"
#include "platform/cp932.h"
#include "platform/file_ops.h"
#include "platform/ordered_work.h"
#include "platform/os_path.h"
#include "platform/work_store.h"
#include "run/texts.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

// The kept tree's key of a row's source (work_store keys: OS names below the
// current directory).
std::string SourceKey(const ResultCopy& c) {
  const std::string root = OsPath(LastComponent(kWorkDir));
  // For a work folder whose last component is W, source "DEF" gives "W/DEF" and an empty source
  // gives "W".
  return c.source.empty() ? root : root + "/" + OsPath(c.source);
}

}  // namespace

std::vector<ResultCopy> ResultCopies(const std::string& sourceName) {
  const std::string fail = ToCp932("コピー失敗");
  const std::string ramFail = ToCp932("RAM解析結果コピー失敗");
  // Rows with an empty source stand for the work folder itself, and the log row alone reads from
  // the current directory.
  return {
      {true, "HTML", "", false, fail},
      {true, "FunctionList4", "", false, ToCp932("関数解析結果コピー失敗")},
      {true, "RAM", "", false, ramFail},
      {true, "DEF", kFolderDefinitions, true, ToCp932("DEFINEコピー失敗")},
      {true, "DEF/" + sourceName, kFolderExpandedSource, true, ToCp932("展開ソフトコピー失敗")},
      {false, "index.html", "index.html", false, fail},
      {false, "tarnibel.html", "tarnibel.html", false, fail},
      {false, "FILEINFO/FileFuncInfo.txt", "FileFuncInfo.txt", false, fail},
      {true, "RAM_ALL", "", false, ramFail},
      {false, "FuncList_ProtType.txt", "FunctionList_ProtType.txt", false,
       ToCp932("[FunctionList_ProtType.txt]コピー失敗")},
      {false, "FuncList_Body.txt", "FunctionList_Body.txt", false, ToCp932("[FunctionList_Body.txt]コピー失敗")},
      {false, "Typedef.txt", "TypeDefine.txt", false, ToCp932("[TypeDefine.txt]コピー失敗")},
      {false, "ValList.txt", "RamDefine.txt", false, ToCp932("[RamDefine.txt]コピー失敗")},
      {false, "ValList2.txt", "DetectRamAll.txt", false, ToCp932("[RamAll.txt]コピー失敗")},
      {false, "HTML/CallTree/call_tree.txt", "CallTree.txt", false, ToCp932("[CallTree.txt]コピー失敗")},
      {false, "HTML/CallTree/call_tree_ram.txt", "CallTree_RAM_ACCESS.txt", false,
       ToCp932("[CallTree_RAM_ACCESS.txt]コピー失敗")},
      {false, "AnalyzeLog.txt", "AnalyzeLog.txt", false, ToCp932("[AnalyzeLog.txt]コピー失敗"), false},
      {true, "", kFolderWorkCopy, true, ToCp932("[解析テンポラリ]コピー失敗")},
  };
}

std::string CopySource(const ResultCopy& c) {
  const std::string cur = CurrentDirectory();
  if (!c.fromWorkFolder) return JoinPath(cur, c.source);
  const std::string work = JoinPath(cur, LastComponent(kWorkDir));
  return c.source.empty() ? work : JoinPath(work, c.source);
}

std::string LandingBelow(const ResultCopy& c) {
  if (!c.folder) return c.destination;
  // A folder keeps its last component, so source "DEF/x" with destination kFolderExpandedSource
  // lands at kFolderExpandedSource/x.
  const std::string name = LastComponent(c.source.empty() ? kWorkDir : c.source);
  return c.destination.empty() ? name : JoinPath(c.destination, name);
}

StagedResult::StagedResult(const std::string& outputFolder, const std::vector<ResultCopy>& copies) {
  // Moves need one file system; with one work thread nothing is kept to copy.
  FileStamp here, output;
  // Returning here leaves path_ empty, so Finish returns false for every row and the caller copies
  // each one the usual way.
  if (WorkThreads() == 1 || !GetFileStamp(".", here) || !GetFileStamp(outputFolder, output) ||
      here.device != output.device || !MakeDirectory(kStagedResultDir))
    return;
  path_ = kStagedResultDir;
  std::vector<work_store::Mirror> mirrors;
  // Each mirror maps a work_store key to the exact place Finish later renames from.
  for (const ResultCopy& c : copies)
    if (c.fromWorkFolder) mirrors.push_back({SourceKey(c), OsPath(JoinPath(path_, LandingBelow(c)))});
  work_store::MirrorNextRun(std::move(mirrors));
}

StagedResult::~StagedResult() {
  if (!path_.empty()) RemoveTree(path_);
  PostTask([held = std::move(mirrored_)] {});  // the run's kept files, freed behind
}

// TakeMirroredFiles runs first, so mirrored_ is filled even when nothing was staged.
bool StagedResult::TakeRun() { return work_store::TakeMirroredFiles(mirrored_) && !path_.empty(); }

bool StagedResult::Finish(const ResultCopy& c, const std::string& res, const std::atomic<int>* stop) const {
  if (path_.empty() || !c.fromWorkFolder) return false;
  const std::string from = CopySource(c);
  const std::string staged = JoinPath(path_, LandingBelow(c));
  const std::string key = SourceKey(c);
  if (c.folder) {
    if (!IsDirectoryPath(from)) return false;
    const auto have = [&](const std::string& below) { return mirrored_.Holds(key + "/" + below); };
    // The predicate skips entries the mirror already holds, so CopyTree writes only what the run
    // did not mirror.
    if (!CopyTree(from, staged, stop, have)) return false;
  } else if (!mirrored_.Holds(key)) {
    // A file row is never copied here; without a mirrored copy the caller copies it instead.
    return false;
  }
  // The last step is a rename, which is why staging needs the output folder on the same device.
  return RenameFile(staged, JoinPath(res, LandingBelow(c)));
}

}  // namespace vandrel
