// The copies that fill the result folder of a completed run, and the folder
// of the output folder into which they are written behind the run.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/work_store.h"

namespace vandrel {

// One copy into the result folder. A folder lands inside its destination
// under its own name; a file lands as its destination.
struct ResultCopy {
  bool folder;
  std::string source;       // below the work folder ("" for the work folder itself)
  std::string destination;  // below the result folder ("" for the folder itself)
  bool createFirst;         // the destination folder is made before the copies
  std::string failure;      // the box of a failed copy
  bool fromWorkFolder = true;  // else the source lies in the current directory (the log)
};

// The copies in the order they are made; the frame set index.html among them.
std::vector<ResultCopy> ResultCopies(const std::string& sourceName);

// The result folder in the making, beside the work folder
// (kStagedResultDir): the kept work folder's files are copied into it as the
// run writes them (work_store mirrors), so that the copies after the run are
// little more than moves into the output folder. Nothing is made with one
// work thread, when the output folder lies on another file system or when
// the folder cannot be made. What is left of it goes with the last owner
// (the command or its worker).
class StagedResult {
 public:
  StagedResult(const std::string& outputFolder, const std::vector<ResultCopy>& copies);
  ~StagedResult();
  StagedResult(const StagedResult&) = delete;
  StagedResult& operator=(const StagedResult&) = delete;

  // After the run: true when the copies written behind it hold their files.
  bool TakeRun();
  // A row's copy: what the run did not copy behind it is copied into the
  // staged folder, which is then moved into the result folder `res`. False
  // when that failed; the caller then copies the row as usual.
  bool Finish(const ResultCopy& copy, const std::string& res, const std::atomic<int>* stop) const;

 private:
  std::string path_;  // empty: nothing staged
  work_store::MirroredFiles mirrored_;
};

// The absolute path a row's copy is made from.
std::string CopySource(const ResultCopy& copy);
// Where a row's copy lands below the result folder.
std::string LandingBelow(const ResultCopy& copy);

}  // namespace vandrel
