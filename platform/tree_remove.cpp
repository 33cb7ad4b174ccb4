// RemoveTree: the tree is listed first (links are removed, not followed),
// then its files are deleted by the work threads, in runs of files across
// the folders (folder_runs.h), then the folders, the deepest first.
// What that leaves, for whatever reason, the plain removal takes, and its
// result is the answer. TreeRemoval deletes the files so on threads of its
// own, behind the caller's work, and leaves the rest to RemoveTree.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_ops.h"
#include "platform/folder_runs.h"
#include "platform/os_path.h"
#include "platform/ordered_work.h"
#include "platform/work_store.h"

namespace vandrel {
namespace {

struct Folder {
  std::string path;
  std::vector<std::string> files;
};

// `path` and the folders below it, each after the folder it lies in.
void ListFolders(const std::string& path, std::vector<Folder>& folders) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return;
  const size_t index = folders.size();
  folders.push_back({path, {}});
  std::vector<std::string> subfolders;
  while (struct dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool folder = e->d_type == DT_DIR;
    struct stat st;
    if (e->d_type == DT_UNKNOWN && ::lstat((path + "/" + name).c_str(), &st) == 0)
      folder = S_ISDIR(st.st_mode);
    (folder ? subfolders : folders[index].files).push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : subfolders) ListFolders(path + "/" + name, folders);
}

// A listed tree's files in runs across its folders.
class ListedFiles {
 public:
  ListedFiles(const std::string& path, size_t run) {
    ListFolders(path, folders_);
    std::vector<size_t> sizes;
    for (const Folder& f : folders_) sizes.push_back(f.files.size());
    order_ = RunsAcrossFolders(sizes, run);
  }
  size_t size() const { return order_.size(); }
  void Unlink(size_t i) const {
    const Folder& f = folders_[order_[i].first];
    ::unlink((f.path + "/" + f.files[order_[i].second]).c_str());
  }
  // The folders below the top one, the deepest first.
  void RemoveFolders() const {
    for (size_t i = folders_.size(); i-- > 1;) ::rmdir(folders_[i].path.c_str());
  }

 private:
  std::vector<Folder> folders_;
  std::vector<std::pair<size_t, size_t>> order_;
};

}  // namespace

bool RemoveTree(const std::string& path) {
  if (ItemContext* item = CurrentItem()) {
    item->RunAtTurn();  // a change of the disk that cannot be held
    return false;
  }
  work_store::Forget(OsPath(path));
  std::error_code ec;
  const std::filesystem::path p = FsPath(path);
  const auto status = std::filesystem::symlink_status(p, ec);
  if (!std::filesystem::exists(status)) return false;
  if (std::filesystem::is_directory(status)) {
    constexpr size_t kRun = 64;
    const ListedFiles files(p.string(), kRun);
    ForEachRunInParallel(files.size(), kRun, [&](size_t i) {
      files.Unlink(i);
      return true;
    });
    files.RemoveFolders();
  }
  std::filesystem::remove_all(p, ec);
  return !ec;
}

TreeRemoval::TreeRemoval(const std::string& path, const std::atomic<int>* begin) : path_(path) {
  struct stat st;
  // All of it in Finish with one work thread; nothing to do for nothing.
  if (WorkThreads() == 1 || ::lstat(OsPath(path).c_str(), &st) != 0) return;
  // Twice the work threads: on a disk they wait more than they work. A run
  // of 1,000,000 lines on a disk that deletes the last one's work folder
  // behind it ends 2.3 s after a run with none to delete with 16 threads,
  // 4.4 s with 8 and 5.7 s with 4.
  const unsigned threads = 2 * WorkThreads();
  // What cannot be had here (a thread, memory) is left to Finish.
  auto work = [this, os = OsPath(path), threads, begin] {
    try {
      // Each thread takes the next file: threads next to each other in the
      // order work in different folders.
      const ListedFiles files(os, 1);
      while (begin && begin->load() != 1 && !finishing_.load() && !stop_.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::atomic<size_t> next{0};
      auto remove = [&] {
        for (size_t i; !stop_.load() && (i = next++) < files.size();) files.Unlink(i);
      };
      std::vector<std::thread> helpers;
      try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(remove);
      } catch (const std::system_error&) {
      }
      remove();
      for (std::thread& t : helpers) t.join();
    } catch (const std::bad_alloc&) {
    }
  };
  try {
    removing_ = std::thread(work);
  } catch (const std::system_error&) {
  }
}

TreeRemoval::~TreeRemoval() {
  stop_ = true;
  if (removing_.joinable()) removing_.join();
}

bool TreeRemoval::Finish() {
  finishing_ = true;
  if (removing_.joinable()) removing_.join();  // more threads than RemoveTree has
  return RemoveTree(path_);
}

}  // namespace vandrel
