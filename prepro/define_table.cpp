#include "prepro/define_table.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/cp932.h"
#include "reader/string_table.h"

namespace vandrel {

thread_local std::vector<std::string> g_defineNameList;
thread_local std::vector<std::string> g_defineValueList;
thread_local int g_defineCount = 0;
CarriedString g_preproFileTitle;
CarriedString g_defOutputDir;

namespace {

// The index's entries outlive their table, as the next table (the next
// source file's) holds most of them again: what one holds counts only while
// `table` is the current table's number.
template <typename T>
struct Kept {
  unsigned long long table = 0;
  T held{};
};

void Renew(std::vector<int>& positions) { positions.clear(); }
void Renew(int& count) { count = 0; }

// Entries kept at most from one table to the next, in each map.
constexpr size_t kMaxKept = size_t{1} << 14;

struct DefineIndex {
  size_t indexed = 0;
  unsigned long long table = 1;  // the current table's number
  unsigned long long version = 0;
  // The positions of the entries of each name.
  std::unordered_map<std::string, Kept<std::vector<int>>, NameHasher, std::equal_to<>> byName;
  // Every TAB-led piece of a value (TAB after the first byte) with the
  // positions of the values that hold it; rewritten values add their pieces,
  // stale positions are filtered on use.
  using Piece = Kept<std::vector<int>>;
  std::map<std::string, Piece, std::less<>> byPiece;
  // The same pieces found by their text (views of byPiece's keys).
  std::unordered_map<std::string_view, Piece*, NameHasher> pieceNamed;
  // A name and value (joined by a NUL): how many entries hold them (an entry
  // that repeats one already there is met after it by every lookup and
  // changes no answer), and the pieces of the value once looked up.
  struct Entry {
    Kept<int> count;
    bool split = false;
    std::vector<Piece*> pieces;  // nodes of byPiece, which stay put
  };
  std::unordered_map<std::string, Entry, NameHasher, std::equal_to<>> entries;
  std::string entryKey;  // the key looked up last

  // What `kept` holds for the current table.
  template <typename T>
  T& Current(Kept<T>& kept) {
    if (kept.table != table) {
      kept.table = table;
      Renew(kept.held);
    }
    return kept.held;
  }
  void Reset() {
    indexed = 0;
    ++table;
    ++version;
    if (byName.size() > kMaxKept) byName.clear();
    if (entries.size() > kMaxKept || byPiece.size() > kMaxKept) {
      entries.clear();
      byPiece.clear();
      pieceNamed.clear();
    }
  }
  Piece* PieceOf(std::string_view text) {
    auto it = pieceNamed.find(text);
    if (it != pieceNamed.end()) return it->second;
    auto placed = byPiece.try_emplace(std::string(text)).first;
    return pieceNamed.emplace(placed->first, &placed->second).first->second;
  }
  Entry& Find(const std::string& name, const std::string& value) {
    entryKey.assign(name).append(1, '\0').append(value);
    auto it = entries.find(entryKey);
    if (it == entries.end()) it = entries.emplace(entryKey, Entry()).first;
    return it->second;
  }
  // Counts the entry at pos and adds its value's pieces.
  void Add(int pos) {
    const std::string& value = g_defineValueList[pos];
    Entry& e = Find(g_defineNameList[pos], value);
    if (Current(e.count)++ == 0) ++version;
    if (!e.split) {
      e.split = true;
      const std::string_view v = value;
      for (size_t tab = v.find('\t', 1); tab != std::string::npos;) {
        const size_t next = v.find('\t', tab + 1);
        const size_t end = next == std::string::npos ? v.size() : next;
        if (end > tab + 1) e.pieces.push_back(PieceOf(v.substr(tab + 1, end - tab - 1)));
        tab = next;
      }
    }
    for (Piece* piece : e.pieces) {
      std::vector<int>& positions = Current(*piece);
      if (positions.empty() || positions.back() != pos) positions.push_back(pos);
    }
  }
  void Remove(const std::string& name, const std::string& value) {
    int& count = Current(Find(name, value).count);
    if (count > 0) --count;
  }
  // Catches up with entries appended (or a table emptied) behind its back.
  void Sync() {
    size_t n = std::min(g_defineNameList.size(), g_defineValueList.size());
    if (n < indexed) Reset();
    for (; indexed < n; ++indexed) {
      const int pos = static_cast<int>(indexed);
      const std::string& name = g_defineNameList[indexed];
      auto named = byName.find(name);
      if (named == byName.end()) named = byName.emplace(name, Kept<std::vector<int>>()).first;
      Current(named->second).push_back(pos);
      Add(pos);
    }
  }
};

DefineIndex& Index() {
  thread_local DefineIndex index;
  return index;
}

bool Mentions(const std::string& value, std::string_view name) {
  std::string needle = "\t" + std::string(name);
  return MbFind(value, needle, 1) != std::string::npos;
}

}  // namespace

void ClearDefineTable() {
  g_defineCount = 0;
  g_defineNameList.clear();
  g_defineValueList.clear();
  Index().Reset();
}

void AppendDefine(std::string name, std::string value) {
  g_defineNameList.push_back(std::move(name));
  g_defineValueList.push_back(std::move(value));
  ++g_defineCount;
  Index().Sync();
}

void SetDefineValue(int index, std::string value) {
  DefineIndex& idx = Index();
  idx.Sync();
  std::string& held = g_defineValueList[index];
  if (held == value) return;
  ++idx.version;
  const bool indexed = static_cast<size_t>(index) < idx.indexed;
  if (indexed) idx.Remove(g_defineNameList[index], held);
  held = std::move(value);
  if (indexed) idx.Add(index);
}

unsigned long long DefineTableVersion() {
  DefineIndex& idx = Index();
  idx.Sync();
  return idx.version;
}

const std::vector<int>& DefinePositions(std::string_view name) {
  static const std::vector<int> kNone;
  DefineIndex& idx = Index();
  idx.Sync();
  auto it = idx.byName.find(name);
  return it == idx.byName.end() || it->second.table != idx.table ? kNone : it->second.held;
}

bool IsDefined(std::string_view name) { return !DefinePositions(name).empty(); }

std::vector<int> ValuesMentioning(std::string_view name) {
  DefineIndex& idx = Index();
  idx.Sync();
  std::vector<int> found;
  if (name.empty()) return found;
  for (auto it = idx.byPiece.lower_bound(name);
       it != idx.byPiece.end() && it->first.compare(0, name.size(), name) == 0; ++it) {
    const DefineIndex::Piece& p = it->second;
    if (p.table == idx.table) found.insert(found.end(), p.held.begin(), p.held.end());
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::erase_if(found, [&](int pos) { return !Mentions(g_defineValueList[pos], name); });
  return found;
}

}  // namespace vandrel
