/*
 * Holds the work area with a lock file in the current folder, tells whether a path lies in one of
 * the work folders, and writes, tests and deletes the completion mark.
 */
#include "run/work_area.h"

#include "platform/file_ops.h"
#include "platform/host.h"
#include "platform/os_path.h"
#include "platform/text_file.h"
#include "run/texts.h"
#include "run/work_folder.h"

namespace vandrel {

const std::string kWorkAreaLockPath = "./.vandrel.lock";
// Spelled out: a namespace-scope constant cannot rely on kWorkDir, which
// another file initialises, in whatever order.
const std::string kCompletionMarkPath = "./vcwk012345/AnalysisCompleted.txt";

bool LockWorkArea(FileLock& lock) {
  const FileLock::Result r = lock.TryLock(kWorkAreaLockPath);
  if (r == FileLock::Result::Taken) return true;
  const std::string folder = CurrentDirectory();
  // Busy names the current folder; any other failure names the lock file, .vandrel.lock joined to
  // that folder.
  const std::string text = r == FileLock::Result::Busy
                               ? kMsgWorkAreaBusy + folder
                               : kMsgLockFileUnavailable + JoinPath(folder, LastComponent(kWorkAreaLockPath));
  CurrentHost().MessageBox(text, kCaptionEnd, MessageButtons::Ok);
  return false;
}

bool IsInWorkArea(const std::string& path) {
  return IsSameOrBelow(path, kWorkDir) || IsSameOrBelow(path, kOldWorkDir) || IsSameOrBelow(path, kStagedResultDir);
}

bool WriteCompletionMark() {
  TextFile mark;
  // Truncate empties a mark already there; true needs both the open and the close to succeed.
  return mark.Open(kCompletionMarkPath, TextFile::Mode::Truncate) && mark.Close();
}

bool HasCompletionMark() { return PathExists(kCompletionMarkPath); }

void DeleteCompletionMark() { DeleteFile(kCompletionMarkPath); }

}  // namespace vandrel
