#include "prepro/source_line.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/os_path.h"
#include "platform/work_store.h"
#include "run/run_state.h"

namespace vandrel {
namespace {

// The texts kept at most, in bytes; files beyond it are read each time.
constexpr size_t kMaxSharedBytes = size_t{64} << 20;
// A file's time may lag the clock by a tick of the system: a file changed
// less than this before the texts began to be kept may change again with
// the same stamp.
constexpr long long kUnsettledNs = 2'000'000'000;

using StampKey = std::tuple<unsigned long long, unsigned long long, unsigned long long, long long>;

struct SharedTexts {
  std::mutex mutex;
  int scopes = 0;
  long long settledBeforeNs = 0;  // files changed since are read each time
  size_t bytes = 0;
  std::map<StampKey, std::shared_ptr<const std::string>> texts;
};

SharedTexts& Shared() {
  static SharedTexts shared;
  return shared;
}

// True when the file's text may be kept and shared: while texts are kept,
// for a file settled before they were, outside the kept tree (whose reads
// are checked at an item's commit).
bool Shareable(const std::string& path, const FileStamp& stamp) {
  {
    SharedTexts& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.scopes == 0 || stamp.modifiedNs >= shared.settledBeforeNs) return false;
  }
  return !work_store::KeyOf(OsPath(path));
}

}  // namespace

SharedSourceTexts::SharedSourceTexts() {
  SharedTexts& shared = Shared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.scopes++ > 0) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  shared.settledBeforeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - kUnsettledNs;
}

SharedSourceTexts::~SharedSourceTexts() {
  SharedTexts& shared = Shared();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (--shared.scopes > 0) return;
  shared.texts.clear();
  shared.bytes = 0;
}

bool SourceText::Open(const std::string& path, const FileStamp& stamp) {
  text_.reset();
  pos_ = 0;
  SharedTexts& shared = Shared();
  const StampKey key{stamp.device, stamp.inode, stamp.size, stamp.modifiedNs};
  const bool share = Shareable(path, stamp);
  if (share) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    auto it = shared.texts.find(key);
    if (it != shared.texts.end()) {
      text_ = it->second;
      return true;
    }
  }
  auto text = std::make_shared<std::string>();
  if (!ReadTextFile(path, *text)) return false;
  if (share) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.scopes > 0 && shared.bytes + text->size() <= kMaxSharedBytes &&
        shared.texts.emplace(key, text).second)
      shared.bytes += text->size();
  }
  text_ = std::move(text);
  return true;
}

size_t SourceText::LineEnd(size_t from) const {
  const size_t limit = std::min(text_->size(), from + kLineBufferBytes - 1);
  const void* nl = std::memchr(text_->data() + from, '\n', limit - from);
  return nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_->data()) + 1 : limit;
}

bool SourceText::ReadLine(std::string& line) {
  if (!text_ || pos_ >= text_->size()) return false;
  const size_t end = LineEnd(pos_);
  line.assign(*text_, pos_, end - pos_);
  pos_ = end;
  return true;
}

std::string_view SourceText::PassLines(bool (*plain)(std::string_view line)) {
  const std::string_view text = Contents();
  const size_t from = pos_;
  while (pos_ < text.size() && g_abortRequested.load() != 1) {
    const size_t end = LineEnd(pos_);
    if (!plain(text.substr(pos_, end - pos_))) break;
    pos_ = end;
  }
  return text.substr(from, pos_ - from);
}

int TokenArrayCapacity(int base) {
  int factor = g_memoryFactor.load();
  if (factor < 1) factor = 1;
  return factor * base;
}

}  // namespace vandrel
