// The order in which the work threads take the files of several folders.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vandrel {

// The files of folders holding sizes[f] files each, as (folder, file) pairs:
// runs of `run` files taken from the folders in turn. Threads creating or
// deleting files in one folder wait for each other on the folder's lock, so
// the threads taking consecutive runs work in different folders.
std::vector<std::pair<size_t, size_t>> RunsAcrossFolders(const std::vector<size_t>& sizes, size_t run);

}  // namespace vandrel
