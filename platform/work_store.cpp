#include "platform/work_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <dirent.h>

#include <filesystem>

#include "platform/ordered_work.h"
#include "platform/spin_lock.h"
#include "platform/text_file.h"

namespace vandrel::work_store {

void ApplyOp(std::string& content, FileOp&& op) {
  // Bytes that replace all there is are taken as they are.
  if ((op.kind == FileOp::kWriteAt && op.pos == 0 && content.size() <= op.bytes.size()) ||
      (op.kind == FileOp::kAppend && content.empty())) {
    content = std::move(op.bytes);
    return;
  }
  ApplyOp(content, static_cast<const FileOp&>(op));
}

void ApplyOp(std::string& content, const FileOp& op) {
  switch (op.kind) {
    case FileOp::kTruncate:
    case FileOp::kDelete:
      content.clear();
      break;
    case FileOp::kAppend:
      content += op.bytes;
      break;
    case FileOp::kCreate:  // where there is no file: a write from the start
    case FileOp::kWriteAt:
      if (content.size() < op.pos) content.resize(op.pos, '\0');
      content.replace(op.pos, std::min(op.bytes.size(), content.size() - op.pos), op.bytes);
      break;
  }
}

namespace {

constexpr size_t kShards = 64;
constexpr size_t kNothingDirty = static_cast<size_t>(-1);
// Files this large leave memory once written: they are rarely read again in
// a run, and appends to them are kept without them.
constexpr size_t kLargeFile = size_t(1) << 20;
// A write this large goes to a file and its copies on several threads.
constexpr size_t kLargeWrite = size_t(1) << 18;
// Appends of an item up to this size are joined into one change.
constexpr size_t kSmallAppends = size_t(1) << 16;

struct Entry {
  std::string path;       // as the last change named it (CP932), for a lost write
  std::string content;     // the whole file, while contentFrom is 0
  size_t contentFrom = 0;  // the bytes before it are on the disk only
  // Past contentFrom, the bytes appended and not yet written, as they came.
  std::vector<std::string> tail;
  bool deleted = false;
  uint64_t id = 0;
  uint64_t version = 1;
  uint64_t size = 0;
  uint64_t diskSize = 0;         // the file's size on the disk, as far as known
  size_t dirtyFrom = kNothingDirty;  // the first byte changed since the last write
  bool dirtyDelete = false;      // the file is to be removed from the disk
  bool queued = false;           // a write is posted
  bool writing = false;          // bytes before contentFrom are being written
  bool unwritten = false;        // changes not yet taken by a write
  uint64_t dirtySeq = 0;         // the first of them, in the order of all changes
  uint64_t lastSeq = 0;          // the last change
  bool failed = false;           // a write was lost (reported once)
  bool mirrored = false;         // made while mirrors were set: its copies follow it
};

using Entries = std::unordered_map<std::string, Entry>;

struct Shard {
  std::mutex mutex;
  std::condition_variable written;  // an entry's writing ended
  Entries entries;
};

// A new file's place in the tree, made where the file is first written, so
// that its commit only links it in.
Entries::node_type NewEntry(const std::string& key, const std::string& path) {
  Entries one;
  one.try_emplace(key).first->second.path = path;
  return one.extract(one.begin());
}

}  // namespace

// The files of an ended run.
struct Kept {
  std::vector<std::unordered_map<std::string, Entry>> shards;
};

namespace {

// Lookups by a view of a key, without a copy of it.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Store {
  std::atomic<bool> active{false};
  std::string root;  // normalised, e.g. "vcwk012345"
  std::string cwd;   // the OS current directory at Begin, with a final "/"
  Shard shards[kShards];
  std::atomic<uint64_t> nextId{1};
  std::atomic<size_t> resident{0};
  std::atomic<size_t> budget{size_t(128) << 20};
  std::atomic<uint64_t> epoch{0};  // changes when kept files are forgotten
  std::mutex pendingMutex;
  std::condition_variable settled;
  std::atomic<size_t> pending{0};  // files queued or being written
  // Files to write, under pendingMutex: the keys of kept entries (which stay
  // while their writes are pending).
  std::deque<const std::string*> queue;
  std::atomic<size_t> queued{0};  // its size
  std::atomic<unsigned> writers{0};  // threads taking pieces of the queue
  std::atomic<int> draining{0};      // threads waiting for the writes
  // Changes are numbered in the order made. Under pendingMutex: the first
  // change of each file queued or being written, and the writes lost, by the
  // last change of the lost write.
  std::atomic<uint64_t> changes{0};
  std::multiset<uint64_t> inflight;
  std::vector<std::pair<uint64_t, std::string>> lost;
  // What waits for the changes made before it (the log's lines), in order.
  std::mutex actionsMutex;
  std::deque<std::pair<uint64_t, std::function<void()>>> actions;
  std::atomic<size_t> actionCount{0};
  std::mutex flushMutex;
  // The copies of the run's files (MirrorNextRun): set at Begin, read by the
  // writers while the run lasts.
  std::vector<Mirror> nextMirrors, mirrors;
  std::atomic<bool> mirrorLost{false};
  std::shared_ptr<const Kept> mirrored;  // after End: the run's files, when their copies hold
  // The names that folders held on the disk when the tree first touched them.
  std::mutex namesMutex;
  std::unordered_map<std::string, std::unordered_set<std::string, ViewHash, std::equal_to<>>, ViewHash,
                     std::equal_to<>>
      diskNames;
  // What folders hold (a name's d_type by name), once listed or made, kept
  // up to date with the files the tree makes and removes; changes of the
  // disk made past the tree (Forget) drop them.
  using List = std::unordered_map<std::string, unsigned char, ViewHash, std::equal_to<>>;
  std::unordered_map<std::string, List, ViewHash, std::equal_to<>> lists;
  uint64_t listChanges = 0;  // files or folders made or removed so far
  // Folders found on the disk, asked for at every open of a file: a lock of
  // their own, shared by those who ask.
  std::shared_mutex foldersMutex;
  std::unordered_set<std::string> folders;
};

Store& S() {
  static Store store;
  return store;
}

Shard& ShardOf(const std::string& key) { return S().shards[std::hash<std::string>{}(key) % kShards]; }

// "a/./b//c/../d" -> "a/b/d"; false for a path that climbs above its start.
bool Normalise(std::string_view path, std::string& out) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  out.clear();
  for (std::string_view p : parts) {
    if (!out.empty()) out += '/';
    out.append(p);
  }
  return true;
}

// A regular file's bytes (a device, such as /dev/full, holds none).
bool ReadDisk(const std::string& key, std::string& bytes) {
  bytes.clear();
  int fd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return true;
}

// A key's folder ("." for none) and its last name.
std::pair<std::string_view, std::string_view> FolderAndName(std::string_view key) {
  const size_t slash = key.rfind('/');
  if (slash == std::string_view::npos) return {".", key};
  return {key.substr(0, slash), key.substr(slash + 1)};
}

// True when the key lies below the folder key (not the folder itself).
bool LiesBelow(std::string_view key, std::string_view folder) {
  return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == '/';
}

// Whether the disk held the file before the tree kept it: the folder's names
// are listed once, at its first file.
bool OnDiskBefore(std::string_view key) {
  const auto [folder, name] = FolderAndName(key);
  std::lock_guard<std::mutex> lock(S().namesMutex);
  auto it = S().diskNames.find(folder);
  if (it == S().diskNames.end()) {
    it = S().diskNames.emplace(std::string(folder), decltype(it->second)()).first;
    if (DIR* dir = ::opendir(it->first.c_str())) {
      while (dirent* d = ::readdir(dir)) it->second.insert(d->d_name);
      ::closedir(dir);
    }
  }
  return it->second.find(name) != it->second.end();
}

// A file or folder of the tree made or removed: the list of its folder
// follows.
void NoteExistence(std::string_view key, bool exists, unsigned char type) {
  const auto [folder, name] = FolderAndName(key);
  std::lock_guard<std::mutex> lock(S().namesMutex);
  ++S().listChanges;
  auto it = S().lists.find(folder);
  if (it == S().lists.end()) return;
  auto& names = it->second;
  if (exists) {
    names.emplace(std::string(name), type);
    return;
  }
  if (auto gone = names.find(name); gone != names.end()) names.erase(gone);
}

// The item's own view: its changes, and what it read of the committed tree.
struct Overlay {
  struct File {
    std::vector<FileOp> ops;
    uint64_t changes = 0;
    bool deferred = false;  // its commit effect is registered
    Entries::node_type made;  // for a file the tree did not keep yet
  };
  std::unordered_map<std::string, File> files;
  std::unordered_map<std::string, uint64_t> seen;  // key -> committed version read (0: not kept)
  std::unordered_set<std::string> folders;         // made at the commit
  uint64_t epoch = 0;
  bool checking = false;
};

// What a file's write leaves to settle with the queue.
struct Written {
  uint64_t firstChange = 0;  // the write's first change, in flight till now
  bool inFlight = false;
  bool again = false;        // changed meanwhile: written again from nextChange
  uint64_t nextChange = 0;
  bool lost = false;         // lost, reported as `shown` after lastChange
  uint64_t lastChange = 0;
  std::string shown;
};
Written WritePosted(const std::string& key);
void Settle(const std::vector<const std::string*>& keys, const std::vector<Written>& writes);
void RunReadyActions(bool all);

// The files to write wait in a queue that the work threads take pieces of
// between items (SetBehindWork), no more than `cap` threads at once. The
// queue's lock is taken by trying, never by sleeping on it.
bool TakeWritePiece(unsigned cap) {
  if (S().queued.load() == 0) return false;
  if (S().writers.fetch_add(1) >= cap) {
    --S().writers;
    return false;
  }
  std::vector<const std::string*> keys;
  {
    SpinningLock lock(S().pendingMutex);
    for (int n = 0; n < 16 && !S().queue.empty(); ++n) {
      keys.push_back(S().queue.front());
      S().queue.pop_front();
    }
    S().queued = S().queue.size();
  }
  std::vector<Written> writes;
  for (const std::string* key : keys) writes.push_back(WritePosted(*key));
  Settle(keys, writes);
  --S().writers;
  return !keys.empty();
}

// Half the work threads write between items; while a thread waits for the
// writes (Drain), all of them.
bool WritePiece() {
  return TakeWritePiece(S().draining.load() > 0 ? WorkThreads() : std::max(1u, WorkThreads() / 2));
}

// Queues a file's write (under pendingMutex). True when the queue was
// empty: a thread that takes pieces of it goes on while there are any, so
// only the first of a run of writes wakes one.
bool QueueLocked(const std::string* key, uint64_t firstChange) {
  ++S().pending;
  S().inflight.insert(firstChange);
  const bool first = S().queue.empty();
  S().queue.push_back(key);
  S().queued = S().queue.size();
  return first;
}

// Queues the write of a kept file (key: the entry's own) unless one is
// queued; its shard's lock is released first, so that the thread that takes
// it at once need not wait for it.
void PostUnlocking(const std::string& key, Entry& e, std::unique_lock<std::mutex>& lock) {
  if (e.queued) return;
  e.queued = true;
  const uint64_t firstChange = e.dirtySeq;
  lock.unlock();
  bool first;
  {
    SpinningLock pending(S().pendingMutex);
    first = QueueLocked(&key, firstChange);
  }
  if (first) NotifyBehindWork();
}

void Done() {
  if (--S().pending != 0) return;
  std::lock_guard<std::mutex> lock(S().pendingMutex);
  S().settled.notify_all();
}

thread_local bool t_runningActions = false;

// Runs the actions whose changes before them are all on the disk (or all of
// them, everything being written), each after the reports of the writes
// lost before it, in the order of the changes. A thread running an item
// leaves them to the others.
void RunReadyActions(bool all) {
  // Not inside an item: what the actions log would wait for its commit.
  if (!all && CurrentItem()) return;
  std::lock_guard<std::mutex> flush(S().flushMutex);
  t_runningActions = true;
  for (;;) {
    uint64_t written;  // every change before it is on the disk
    std::vector<std::pair<uint64_t, std::string>> lost;
    std::pair<uint64_t, std::function<void()>> action;
    bool have = false;
    {
      std::lock_guard<std::mutex> pending(S().pendingMutex);
      written = S().inflight.empty() ? S().changes.load() : *S().inflight.begin();
      std::lock_guard<std::mutex> actions(S().actionsMutex);
      if (!S().actions.empty() && (all || S().actions.front().first <= written)) {
        action = std::move(S().actions.front());
        S().actions.pop_front();
        --S().actionCount;
        have = true;
      }
      // The writes lost before the action, or all of them at the end.
      std::sort(S().lost.begin(), S().lost.end());
      auto until = have ? std::lower_bound(S().lost.begin(), S().lost.end(), std::make_pair(action.first, std::string()))
                        : (all ? S().lost.end() : S().lost.begin());
      lost.assign(std::make_move_iterator(S().lost.begin()), std::make_move_iterator(until));
      S().lost.erase(S().lost.begin(), until);
    }
    for (const auto& [change, path] : lost) ReportLostWrite(path);
    if (!have) break;
    action.second();
  }
  t_runningActions = false;
}

// The whole file of an entry part of which is on the disk only: that part
// has reached the disk, so it reads the same there whatever is written now.
std::string WholeBytes(const std::string& key, size_t contentFrom, const std::vector<std::string>& tail) {
  std::string bytes;
  ReadDisk(key, bytes);
  bytes.resize(contentFrom, '\0');
  for (const std::string& t : tail) bytes += t;
  return bytes;
}

size_t TailSize(const Entry& e) {
  size_t n = 0;
  for (const std::string& t : e.tail) n += t.size();
  return n;
}

// Waits until the bytes of an entry before contentFrom are on the disk.
void WaitWritten(Shard& shard, std::unique_lock<std::mutex>& lock, const Entry& e) {
  shard.written.wait(lock, [&] { return !e.writing; });
}

// An entry held whole in memory keeps what is appended to it as it came
// (the commit that appends copies nothing); the first use of its bytes joins
// them (its shard locked).
void JoinTail(Entry& e) {
  if (e.contentFrom != 0 || e.tail.empty()) return;
  e.content.reserve(e.content.size() + TailSize(e));
  for (const std::string& t : e.tail) e.content += t;
  e.tail.clear();
}

// Brings the whole file of an entry into memory (its shard locked).
void LoadWhole(Shard& shard, std::unique_lock<std::mutex>& lock, const std::string& key, Entry& e) {
  JoinTail(e);
  if (e.contentFrom == 0) return;
  WaitWritten(shard, lock, e);
  S().resident -= TailSize(e);
  e.content = WholeBytes(key, e.contentFrom, e.tail);
  e.tail.clear();
  e.contentFrom = 0;
  S().resident += e.content.size();
}

// True for changes that only add to the end of a file of the given size:
// an open that writes nothing, appends, writes where the file ends.
bool OnlyAppends(const std::vector<FileOp>& ops, size_t size) {
  for (const FileOp& op : ops) {
    if (op.kind == FileOp::kWriteAt && op.bytes.empty() && op.pos <= size) continue;
    if (op.kind == FileOp::kAppend || (op.kind == FileOp::kWriteAt && op.pos == size)) {
      size += op.bytes.size();
      continue;
    }
    return false;
  }
  return true;
}

// The OS paths of the copies of a key (or of the folder key and below).
std::vector<std::string> MirrorPaths(const std::string& key) {
  std::vector<std::string> paths;
  for (const Mirror& m : S().mirrors) {
    if (key == m.from)
      paths.push_back(m.to);
    else if (LiesBelow(key, m.from))
      paths.push_back(m.to + key.substr(m.from.size()));
  }
  return paths;
}

// One write of a file: `bytes` one after another from `from`, after an
// unlink when the file was removed; a file shorter than the disk's is cut.
// `makeFolders` makes the folders on the way when they are missing.
bool WriteOut(const std::string& path, bool unlinkFirst, bool remove, size_t from,
              const std::vector<std::string>& bytes, uint64_t size, uint64_t diskSize, bool makeFolders) {
  bool ok = true;
  if (unlinkFirst || remove) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) ok = false;
  }
  if (remove) return ok;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ENOENT && makeFolders) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  }
  if (fd < 0) return false;
  size_t at = from;
  for (const std::string& chunk : bytes) {
    for (size_t done = 0; ok && done < chunk.size();) {
      ssize_t n = ::pwrite(fd, chunk.data() + done, chunk.size() - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
    at += chunk.size();
  }
  if (ok && diskSize > size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Writes what changed of a file since its last write, on a work thread,
// and the same to its copies.
Written WritePosted(const std::string& key) {
  Written w;
  Shard& shard = ShardOf(key);
  std::unique_lock<std::mutex> lock(shard.mutex);
  auto it = shard.entries.find(key);
  if (it == shard.entries.end()) return w;
  Entry& e = it->second;
  JoinTail(e);
  const uint64_t version = e.version;
  const bool remove = e.deleted;
  const bool removeFirst = e.dirtyDelete;
  size_t from = e.dirtyFrom == kNothingDirty ? e.size : std::max(e.dirtyFrom, e.contentFrom);
  std::vector<std::string> bytes;  // written one after another from `from`
  const bool large = e.content.size() > kLargeFile || S().resident > S().budget;
  if (!remove && e.contentFrom > 0) {
    // What was appended goes with the write (readers wait for it).
    bytes.swap(e.tail);
    from = e.contentFrom;
    for (const std::string& t : bytes) {
      S().resident -= t.size();
      e.contentFrom += t.size();
    }
    e.writing = true;
  } else if (!remove && large && from == 0) {
    // All of it is to be written and then to leave memory: it goes with the
    // write.
    S().resident -= e.content.size();
    e.contentFrom = e.content.size();
    bytes.push_back(std::move(e.content));
    e.content.clear();
    e.writing = true;
  } else if (!remove) {
    bytes.push_back(e.content.substr(std::min(from, e.content.size())));
  }
  const uint64_t size = e.size, diskSize = e.diskSize;
  const std::string shown = e.path;
  const uint64_t firstChange = e.dirtySeq, lastChange = e.lastSeq;
  const bool mirrored = e.mirrored;
  e.dirtyFrom = kNothingDirty;
  e.dirtyDelete = false;
  e.unwritten = false;
  lock.unlock();

  // The file and its copies; a large write goes to them at once.
  std::vector<std::string> copies;
  if (mirrored && !S().mirrorLost.load()) copies = MirrorPaths(key);
  size_t writing = 0;
  for (const std::string& chunk : bytes) writing += chunk.size();
  std::atomic<bool> ok{true};
  auto write = [&](size_t i) {
    if (i == 0) {
      ok = WriteOut(key, removeFirst, remove, from, bytes, size, diskSize, false);
    } else if (!WriteOut(copies[i - 1], removeFirst, remove, from, bytes, size, diskSize, true)) {
      S().mirrorLost = true;
    }
    return true;
  };
  if (!copies.empty() && writing >= kLargeWrite) {
    ForEachInParallel(copies.size() + 1, write);
  } else {
    for (size_t i = 0; i <= copies.size(); ++i) write(i);
  }

  w.firstChange = firstChange;
  w.inFlight = true;
  w.lastChange = lastChange;
  lock.lock();
  it = shard.entries.find(key);
  if (it != shard.entries.end()) {
    Entry& now = it->second;
    if (now.writing) {
      now.writing = false;
      shard.written.notify_all();
    }
    now.diskSize = remove ? 0 : size;
    // What was written leaves memory when the file is large or memory is
    // short, unless it changed meanwhile (then it is written again); what
    // came after it stays as the file's tail.
    size_t written = from;
    for (const std::string& chunk : bytes) written += chunk.size();
    // (Nothing leaves when nothing was written: the bytes past contentFrom
    // are a tail only once some are on the disk.)
    JoinTail(now);
    if (ok && !now.deleted && now.contentFrom == 0 && written > 0 &&
        (S().resident > S().budget || now.content.size() > kLargeFile) && written <= now.content.size() &&
        (now.dirtyFrom == kNothingDirty || now.dirtyFrom >= written)) {
      S().resident -= written;
      std::string rest = now.content.substr(written);
      std::string().swap(now.content);
      now.contentFrom = written;
      if (!rest.empty()) now.tail.push_back(std::move(rest));
    }
    if (!ok) {
      // From now on the disk tells what the file holds.
      if (!now.failed) {
        w.lost = true;
        w.shown = shown;
      }
      now.failed = true;
      S().resident -= now.content.size() + TailSize(now);
      std::string().swap(now.content);
      now.tail.clear();
      now.contentFrom = now.size;
    }
    // Changed meanwhile: written again, its first change in flight before
    // this write's leaves, so that no action runs in between.
    w.again = now.version != version;
    now.queued = w.again;
    w.nextChange = now.dirtySeq;
  }
  return w;
}

// Settles a writer's writes with the queue: files changed meanwhile queued
// again, the writes' changes out of flight, the lost ones noted.
void Settle(const std::vector<const std::string*>& keys, const std::vector<Written>& writes) {
  bool again = false;
  {
    SpinningLock pending(S().pendingMutex);
    for (size_t i = 0; i < keys.size(); ++i) {
      const Written& w = writes[i];
      if (w.again) {
        QueueLocked(keys[i], w.nextChange);
        again = true;
      }
      if (!w.inFlight) continue;
      if (auto f = S().inflight.find(w.firstChange); f != S().inflight.end()) S().inflight.erase(f);
      if (w.lost) S().lost.emplace_back(w.lastChange, w.shown);
    }
  }
  if (again) NotifyBehindWork();
  for (size_t i = 0; i < keys.size(); ++i) Done();
  if (S().actionCount.load() > 0) RunReadyActions(false);
}

// Applies changes to the committed tree.
void ChangeCommitted(const std::string& key, const std::string& path, std::vector<FileOp>&& ops,
                     Entries::node_type&& made = {}) {
  Shard& shard = ShardOf(key);
  std::unique_lock<std::mutex> lock(shard.mutex);
  auto it = shard.entries.find(key);
  const bool added = it == shard.entries.end();
  if (added) it = made ? shard.entries.insert(std::move(made)).position : shard.entries.try_emplace(key).first;
  Entry& e = it->second;
  e.path = path;
  const uint64_t change = S().changes++;
  e.lastSeq = change;
  if (!e.unwritten) {
    e.unwritten = true;
    e.dirtySeq = change;
  }
  struct stat st;
  const bool onDisk = added && OnDiskBefore(key) && ::stat(key.c_str(), &st) == 0;
  const bool existed = added ? onDisk : !e.deleted;
  // A file made only where there is none: a write from the start, or nothing.
  bool exists = existed;
  for (FileOp& op : ops) {
    if (op.kind == FileOp::kCreate) {
      op.kind = FileOp::kWriteAt;
      op.pos = 0;
      if (exists) op.bytes.clear();
    }
    exists = op.kind != FileOp::kDelete;
  }
  const bool keepsBase = !ops.empty() && ops.front().kind != FileOp::kTruncate && ops.front().kind != FileOp::kDelete;
  if (added) {
    e.id = S().nextId++;
    e.mirrored = !onDisk && !S().mirrors.empty();
    if (onDisk) {
      e.diskSize = static_cast<uint64_t>(st.st_size);
      if (keepsBase) ReadDisk(key, e.content);
      S().resident += e.content.size();
      e.dirtyFrom = e.content.size();
    } else {
      e.dirtyFrom = 0;  // the file is to be made
    }
  } else if (e.failed && !e.queued) {
    // A file whose write was lost goes on from what the disk holds.
    e.failed = false;
    S().mirrorLost = true;
    S().resident -= TailSize(e);
    e.tail.clear();
    e.content.clear();
    if (keepsBase) ReadDisk(key, e.content);
    e.contentFrom = 0;
    e.size = e.content.size();
    e.dirtyFrom = 0;
    S().resident += e.content.size();
  } else if (!e.deleted && (e.contentFrom > 0 || !e.content.empty()) && OnlyAppends(ops, e.size)) {
    // What is added is kept as it came, after the bytes in memory or (the
    // rest) on the disk.
    for (FileOp& op : ops) {
      if (op.bytes.empty()) continue;
      e.dirtyFrom = std::min<size_t>(e.dirtyFrom, e.size);
      e.size += op.bytes.size();
      S().resident += op.bytes.size();
      e.tail.push_back(std::move(op.bytes));
    }
    ++e.version;
    if (e.dirtyFrom != kNothingDirty) PostUnlocking(it->first, e, lock);
    return;
  } else if (e.contentFrom > 0) {
    if (keepsBase) {
      LoadWhole(shard, lock, key, e);
    } else {
      WaitWritten(shard, lock, e);
      S().resident -= TailSize(e);
      e.tail.clear();
      e.content.clear();
      e.contentFrom = 0;
    }
  }
  JoinTail(e);
  const size_t before = e.content.size();
  size_t tailBytes = 0;  // appended by these changes, kept as they came
  for (FileOp& op : ops) {
    const size_t size = e.content.size() + tailBytes;
    if (!e.deleted && size > 0 && !op.bytes.empty() &&
        (op.kind == FileOp::kAppend || (op.kind == FileOp::kWriteAt && op.pos == size))) {
      e.dirtyFrom = std::min(e.dirtyFrom, size);
      tailBytes += op.bytes.size();
      e.tail.push_back(std::move(op.bytes));
      continue;
    }
    if (tailBytes > 0) {
      JoinTail(e);
      tailBytes = 0;
    }
    if (op.kind == FileOp::kDelete) {
      e.deleted = true;
      e.dirtyDelete = true;
    } else if (e.deleted) {
      e.deleted = false;
      e.dirtyFrom = 0;
    }
    size_t changedFrom = op.kind == FileOp::kWriteAt && op.bytes.empty() ? kNothingDirty
                         : op.kind == FileOp::kWriteAt ? std::min(op.pos, e.content.size())
                         : op.kind == FileOp::kAppend ? e.content.size()
                                                      : 0;
    const bool deletes = op.kind == FileOp::kDelete;
    ApplyOp(e.content, std::move(op));
    if (deletes) changedFrom = kNothingDirty;
    if (changedFrom != kNothingDirty) e.dirtyFrom = std::min(e.dirtyFrom, changedFrom);
  }
  S().resident += e.content.size() + tailBytes;
  S().resident -= before;
  e.size = e.content.size() + tailBytes;
  ++e.version;
  const bool existsNow = !e.deleted;
  if (e.dirtyFrom != kNothingDirty || e.dirtyDelete) PostUnlocking(it->first, e, lock);
  if (existsNow != existed) NoteExistence(key, existsNow, DT_REG);
}

Overlay* ItemOverlay() {
  ItemContext* item = CurrentItem();
  if (!item) return nullptr;
  Overlay& o = item->Local<Overlay>();
  if (!o.checking) {
    o.checking = true;
    o.epoch = S().epoch;
    Overlay* self = &o;
    item->Check([self] {
      if (self->epoch != S().epoch) return false;
      for (const auto& [key, version] : self->seen) {
        Shard& shard = ShardOf(key);
        std::lock_guard<std::mutex> lock(shard.mutex);
        auto it = shard.entries.find(key);
        if ((it == shard.entries.end() ? 0 : it->second.version) != version) return false;
      }
      return true;
    });
  }
  return &o;
}

// The committed tree's answer.
View LookCommitted(const std::string& key, bool wantBytes) {
  View v;
  Shard& shard = ShardOf(key);
  std::unique_lock<std::mutex> lock(shard.mutex);
  auto it = shard.entries.find(key);
  if (it == shard.entries.end()) return v;
  Entry& e = it->second;
  // A file whose write was lost is what the disk holds of it.
  if (e.failed && !e.queued) return v;
  v.kept = true;
  v.exists = !e.deleted;
  v.size = e.size;
  v.id = e.id;
  v.version = e.version;
  if (wantBytes && v.exists) {
    JoinTail(e);
    if (e.contentFrom == 0) {
      v.bytes = e.content;
    } else {
      WaitWritten(shard, lock, e);
      const size_t from = e.contentFrom;
      const std::vector<std::string> tail = e.tail;
      lock.unlock();
      v.bytes = WholeBytes(key, from, tail);
    }
  }
  return v;
}

}  // namespace

void Begin(const std::string& root) {
  End();
  std::vector<Mirror> mirrors = std::move(S().nextMirrors);
  S().nextMirrors.clear();
  S().mirrored.reset();
  if (WorkThreads() == 1) return;
  std::string normal;
  if (!Normalise(root, normal)) return;
  S().mirrors = std::move(mirrors);
  S().mirrorLost = false;
  for (Shard& shard : S().shards) shard.entries.reserve(8192);  // grows without rehashing at first
  S().root = normal;
  char buf[4096];
  S().cwd = ::getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
  S().active = true;
  SetBehindWork(WritePiece);
}

void End(bool dropWrites) {
  if (!S().active) return;
  if (dropWrites) {
    std::lock_guard<std::mutex> lock(S().pendingMutex);
    S().pending -= S().queue.size();
    S().queue.clear();
    S().queued = 0;
  }
  Drain();
  RunReadyActions(true);
  {
    // What is left are the first changes of the dropped writes.
    std::lock_guard<std::mutex> lock(S().pendingMutex);
    S().inflight.clear();
  }
  S().active = false;
  SetBehindWork(nullptr);
  // The kept files are freed behind the run, or by those who ask which of
  // them the copies hold.
  auto kept = std::make_shared<Kept>();
  for (Shard& shard : S().shards) {
    std::lock_guard<std::mutex> lock(shard.mutex);
    kept->shards.push_back(std::move(shard.entries));
    shard.entries.clear();
  }
  if (!S().mirrors.empty() && !S().mirrorLost.load() && !dropWrites)
    S().mirrored = std::move(kept);
  else
    PostTask([kept] {});
  S().resident = 0;
  {
    std::lock_guard<std::mutex> lock(S().namesMutex);
    S().diskNames.clear();
    S().lists.clear();
  }
  std::lock_guard<std::shared_mutex> lock(S().foldersMutex);
  S().folders.clear();
}

void Drain() {
  // The waiting thread writes too.
  ++S().draining;
  NotifyBehindWork();
  while (S().pending.load() > 0 && TakeWritePiece(~0u)) {
  }
  {
    std::unique_lock<std::mutex> lock(S().pendingMutex);
    S().settled.wait(lock, [] { return S().pending.load() == 0; });
  }
  --S().draining;
  if (S().actionCount.load() > 0) {
    RunReadyActions(false);
  } else if (!t_runningActions && !CurrentItem()) {
    // A writer may have taken the last actions and be running them still.
    std::lock_guard<std::mutex> flush(S().flushMutex);
  }
}

bool Active() { return S().active; }

void AfterChangesSoFar(std::function<void()> action) {
  if (!S().active || t_runningActions) return action();
  {
    std::lock_guard<std::mutex> lock(S().actionsMutex);
    S().actions.emplace_back(S().changes.load(), std::move(action));
    ++S().actionCount;
  }
  RunReadyActions(false);
}

bool RunningActions() { return t_runningActions; }

void SetMemoryBudgetForTesting(size_t bytes) { S().budget = bytes; }

std::optional<std::string> KeyOf(std::string_view osPath) {
  if (!S().active) return std::nullopt;
  std::string_view path = osPath;
  if (!path.empty() && path[0] == '/') {
    if (S().cwd.empty() || path.substr(0, S().cwd.size()) != S().cwd) return std::nullopt;
    path.remove_prefix(S().cwd.size());
  }
  std::string key;
  if (!Normalise(path, key)) return std::nullopt;
  if (key != S().root && !LiesBelow(key, S().root)) return std::nullopt;
  return key;
}

View Look(const std::string& key, bool wantBytes) {
  Overlay* o = ItemOverlay();
  if (!o) return LookCommitted(key, wantBytes);
  auto own = o->files.find(key);
  const bool ownStartsAfresh = own != o->files.end() && !own->second.ops.empty() &&
                               (own->second.ops.front().kind == FileOp::kTruncate ||
                                own->second.ops.front().kind == FileOp::kDelete);
  View v;
  if (!ownStartsAfresh) {
    v = LookCommitted(key, wantBytes || own != o->files.end());
    o->seen.try_emplace(key, v.kept ? v.version : 0);
    if (own == o->files.end()) return v;
    if (!v.kept) {
      // Only the disk knows the base: read it here (the check above covers it).
      v.exists = ReadDisk(key, v.bytes);
    }
  }
  for (const FileOp& op : own->second.ops) {
    if (op.kind == FileOp::kCreate && v.exists) continue;
    ApplyOp(v.bytes, op);
    v.exists = op.kind != FileOp::kDelete;
  }
  v.kept = true;
  v.size = v.bytes.size();
  if (!wantBytes) v.bytes.clear();
  return v;
}

void Change(const std::string& key, const std::string& path, std::vector<FileOp> ops) {
  if (ops.empty()) return;
  Overlay* o = ItemOverlay();
  if (!o) return ChangeCommitted(key, path, std::move(ops));
  // An item's changes of one file take effect together, where it first
  // changed the file; small appends in a row become one (large ones stay as
  // they came, and are not copied).
  Overlay::File& f = o->files[key];
  if (!f.deferred) {
    f.deferred = true;
    Overlay::File* file = &f;
    bool kept;
    {
      Shard& shard = ShardOf(key);
      std::lock_guard<std::mutex> lock(shard.mutex);
      kept = shard.entries.count(key) != 0;
    }
    if (!kept) f.made = NewEntry(key, path);
    CurrentItem()->Defer(
        [key, path, file] { ChangeCommitted(key, path, std::move(file->ops), std::move(file->made)); });
  }
  for (FileOp& op : ops) {
    FileOp* last = f.ops.empty() ? nullptr : &f.ops.back();
    const bool small = last && last->bytes.size() + op.bytes.size() <= kSmallAppends;
    if (small && op.kind == FileOp::kAppend && last->kind == FileOp::kAppend)
      last->bytes += op.bytes;
    else if (small && op.kind == FileOp::kWriteAt && last->kind == FileOp::kWriteAt &&
             op.pos == last->pos + last->bytes.size())
      last->bytes += op.bytes;  // a write that goes on where the last one ended
    else
      f.ops.push_back(std::move(op));
    ++f.changes;
  }
}

bool Move(const std::string& fromKey, const std::string& fromPath, const std::string& toKey,
          const std::string& toPath) {
  if (CurrentItem()) {
    View v = Look(fromKey, true);
    if (!v.kept || !v.exists) return false;
    Change(toKey, toPath, {{FileOp::kTruncate, 0, {}}, {FileOp::kWriteAt, 0, std::move(v.bytes)}});
    Change(fromKey, fromPath, {{FileOp::kDelete, 0, {}}});
    return true;
  }
  std::string bytes;
  {
    Shard& shard = ShardOf(fromKey);
    std::unique_lock<std::mutex> lock(shard.mutex);
    auto it = shard.entries.find(fromKey);
    if (it == shard.entries.end() || it->second.deleted) return false;
    Entry& e = it->second;
    LoadWhole(shard, lock, fromKey, e);
    bytes = std::move(e.content);
    S().resident -= bytes.size();
    e.content.clear();
  }
  std::vector<FileOp> remove(1);
  remove[0].kind = FileOp::kDelete;
  ChangeCommitted(fromKey, fromPath, std::move(remove));
  std::vector<FileOp> ops;
  ops.push_back({FileOp::kTruncate, 0, {}});
  ops.push_back({FileOp::kWriteAt, 0, std::move(bytes)});
  ChangeCommitted(toKey, toPath, std::move(ops));
  return true;
}

namespace {

// A folder found on the disk (and noted), or one that it does not hold.
bool FolderOnDisk(const std::string& folder) {
  {
    std::shared_lock<std::shared_mutex> lock(S().foldersMutex);
    if (S().folders.count(folder)) return true;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::lock_guard<std::shared_mutex> lock(S().foldersMutex);
  S().folders.insert(folder);
  return true;
}

}  // namespace

bool CanCreate(const std::string& key) {
  const size_t slash = key.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string folder = key.substr(0, slash);
  if (FolderOnDisk(folder)) return true;
  ItemContext* item = CurrentItem();
  if (!item) return false;
  if (ItemOverlay()->folders.count(folder)) return true;
  item->RunAtTurn();  // a folder that an earlier item may make
  return false;
}

// The copies of a folder or file of the tree go with it from the disk.
void RemoveMirrors(const std::string& key) {
  std::error_code ec;
  for (const Mirror& m : S().mirrors) {
    if (LiesBelow(m.from, key))
      std::filesystem::remove_all(m.to, ec);  // the copy of a folder below it
  }
  for (const std::string& copy : MirrorPaths(key)) std::filesystem::remove_all(copy, ec);
}

void FolderRemoved(std::string_view osPath) {
  std::optional<std::string> key = KeyOf(osPath);
  if (!key) return;
  RemoveMirrors(*key);
  {
    std::lock_guard<std::mutex> lock(S().namesMutex);
    S().diskNames.erase(*key);
    S().lists.erase(*key);
  }
  {
    std::lock_guard<std::shared_mutex> lock(S().foldersMutex);
    S().folders.erase(*key);
  }
  NoteExistence(*key, false, DT_DIR);
}

// A folder the tree made: an empty list of its own, and a name in its
// folder's.
void FolderMade(const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(S().namesMutex);
    S().lists[key];
  }
  {
    std::lock_guard<std::shared_mutex> lock(S().foldersMutex);
    S().folders.insert(key);
  }
  NoteExistence(key, true, DT_DIR);
}

bool MakeFolder(const std::string& key) {
  if (FolderOnDisk(key)) return false;
  Overlay* o = ItemOverlay();
  if (!o) {
    if (::mkdir(key.c_str(), 0777) != 0) return false;
    FolderMade(key);
    return true;
  }
  if (!o->folders.insert(key).second) return false;
  CurrentItem()->Defer([key] {
    if (::mkdir(key.c_str(), 0777) == 0)
      FolderMade(key);
    else if (errno == EEXIST)
      FolderOnDisk(key);
  });
  return true;
}

uint64_t ItemChangeCount(const std::string& key) {
  ItemContext* item = CurrentItem();
  if (!item) return 0;
  Overlay& o = item->Local<Overlay>();
  auto it = o.files.find(key);
  return it == o.files.end() ? 0 : it->second.changes;
}

bool ListFolder(const std::string& key, std::vector<std::pair<std::string, unsigned char>>& names) {
  names.clear();
  uint64_t changes;
  {
    std::lock_guard<std::mutex> lock(S().namesMutex);
    auto it = S().lists.find(key);
    if (it != S().lists.end()) {
      names.assign(it->second.begin(), it->second.end());
      return true;
    }
    changes = S().listChanges;
  }
  Drain();  // the disk then lists what the tree holds
  DIR* dir = ::opendir(key.c_str());
  if (!dir) return false;
  bool plain = true;  // files and folders only, as the tree makes them
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name, d->d_type);
    plain = plain && (d->d_type == DT_REG || d->d_type == DT_DIR);
  }
  ::closedir(dir);
  std::lock_guard<std::mutex> lock(S().namesMutex);
  if (plain && changes == S().listChanges) S().lists[key] = Store::List(names.begin(), names.end());
  return true;
}

void SettleFolder(std::string_view osPath) {
  if (!KeyOf(osPath)) return;
  if (ItemContext* item = CurrentItem()) {
    item->RunAtTurn();
    return;
  }
  Drain();
}

void Forget(std::string_view osPath) {
  std::optional<std::string> prefix = KeyOf(osPath);
  if (!prefix) return;
  Drain();
  RemoveMirrors(*prefix);
  ++S().epoch;
  {
    std::lock_guard<std::mutex> lock(S().namesMutex);
    S().diskNames.clear();
    S().lists.clear();
  }
  {
    std::lock_guard<std::shared_mutex> lock(S().foldersMutex);
    S().folders.clear();
  }
  for (Shard& shard : S().shards) {
    std::lock_guard<std::mutex> lock(shard.mutex);
    for (auto it = shard.entries.begin(); it != shard.entries.end();) {
      if (it->first == *prefix || LiesBelow(it->first, *prefix)) {
        S().resident -= it->second.content.size() + TailSize(it->second);
        it = shard.entries.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void MirrorNextRun(std::vector<Mirror> mirrors) { S().nextMirrors = std::move(mirrors); }

bool MirroredFiles::Holds(const std::string& key) const {
  if (!kept_) return false;
  const auto& entries = kept_->shards[std::hash<std::string>{}(key) % kShards];
  auto it = entries.find(key);
  return it != entries.end() && it->second.mirrored && !it->second.deleted && !it->second.failed;
}

bool TakeMirroredFiles(MirroredFiles& files) {
  files.kept_ = std::move(S().mirrored);
  S().mirrored.reset();
  return files.kept_ != nullptr;
}

}  // namespace vandrel::work_store
