#include "pipeline/line_search.h"

#include <bit>

namespace vandrel {
namespace {

// The key of a text with one more byte at its end.
uint64_t AddToKey(uint64_t key, char c) {
  return key >> 8 | uint64_t{static_cast<unsigned char>(c)} << 56;
}

}  // namespace

uint64_t LineSearch::EndKey(std::string_view text) {
  uint64_t key = 0;
  for (char c : text.substr(text.size() - std::min<size_t>(text.size(), 8))) key = AddToKey(key, c);
  return key;
}

// A counting sort: each group's end, then the group filled from its end down
// to its start, which keeps the order of the lines within the group.
template <class GroupOf>
void LineSearch::GroupRuns(const std::vector<RunEnd>& runs, size_t count, GroupOf groupOf,
                           Groups& into) {
  into.starts.assign(count + 1, 0);
  for (const RunEnd& r : runs) ++into.starts[groupOf(r.key)];
  for (size_t g = 1; g <= count; ++g) into.starts[g] += into.starts[g - 1];
  into.runs.resize(runs.size());
  for (auto r = runs.rbegin(); r != runs.rend(); ++r)
    into.runs[--into.starts[groupOf(r->key)]] = *r;
}

void LineSearch::Assign(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  text_.clear();
  starts_.clear();
  size_t bytes = 0;
  for (const std::string& l : lines_) bytes += l.size() + 1;
  text_.reserve(bytes);
  starts_.reserve(lines_.size());
  for (const std::string& l : lines_) {
    starts_.push_back(text_.size());
    text_ += l;
    text_ += '\n';
  }
  std::vector<RunEnd> runs, longRuns;  // every run, and those of eight bytes or more
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    uint64_t key = 0;  // of the run read so far
    for (size_t p = 0, start = 0; p < l.size(); ++p) {
      if (l[p] != '\t') {
        key = AddToKey(key, l[p]);
        continue;
      }
      if (p > start) runs.push_back({key, static_cast<int>(i)});
      if (p >= start + 8) longRuns.push_back({key, static_cast<int>(i)});
      key = 0;
      start = p + 1;
    }
  }
  // A group for every few runs: up to 16 for each last byte, and about a
  // quarter as many as there are long runs.
  endBits_ = std::min(4, static_cast<int>(std::bit_width(runs.size() / 1024)));
  keyBits_ = std::min(24, static_cast<int>(std::bit_width(longRuns.size() / 4)));
  GroupRuns(
      runs, size_t{256} << endBits_, [this](uint64_t key) { return EndGroup(key); }, byEnd_);
  GroupRuns(
      longRuns, size_t{1} << keyBits_, [this](uint64_t key) { return KeyGroup(key); }, byKey_);
}

}  // namespace vandrel
