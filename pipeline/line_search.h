// Lines searched for the first one that holds a pattern.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// Searches may run on several threads at once; Assign may not.
class LineSearch {
 public:
  LineSearch() { Assign({}); }
  void Assign(std::vector<std::string> lines);
  const std::string& Line(int i) const { return lines_[i]; }

  // The first line holding the bytes of `pattern` that `accept` takes, or -1.
  // One raw search over the joined text finds the candidate lines.
  template <class Accept>
  int FirstLine(std::string_view pattern, Accept&& accept) const {
    for (size_t pos = 0; pos < text_.size();) {
      size_t hit = text_.find(pattern, pos);
      if (hit == std::string::npos) break;
      size_t line = std::upper_bound(starts_.begin(), starts_.end(), hit) - starts_.begin() - 1;
      if (accept(std::string_view(lines_[line]))) return static_cast<int>(line);
      pos = starts_[line] + lines_[line].size() + 1;
    }
    return -1;
  }

  // FirstLine for a pattern that ends with `name` and a TAB ("name\t",
  // "\tname\t"). Such bytes end at a TAB, and the run of bytes without TAB
  // before that TAB ends with the name; only lines with a run that ends in
  // the last bytes of the name (up to eight) are tried, in their order.
  // A name that is empty or holds a TAB or a line end takes the raw search.
  template <class Accept>
  int FirstLineBeforeTab(std::string_view name, std::string_view pattern, Accept&& accept) const {
    if (name.empty() || name.find_first_of("\t\n") != std::string_view::npos)
      return FirstLine(pattern, accept);
    const uint64_t key = EndKey(name);
    if (name.size() >= 8)
      return FirstIn(byKey_, KeyGroup(key), 1, key, ~uint64_t{0}, pattern, accept);
    // The bytes of the key that the name fills; a name of one byte has runs
    // in the groups of every byte before it.
    const uint64_t mask = ~(~uint64_t{0} >> (8 * name.size()));
    const size_t groups = name.size() >= 2 ? 1 : size_t{1} << endBits_;
    return FirstIn(byEnd_, EndGroup(key), groups, key, mask, pattern, accept);
  }

 private:
  struct RunEnd {
    uint64_t key;  // EndKey of the run
    int line;
  };
  // Runs by group, each group in the order of the lines: group g from
  // runs[starts[g]] up to runs[starts[g + 1]].
  struct Groups {
    std::vector<RunEnd> runs;
    std::vector<size_t> starts;
  };

  // The last bytes of a text (up to eight), its last byte in the key's high
  // byte and so on down; zeros fill the rest.
  static uint64_t EndKey(std::string_view text);
  // byEnd_ groups every run by the last byte of its key and the low
  // `endBits_` bits of the byte before it (zero for a run of one byte).
  size_t EndGroup(uint64_t key) const {
    return (key >> 56) << endBits_ | ((key >> 48) & ((size_t{1} << endBits_) - 1));
  }
  // byKey_ groups the runs of eight bytes or more by their key, hashed to
  // `keyBits_` bits (the high bits of a product with 2^64 / golden ratio).
  size_t KeyGroup(uint64_t key) const {
    return keyBits_ == 0 ? 0 : (key * 0x9E3779B97F4A7C15u) >> (64 - keyBits_);
  }

  // Fills `into` with the runs, by the group that `groupOf` gives a key,
  // among `count` groups.
  template <class GroupOf>
  static void GroupRuns(const std::vector<RunEnd>& runs, size_t count, GroupOf groupOf,
                        Groups& into);

  // The first line taken among the runs of `count` groups from `group` on
  // whose key has the bytes of `key` that `mask` selects. A group holds its
  // runs in the order of their lines: the first line taken in a group, or a
  // line after the first taken so far, ends it.
  template <class Accept>
  int FirstIn(const Groups& groups, size_t group, size_t count, uint64_t key, uint64_t mask,
              std::string_view pattern, Accept& accept) const {
    int first = -1;
    for (size_t g = group; g < group + count; ++g) {
      int tried = -1;
      for (size_t r = groups.starts[g]; r < groups.starts[g + 1]; ++r) {
        const RunEnd& run = groups.runs[r];
        if (first >= 0 && run.line >= first) break;
        if (run.line == tried || (run.key & mask) != key) continue;
        tried = run.line;
        const std::string& l = lines_[run.line];
        if (l.find(pattern) != std::string::npos && accept(std::string_view(l))) {
          first = run.line;
          break;
        }
      }
    }
    return first;
  }

  std::vector<std::string> lines_;
  std::string text_;            // the lines, each followed by "\n"
  std::vector<size_t> starts_;  // where each line starts in text_
  // The runs that are not empty and are followed by a TAB.
  Groups byEnd_, byKey_;
  int endBits_ = 0, keyBits_ = 0;
};

}  // namespace vandrel
