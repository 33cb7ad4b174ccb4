/*
 * Lists the files of several folders as (folder, file) pairs, taking up to `run` files from each
 * folder in turn, round after round, until the largest folder is spent.
 */
#include "platform/folder_runs.h"

#include <algorithm>

namespace vandrel {

std::vector<std::pair<size_t, size_t>> RunsAcrossFolders(const std::vector<size_t>& sizes, size_t run) {
  std::vector<std::pair<size_t, size_t>> files;
  size_t most = 0, total = 0;
  for (size_t n : sizes) {
    most = std::max(most, n);
    total += n;
  }
  files.reserve(total);
  // Each round starts `run` files further on, and folders already spent add nothing. With sizes
  // {3, 1} and run 2, the order is (0,0), (0,1), (1,0), (0,2).
  for (size_t start = 0; start < most; start += run)
    for (size_t f = 0; f < sizes.size(); ++f)
      for (size_t k = start; k < std::min(sizes[f], start + run); ++k) files.emplace_back(f, k);
  return files;
}

}  // namespace vandrel
