// The kept work folder on eight work threads: what items read and write of
// it, what reaches the disk, and the reports of writes the disk lost.
#include "platform/work_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dir_scan.h"
#include "platform/file_ops.h"
#include "platform/ordered_work.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_lost;
void NoteLost(const std::string& path) { g_lost.push_back(path); }

class WorkStoreTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    fs::create_directory("kept");
    SetWorkThreadsForTesting(8);
    work_store::Begin("./kept");
    g_lost.clear();
    oldHandler_ = SetLostWriteHandler(NoteLost);
  }
  void TearDown() override {
    work_store::End();
    work_store::SetMemoryBudgetForTesting(128 << 20);
    SetLostWriteHandler(oldHandler_);
    SetWorkThreadsForTesting(0);
    test::TempDirTest::TearDown();
  }

 private:
  LostWriteHandler oldHandler_ = nullptr;
};

std::string ReadKept(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadTextFile(path, text)) << path;
  return text;
}

// Each item reads the file that every item before it appended to, then adds
// its own line: an item run ahead on what was not yet committed runs again,
// so each sees exactly the lines before it, and the disk gets them all.
TEST_F(WorkStoreTest, AnItemReadsWhatTheItemsBeforeItWrote) {
  constexpr size_t kItems = 200;
  std::vector<std::string> seen(kItems);
  RunInOrder(kItems, [&](size_t i) {
    std::string before;
    ReadTextFile("./kept/lines.txt", before);
    TextFile out("./kept/lines.txt", TextFile::Mode::Append);
    out.Write(std::to_string(i) + "\n");
    out.Close();
    AtCommit([&seen, i, before] { seen[i] = before; });
    return true;
  });
  std::string expected;
  for (size_t i = 0; i < kItems; ++i) {
    EXPECT_EQ(seen[i], expected) << i;
    expected += std::to_string(i) + "\n";
  }
  EXPECT_EQ(ReadKept("./kept/lines.txt"), expected);
  work_store::End();
  EXPECT_EQ(test::ReadBytes("kept/lines.txt"), test::Crlf(expected));
}

// Items write files of their own; a folder one of them makes is there for
// the later ones. A file written by an item is on the disk once the store
// ends, whole, with CR LF line ends.
TEST_F(WorkStoreTest, ItemWritesReachTheDiskWhole) {
  constexpr size_t kItems = 300;
  RunInOrder(kItems, [&](size_t i) {
    if (i == 0) MakeDirectory("./kept/sub");
    TextFile out("./kept/sub/f" + std::to_string(i % 50) + ".txt", TextFile::Mode::Append);
    out.Write("item " + std::to_string(i) + "\n");
    out.Close();
    return true;
  });
  work_store::End();
  for (size_t f = 0; f < 50; ++f) {
    std::string expected;
    for (size_t i = f; i < kItems; i += 50) expected += "item " + std::to_string(i) + "\r\n";
    EXPECT_EQ(test::ReadBytes("kept/sub/f" + std::to_string(f) + ".txt"), expected) << f;
  }
}

// Beyond the memory budget, what is written leaves memory: later appends
// and reads still give the whole file.
TEST_F(WorkStoreTest, AFileBeyondTheBudgetReadsWhole) {
  work_store::SetMemoryBudgetForTesting(1024);
  std::string expected;
  for (int round = 0; round < 20; ++round) {
    TextFile out("./kept/big.txt", TextFile::Mode::Append);
    const std::string line(3000, static_cast<char>('a' + round));
    out.Write(line + "\n");
    out.Close();
    expected += line + "\n";
    work_store::Drain();
    ASSERT_EQ(ReadKept("./kept/big.txt"), expected) << round;
  }
  // Rewritten from the start, over what only the disk holds.
  TextFile shorter("./kept/big.txt", TextFile::Mode::Truncate);
  shorter.Write("short\n");
  shorter.Close();
  EXPECT_EQ(ReadKept("./kept/big.txt"), "short\n");
  work_store::End();
  EXPECT_EQ(test::ReadBytes("kept/big.txt"), "short\r\n");
}

// Appends are kept as they came; whatever comes next (a read, a write
// from the start over some of them, a rename, more appends while a write is
// going) sees them in their place.
TEST_F(WorkStoreTest, AppendsKeepTheirPlace) {
  std::string disk = "0123456789\r\n";  // the file's bytes, CR LF as on the disk
  auto text = [&disk] {
    std::string t = disk;
    for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
    return t;
  };
  TextFile("./kept/a.txt", TextFile::Mode::Truncate).Write("0123456789\n");
  for (int i = 0; i < 30; ++i) {
    TextFile out("./kept/a.txt", TextFile::Mode::Append);
    out.Write("line " + std::to_string(i) + "\n");
    out.Close();
    disk += "line " + std::to_string(i) + "\r\n";
    if (i % 7 == 0) work_store::Drain();
    if (i % 10 == 9) {
      ASSERT_EQ(ReadKept("./kept/a.txt"), text()) << i;
    }
  }
  TextFile("./kept/a.txt", TextFile::Mode::Write).Write("ABCDEFGHIJKLMNO");
  disk.replace(0, 15, "ABCDEFGHIJKLMNO");
  TextFile("./kept/a.txt", TextFile::Mode::Append).Write("end\n");
  disk += "end\r\n";
  EXPECT_EQ(ReadKept("./kept/a.txt"), text());
  RenameFile("./kept/a.txt", "./kept/b.txt");
  EXPECT_EQ(ReadKept("./kept/b.txt"), text());
  work_store::End();
  EXPECT_EQ(test::ReadBytes("kept/b.txt"), disk);
}

// A folder of the tree, as a scan lists it: names, a "/" after folders.
std::vector<std::string> Scanned(const std::string& folder) {
  std::vector<std::string> names;
  DirScan scan;
  for (bool more = scan.FindFile(folder + "/*.*"); more;) {
    more = scan.FindNextFile();
    if (!scan.IsDots()) names.push_back(scan.GetFileName() + (scan.IsDirectory() ? "/" : ""));
  }
  return names;
}

// The same from the disk, once every write has reached it.
std::vector<std::string> OnTheDisk(const std::string& folder) {
  work_store::Drain();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  SortScanOrder(names);
  return names;
}

// A scan of a folder of the tree lists what the disk holds once the writes
// behind the run are done, whatever made or removed its files and folders:
// writes in and out of items, deletions, renames, folders made and removed,
// and changes of the disk made past the tree.
TEST_F(WorkStoreTest, AScanListsWhatTheDiskWillHold) {
  work_store::End();
  test::WriteBytes("kept/a/old.txt", "on the disk before\r\n");
  work_store::Begin("./kept");
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"files made", [] {
         for (int i = 0; i < 5; ++i) TextFile("./kept/a/f" + std::to_string(i), TextFile::Mode::Write).Write("x\n");
       }},
      {"files made by items", [] {
         RunInOrder(20, [](size_t i) {
           if (i == 3) MakeDirectory("./kept/a/sub");
           TextFile("./kept/a/i" + std::to_string(i), TextFile::Mode::Append).Write("y\n");
           return true;
         });
       }},
      {"a file deleted", [] { DeleteFile("./kept/a/f1"); }},
      {"a file on the disk before deleted", [] { DeleteFile("./kept/a/old.txt"); }},
      {"a file deleted and made again", [] {
         DeleteFile("./kept/a/f2");
         TextFile("./kept/a/f2", TextFile::Mode::Write).Write("again\n");
       }},
      {"a rename within the tree", [] { RenameFile("./kept/a/f3", "./kept/a/sub/moved"); }},
      {"a folder made and one removed", [] {
         MakeDirectory("./kept/a/empty");
         MakeDirectory("./kept/a/gone");
         RemoveDirectory("./kept/a/gone");
       }},
      {"a copy into the tree", [] { CopyFile("./kept/a/f0", "./kept/a/copied"); }},
      {"a file made after it", [] { TextFile("./kept/a/late", TextFile::Mode::Write).Write("z\n"); }},
      {"a folder removed whole", [] { RemoveTree("./kept/a/sub"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (const char* folder : {"./kept", "./kept/a"}) {
      const std::vector<std::string> scanned = Scanned(folder);
      EXPECT_EQ(scanned, OnTheDisk(folder)) << folder;
    }
  }
}

// Writes lost behind the run are reported once per file, in the order the
// files were written, before a log line that came after them.
TEST_F(WorkStoreTest, LostWritesAreReportedInTheOrderWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here to stand for a full disk";
  for (const char* name : {"a", "b", "c"}) fs::create_symlink("/dev/full", fs::path("kept") / name);
  std::vector<std::string> order;
  RunInOrder(6, [&](size_t i) {
    static const char* const kNames[] = {"c", "ok1", "a", "ok2", "b", "ok3"};
    TextFile out(std::string("./kept/") + kNames[i], TextFile::Mode::Truncate);
    out.Write(std::string(100, 'x') + "\n");
    out.Close();
    return true;
  });
  work_store::AfterChangesSoFar([&] { order = g_lost; });
  work_store::End();
  const std::vector<std::string> expected = {"./kept/c", "./kept/a", "./kept/b"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(g_lost, expected);
  EXPECT_EQ(test::ReadBytes("kept/ok3"), std::string(100, 'x') + "\r\n");
}

// Files written again and again over their own bytes while their last
// writes are still going: a line logged after a round of writes finds every
// file of the round (or a later one) on the disk, and the disk ends with the
// last round.
TEST_F(WorkStoreTest, ALineAfterRewritesFindsThemOnTheDisk) {
  constexpr int kFiles = 8, kRounds = 400;
  auto fileName = [](int f) { return "kept/f" + std::to_string(f); };
  auto roundText = [](int round) {  // of one length: each write covers the last
    const std::string n = std::to_string(round);
    return "round " + std::string(4 - n.size(), '0') + n + "\n";
  };
  std::mutex mutex;
  std::vector<std::string> stale;  // files older on the disk than the line's round
  for (int round = 0; round < kRounds; ++round) {
    for (int f = 0; f < kFiles; ++f) {
      TextFile out("./" + fileName(f), TextFile::Mode::Write);
      out.Write(roundText(round));
      out.Close();
    }
    if (round % 20 != 19) continue;
    work_store::AfterChangesSoFar([&, round] {
      for (int f = 0; f < kFiles; ++f) {
        const std::string bytes = test::ReadBytes(fileName(f));
        const std::string first = test::Crlf(roundText(0));
        if (bytes.size() != first.size() || std::stoi(bytes.substr(6, 4)) < round) {
          std::lock_guard<std::mutex> lock(mutex);
          stale.push_back(fileName(f) + " at round " + std::to_string(round) + ": " + bytes);
        }
      }
    });
  }
  work_store::End();
  EXPECT_EQ(stale, std::vector<std::string>());
  for (int f = 0; f < kFiles; ++f) EXPECT_EQ(test::ReadBytes(fileName(f)), test::Crlf(roundText(kRounds - 1)));
}

// An ended run drops the writes not yet begun (its folder is to be
// deleted); the next run's log lines then wait for its own writes only.
TEST_F(WorkStoreTest, AfterDroppedWritesTheNextRunWaitsForItsOwnWritesOnly) {
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) {
    TextFile out("./kept/f" + std::to_string(i), TextFile::Mode::Truncate);
    out.Write("x\n");
    out.Close();
  }
  work_store::End(/*dropWrites=*/true);
  int onDisk = 0;
  for (int i = 0; i < kFiles; ++i) onDisk += fs::exists("kept/f" + std::to_string(i));
  if (onDisk == kFiles) GTEST_SKIP() << "every write had begun: nothing was dropped";
  work_store::Begin("./kept");
  TextFile out("./kept/next.txt", TextFile::Mode::Truncate);
  out.Write("next\n");
  out.Close();
  bool logged = false;
  work_store::AfterChangesSoFar([&] { logged = true; });
  work_store::Drain();
  EXPECT_TRUE(logged);
  EXPECT_EQ(test::ReadBytes("kept/next.txt"), "next\r\n");
}

// The files below a folder, by their path below it, read.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = test::ReadBytes(entry.path());
  return files;
}

// Copies of the kept tree (the whole of it, a folder of it and one file)
// written behind the run: whatever the run did to its files (appends from
// items, a file beyond the memory budget, a rewrite that makes a file
// shorter, a file deleted, one deleted and made again, a rename within the
// tree, a folder removed from the disk), each copy holds what its files hold
// once the run ends, and the keys listed are those of the files there.
TEST_F(WorkStoreTest, CopiesHoldWhatTheirFilesHold) {
  work_store::MirrorNextRun({{"kept", "copyA"}, {"kept/sub", "copyB/sub"}, {"kept/one.txt", "copyC.txt"}});
  work_store::Begin("./kept");
  work_store::SetMemoryBudgetForTesting(4096);
  MakeDirectory("./kept/sub");
  MakeDirectory("./kept/gone");
  RunInOrder(200, [&](size_t i) {
    TextFile out("./kept/sub/f" + std::to_string(i % 20), TextFile::Mode::Append);
    out.Write("item " + std::to_string(i) + "\n");
    out.Close();
    return true;
  });
  for (int round = 0; round < 10; ++round) {
    TextFile big("./kept/sub/big", TextFile::Mode::Append);
    big.Write(std::string(3000, static_cast<char>('a' + round)) + "\n");
    big.Close();
    work_store::Drain();
  }
  TextFile("./kept/one.txt", TextFile::Mode::Write).Write(std::string(500, 'x') + "\n");
  work_store::Drain();
  TextFile("./kept/one.txt", TextFile::Mode::Truncate).Write("short\n");
  TextFile("./kept/deleted.txt", TextFile::Mode::Write).Write("deleted\n");
  work_store::Drain();
  DeleteFile("./kept/deleted.txt");
  TextFile("./kept/again.txt", TextFile::Mode::Write).Write("first\n");
  work_store::Drain();
  DeleteFile("./kept/again.txt");
  TextFile("./kept/again.txt", TextFile::Mode::Write).Write("second\n");
  TextFile("./kept/from.txt", TextFile::Mode::Write).Write("moved\n");
  RenameFile("./kept/from.txt", "./kept/sub/to.txt");
  TextFile("./kept/gone/x.txt", TextFile::Mode::Write).Write("x\n");
  RemoveTree("./kept/gone");
  work_store::End();

  const auto kept = FilesBelow("kept");
  EXPECT_FALSE(kept.count("deleted.txt") || kept.count("from.txt") || kept.count("gone/x.txt"));
  EXPECT_EQ(kept.at("again.txt"), "second\r\n");
  EXPECT_EQ(kept.at("one.txt"), "short\r\n");
  EXPECT_EQ(kept.at("sub/big").size(), 10 * 3002u);
  EXPECT_EQ(FilesBelow("copyA"), kept);
  std::map<std::string, std::string> sub;
  for (const auto& [path, bytes] : kept)
    if (path.starts_with("sub/")) sub[path] = bytes;
  EXPECT_EQ(FilesBelow("copyB"), sub);
  EXPECT_EQ(test::ReadBytes("copyC.txt"), "short\r\n");

  work_store::MirroredFiles mirrored;
  EXPECT_TRUE(work_store::TakeMirroredFiles(mirrored));
  for (const auto& entry : kept) EXPECT_TRUE(mirrored.Holds("kept/" + entry.first)) << entry.first;
  for (const char* gone : {"kept/deleted.txt", "kept/from.txt", "kept/gone/x.txt", "kept/sub", "kept"})
    EXPECT_FALSE(mirrored.Holds(gone)) << gone;
}

// What the copies cannot be trusted with: a file the disk held before the
// tree kept it is not listed (its copy was never made); a copy that cannot
// be written (a folder where it goes is a file) leaves no key listed at all,
// and is no lost write of the run; and one work thread makes no copies.
TEST_F(WorkStoreTest, CopiesThatCannotBeTrustedAreNotListed) {
  work_store::MirroredFiles mirrored;
  test::WriteBytes("kept/before.txt", "before\r\n");
  work_store::MirrorNextRun({{"kept", "copy"}});
  work_store::Begin("./kept");
  TextFile("./kept/before.txt", TextFile::Mode::Append).Write("after\n");
  TextFile("./kept/new.txt", TextFile::Mode::Write).Write("new\n");
  work_store::End();
  EXPECT_TRUE(work_store::TakeMirroredFiles(mirrored));
  EXPECT_TRUE(mirrored.Holds("kept/new.txt"));
  EXPECT_FALSE(mirrored.Holds("kept/before.txt"));
  EXPECT_EQ(test::ReadBytes("kept/before.txt"), "before\r\nafter\r\n");

  test::WriteBytes("blocker", "");
  work_store::MirrorNextRun({{"kept", "blocker/copy"}});
  work_store::Begin("./kept");
  TextFile("./kept/lost.txt", TextFile::Mode::Write).Write("kept\n");
  work_store::End();
  EXPECT_FALSE(work_store::TakeMirroredFiles(mirrored));
  EXPECT_FALSE(mirrored.Holds("kept/lost.txt"));
  EXPECT_TRUE(g_lost.empty());
  EXPECT_EQ(test::ReadBytes("kept/lost.txt"), "kept\r\n");

  SetWorkThreadsForTesting(1);
  work_store::MirrorNextRun({{"kept", "single"}});
  work_store::Begin("./kept");
  TextFile("./kept/single.txt", TextFile::Mode::Write).Write("one\n");
  work_store::End();
  EXPECT_FALSE(work_store::TakeMirroredFiles(mirrored));
  EXPECT_FALSE(fs::exists("single"));
}

}  // namespace
}  // namespace vandrel
