#include "prepro/source_line.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "platform/cp932.h"
#include "platform/dir_scan.h"
#include "platform/os_path.h"
#include "platform/work_store.h"
#include "reader/lexer.h"
#include "run/run_state.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

// The texts kept at most, in bytes with their lines; files beyond it are
// read each time.
constexpr size_t kMaxSharedBytes = size_t{64} << 20;
// A file's time may lag the clock by a tick of the system: a file changed
// less than this before the texts began to be kept may change again with
// the same stamp.
constexpr long long kUnsettledNs = 2'000'000'000;

// A token that begins with a Shift-JIS lead byte shows a box when its pair
// is broken.
bool IsLeadByteChar(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// Bits of a line: plain for PlainLines::kFirstToken, kEveryToken.
constexpr uint8_t kPlainFirst = 1;
constexpr uint8_t kPlainEvery = 2;

uint8_t PlainBits(PlainLines plain) { return plain == PlainLines::kFirstToken ? kPlainFirst : kPlainEvery; }

// Whether the text holds a "#" or a lead byte. Eight bytes at a time: a
// word without a "#" and without a byte above 0x7F holds neither.
bool HoldsHashOrLeadByte(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t hashes = word ^ (kOnes * '#');  // a zero byte where a "#" is
    if ((((hashes - kOnes) & ~hashes) | word) & kHighBits) break;
  }
  return std::any_of(text.begin() + static_cast<long>(i), text.end(),
                     [](char c) { return c == '#' || IsLeadByteChar(c); });
}

uint8_t LineBits(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  uint8_t bits = 0;
  if (first == line.size() || (line[first] != '#' && !IsLeadByteChar(line[first]))) bits |= kPlainFirst;
  if (!HoldsHashOrLeadByte(line.substr(first))) bits |= kPlainEvery;
  return bits;
}

}  // namespace

// A text cut into lines as fgets into a buffer of kLineBufferBytes cuts it.
struct SourceText::Lines {
  explicit Lines(std::string t) : text(std::move(t)) {
    for (size_t pos = 0; pos < text.size();) {
      const size_t limit = std::min(text.size(), pos + kLineBufferBytes - 1);
      const void* nl = std::memchr(text.data() + pos, '\n', limit - pos);
      const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1 : limit;
      ends.push_back(end);
      bits.push_back(LineBits(std::string_view(text).substr(pos, end - pos)));
      pos = end;
    }
  }
  std::string text;
  std::vector<size_t> ends;   // of each line
  std::vector<uint8_t> bits;  // of each line
};

namespace {

using StampKey = std::tuple<unsigned long long, unsigned long long, unsigned long long, long long>;

struct StampHash {
  size_t operator()(const StampKey& k) const {
    const auto [device, inode, size, modifiedNs] = k;
    uint64_t h = device;
    for (uint64_t v : {uint64_t{inode}, uint64_t{size}, static_cast<uint64_t>(modifiedNs)})
      h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Every include looks up a text and a path: the tables are split by key,
// each part under a lock of its own, so that the work threads seldom wait.
constexpr size_t kTextShards = 16;
struct TextShard {
  std::mutex mutex;
  std::unordered_map<StampKey, std::shared_ptr<const SourceText::Lines>, StampHash> texts;
  std::unordered_map<std::string, bool> paths;          // include paths: found
  std::unordered_map<std::string, bool> foldersInWork;  // their folders: below the work folder
};

struct SharedTexts {
  std::mutex mutex;  // the scopes
  int scopes = 0;
  std::atomic<unsigned long long> number{0};  // of the scopes; 0 while none lives
  unsigned long long lastNumber = 0;
  std::atomic<long long> settledBeforeNs{0};  // files changed since are read each time
  std::atomic<size_t> bytes{0};
  TextShard shards[kTextShards];

  TextShard& ShardOf(const StampKey& key) { return shards[StampHash{}(key) % kTextShards]; }
  TextShard& ShardOf(const std::string& path) { return shards[std::hash<std::string>{}(path) % kTextShards]; }
};

SharedTexts& Shared() {
  static SharedTexts shared;
  return shared;
}

// True when the file's text may be kept and shared: while texts are kept,
// for a file settled before they were, outside the kept tree (whose reads
// are checked at an item's commit).
bool Shareable(const std::string& path, const FileStamp& stamp) {
  SharedTexts& shared = Shared();
  if (shared.number.load() == 0 || stamp.modifiedNs >= shared.settledBeforeNs.load()) return false;
  return !work_store::KeyOf(OsPath(path));
}

}  // namespace

SharedSourceTexts::SharedSourceTexts() {
  SharedTexts& shared = Shared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.scopes++ > 0) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  shared.settledBeforeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - kUnsettledNs;
  shared.number = ++shared.lastNumber;
}

SharedSourceTexts::~SharedSourceTexts() {
  SharedTexts& shared = Shared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (--shared.scopes > 0) return;
  shared.number = 0;  // nothing is kept from now on (checked under each part's lock)
  for (TextShard& part : shared.shards) {
    std::lock_guard<std::mutex> partLock(part.mutex);
    part.texts.clear();
    part.paths.clear();
    part.foldersInWork.clear();
  }
  shared.bytes = 0;
}

unsigned long long SharedSourceTexts::Number() { return Shared().number.load(); }

bool SourcePathFound(const std::string& path) {
  SharedTexts& shared = Shared();
  TextShard& part = shared.ShardOf(path);
  bool keep;
  {
    std::lock_guard<std::mutex> lock(part.mutex);
    if (auto it = part.paths.find(path); it != part.paths.end()) return it->second;
    keep = shared.number.load() != 0;
  }
  const bool found = DirScan().FindFile(path);
  // A read of the kept tree is checked at an item's commit: it is made each
  // time. Nothing else is deleted while a tree is preprocessed, and only the
  // run's writes make a path appear: below the work folder, reached through
  // a link or with one work thread.
  if (!keep || work_store::KeyOf(OsPath(path))) return found;
  if (!found) {
    const std::string folder =
        StripTrailingSeparators(path.substr(0, path.size() - LastComponent(path).size()));
    TextShard& folderPart = shared.ShardOf(folder);
    std::optional<bool> inWork;
    {
      std::lock_guard<std::mutex> lock(folderPart.mutex);
      if (auto it = folderPart.foldersInWork.find(folder); it != folderPart.foldersInWork.end())
        inWork = it->second;
    }
    if (!inWork) {
      inWork = IsSameOrBelow(folder.empty() ? "." : folder, kWorkDir);
      std::lock_guard<std::mutex> lock(folderPart.mutex);
      if (shared.number.load() != 0) folderPart.foldersInWork.emplace(folder, *inWork);
    }
    if (*inWork) return found;
  }
  std::lock_guard<std::mutex> lock(part.mutex);
  if (shared.number.load() != 0) part.paths.emplace(path, found);
  return found;
}

bool SourceText::Open(const std::string& path, const FileStamp& stamp) {
  lines_.reset();
  next_ = 0;
  pos_ = 0;
  SharedTexts& shared = Shared();
  const StampKey key{stamp.device, stamp.inode, stamp.size, stamp.modifiedNs};
  TextShard& part = shared.ShardOf(key);
  {
    // A text kept under the stamp was shareable; so is its file now.
    std::lock_guard<std::mutex> lock(part.mutex);
    auto it = part.texts.find(key);
    if (it != part.texts.end()) {
      lines_ = it->second;
      return true;
    }
  }
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  auto lines = std::make_shared<const Lines>(std::move(text));
  if (Shareable(path, stamp)) {
    std::lock_guard<std::mutex> lock(part.mutex);
    const size_t size = lines->text.size() + lines->ends.size() * (sizeof(size_t) + 1);
    if (shared.number.load() != 0) {
      const size_t before = shared.bytes.fetch_add(size);
      if (before + size > kMaxSharedBytes || !part.texts.emplace(key, lines).second) shared.bytes -= size;
    }
  }
  lines_ = std::move(lines);
  return true;
}

std::string_view SourceText::Contents() const {
  return lines_ ? std::string_view(lines_->text) : std::string_view();
}

bool SourceText::ReadLine(std::string_view& line) {
  if (!lines_ || next_ >= lines_->ends.size()) return false;
  const size_t end = lines_->ends[next_++];
  line = std::string_view(lines_->text).substr(pos_, end - pos_);
  pos_ = end;
  return true;
}

bool SourceText::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLine(view)) return false;
  line.assign(view);
  return true;
}

std::string_view SourceText::PassLines(PlainLines plain) {
  if (!lines_) return {};
  const Lines& lines = *lines_;
  const uint8_t bit = PlainBits(plain);
  const size_t from = pos_;
  size_t next = next_;
  while (next < lines.ends.size() && (lines.bits[next] & bit) &&
         g_abortRequested.load(std::memory_order_relaxed) != 1)
    ++next;
  if (next > next_) pos_ = lines.ends[next - 1];
  next_ = next;
  return std::string_view(lines.text).substr(from, pos_ - from);
}

int TokenArrayCapacity(int base) {
  int factor = g_memoryFactor.load();
  if (factor < 1) factor = 1;
  return factor * base;
}

}  // namespace vandrel
