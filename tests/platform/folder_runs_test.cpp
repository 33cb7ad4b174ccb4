// The order of files across folders: every file once, in runs of one
// folder's consecutive files, the runs taken from the folders in turn.
#include "platform/folder_runs.h"

#include <gtest/gtest.h>

#include <set>

namespace vandrel::test {
namespace {

TEST(FolderRunsTest, EveryFileOnceInRunsTakenFromTheFoldersInTurn) {
  struct Case {
    std::vector<size_t> sizes;
    size_t run;
    bool exact;  // else checked by its properties only
    std::vector<std::pair<size_t, size_t>> expected;
  };
  const Case cases[] = {
      {{}, 4, true, {}},
      {{0, 0}, 4, true, {}},
      {{3}, 2, true, {{0, 0}, {0, 1}, {0, 2}}},
      {{5, 0, 2, 3},
       2,
       true,
       {{0, 0}, {0, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {0, 2}, {0, 3}, {3, 2}, {0, 4}}},
      {{200, 1, 0, 130, 64, 65}, 64, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sizes));
    const auto files = RunsAcrossFolders(c.sizes, c.run);
    if (c.exact) {
      EXPECT_EQ(files, c.expected);
    }
    size_t total = 0;
    for (size_t n : c.sizes) total += n;
    EXPECT_EQ(files.size(), total);
    std::set<std::pair<size_t, size_t>> seen(files.begin(), files.end());
    EXPECT_EQ(seen.size(), total);
    for (const auto& [f, k] : files) EXPECT_LT(k, c.sizes.at(f));
    // Next to each other, two files of one folder are next to each other in it.
    for (size_t i = 1; i < files.size(); ++i) {
      if (files[i].first == files[i - 1].first) {
        EXPECT_EQ(files[i].second, files[i - 1].second + 1) << i;
      }
    }
    // The first run of each folder with files comes before any folder's second.
    if (!c.exact) {
      for (size_t f = 0; f < c.sizes.size(); ++f) {
        if (c.sizes[f] == 0) continue;
        size_t first = 0;
        while (files[first].first != f) ++first;
        EXPECT_EQ(files[first].second, 0u);
        EXPECT_LT(first, c.run * c.sizes.size());
      }
    }
  }
}

}  // namespace
}  // namespace vandrel::test
