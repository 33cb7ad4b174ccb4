/*
 * Checks StringTable, a list of names whose used part ends at the first "@1END" entry or at the
 * list's end, and the global type-name table kept in one. A new name goes in at the used count,
 * and a name already there keeps its first index. ResetTypeNameTable cuts the global table back to
 * its six base types, and ClassifyToken and ClassifyTokenNoArrow follow whatever the table holds.
 */
#include "reader/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/token_kind.h"
#include "reader/vocabulary.h"
#include "run/analysis_log.h"
#include "test_support.h"
#include "reader/type_name_guard.h"

namespace vandrel {
namespace {

using Names = std::vector<std::string>;

class StringTableTest : public test::TempDirTest {
 protected:
  // The log as written: CR LF line ends.
  std::string Log() const { return test::ReadBytes(kAnalyzeLogPath); }

 private:
  test::TypeNameTableGuard guard_;
};

TEST_F(StringTableTest, AddTypeNameFindsTheFirstIndexOrTakesTheSentinelSlot) {
  ResetTypeNameTable();
  // The six base types take indices 0 to 5, so "long" is found at 3 and the first new name lands
  // at 6; adding "MyType" again gives back its first index.
  EXPECT_EQ(AddTypeName("long"), 3);
  EXPECT_EQ(CountTypeNames(), 6);
  EXPECT_EQ(AddTypeName("MyType"), 6);
  EXPECT_EQ(AddTypeName("Other"), 7);
  EXPECT_EQ(AddTypeName("MyType"), 6);
  EXPECT_EQ(AddTypeName("mytype"), 8);  // exact, case-sensitive
  EXPECT_EQ(CountTypeNames(), 9);
  EXPECT_EQ(g_typeNameTable.Names(),
            (Names{"BOOL", "char", "short", "long", "void", "int", "MyType", "Other", "mytype"}));
}

TEST_F(StringTableTest, ResetKeepsOnlyTheBaseTypes) {
  ResetTypeNameTable();
  AddTypeName("A");
  AddTypeName("B");
  ResetTypeNameTable();
  EXPECT_EQ(CountTypeNames(), 6);
  EXPECT_EQ(g_typeNameTable.Names(), (Names{"BOOL", "char", "short", "long", "void", "int"}));
  EXPECT_EQ(AddTypeName("B"), 6);  // stood in slot 7 before the reset
  EXPECT_EQ(ClassifyToken("A"), kKindOther);
  EXPECT_EQ(ClassifyToken("B"), kKindTypeName);
}

TEST_F(StringTableTest, FindOrAddAndIndexOrAdd) {
  StringTable table({"x", "y"});
  // FindOrAddName answers 1 when the name was there and 0 when it had to add it, while
  // IndexOfOrAddName answers the index either way. "z" is added by the first call, found by the
  // second, and sits at 2.
  EXPECT_EQ(FindOrAddName("y", table), 1);
  EXPECT_EQ(FindOrAddName("z", table), 0);
  EXPECT_EQ(FindOrAddName("z", table), 1);
  EXPECT_EQ(IndexOfOrAddName("z", table), 2);
  EXPECT_EQ(IndexOfOrAddName("w", table), 3);
  EXPECT_EQ(IndexOfOrAddName("x", table), 0);
  EXPECT_EQ(CountTable(table), 4);
  EXPECT_EQ(table.Names(), (Names{"x", "y", "z", "w"}));
}

TEST_F(StringTableTest, TheUsedPartEndsAtTheSentinel) {
  EXPECT_EQ(CountTable(StringTable({"@1END", "a"})), 0);
  EXPECT_EQ(CountTable(StringTable({"a", "b", "@1END", "c"})), 2);
  EXPECT_EQ(CountTable(StringTable()), 0);

  // Entries after the sentinel are not part of the table: Find does not see "c", and adding it
  // writes into the sentinel's slot, index 2.
  StringTable table({"a", "b", "@1END", "c"});
  EXPECT_EQ(table.Find("c"), -1);
  EXPECT_EQ(IndexOfOrAddName("c", table), 2);
}

TEST_F(StringTableTest, TheSentinelTextIsFoundAtTheSentinelSlot) {
  StringTable table({"a", "b"});
  // Asking for the sentinel text itself answers the sentinel's slot, which is the count 2, and
  // FindOrAddName calls it found. The count stays 2, so "c" still lands at index 2.
  EXPECT_EQ(IndexOfOrAddName("@1END", table), 2);
  EXPECT_EQ(FindOrAddName("@1END", table), 1);
  EXPECT_EQ(CountTable(table), 2);
  EXPECT_EQ(IndexOfOrAddName("c", table), 2);
}

TEST_F(StringTableTest, TheFirstOfEqualEntriesWins) {
  // With "a" stored twice, lookups stop at index 0. After Truncate(0) the table is empty and "b"
  // lands at 0.
  StringTable table({"a", "b", "a"});
  EXPECT_EQ(CountTable(table), 3);
  EXPECT_EQ(IndexOfOrAddName("a", table), 0);
  table.Truncate(2);
  EXPECT_EQ(table.Find("a"), 0);
  table.Truncate(0);
  EXPECT_EQ(table.Find("a"), -1);
  EXPECT_EQ(IndexOfOrAddName("b", table), 0);
}

// Names are mostly short, so the hash takes them eight bytes at a time: a
// byte of any place, the last of a name included, changes the hash.
TEST_F(StringTableTest, EveryByteOfANameChangesItsHash) {
  // Lengths 1 to 24 fill up to three eight-byte words, with each byte changed in turn. A trailing
  // NUL must also change the hash, so the length counts and not only the bytes.
  for (size_t length = 1; length <= 24; ++length) {
    const std::string name(length, 'a');
    for (size_t i = 0; i < length; ++i) {
      std::string other = name;
      other[i] = 'b';
      EXPECT_NE(NameHash(name), NameHash(other)) << length << " " << i;
    }
    EXPECT_NE(NameHash(name), NameHash(name + '\0')) << length;
  }
}

// The type-name table takes tens of thousands of names, each keeping its
// first index; a reset drops them all.
TEST_F(StringTableTest, TypeNameTableTakesEveryName) {
  ResetTypeNameTable();
  // 20000 names are added after the six base ones. Names early and late in the table keep their
  // index, the sentinel text answers the count 20007 without adding anything, both classifiers
  // find every name, and nothing is written to the analysis log.
  for (int i = CountTypeNames(); i < 20006; ++i) {
    ASSERT_EQ(AddTypeName("T" + std::to_string(i)), i);
  }
  EXPECT_EQ(AddTypeName("T2499"), 2499);
  EXPECT_EQ(AddTypeName("Extra"), 20006);
  EXPECT_EQ(FindOrAddName("T20005", g_typeNameTable), 1);
  EXPECT_EQ(IndexOfOrAddName("@1END", g_typeNameTable), 20007);
  EXPECT_EQ(CountTypeNames(), 20007);
  for (const char* name : {"T2498", "T2499", "T20005", "Extra"}) {
    EXPECT_EQ(ClassifyToken(name), kKindTypeName) << name;
    EXPECT_EQ(ClassifyTokenNoArrow(name), kKindTypeName) << name;
  }
  EXPECT_EQ(Log(), "");

  ResetTypeNameTable();
  EXPECT_EQ(CountTypeNames(), 6);
  EXPECT_EQ(ClassifyToken("T20005"), kKindOther);
  EXPECT_EQ(AddTypeName("T20005"), 6);
}

}  // namespace
}  // namespace vandrel
