#include "prepro/define_table.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/cp932.h"

namespace vandrel {

thread_local std::vector<std::string> g_defineNameList;
thread_local std::vector<std::string> g_defineValueList;
thread_local int g_defineCount = 0;
CarriedString g_preproFileTitle;
CarriedString g_defOutputDir;

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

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
constexpr size_t kMaxKept = size_t{1} << 16;

struct DefineIndex {
  size_t indexed = 0;
  unsigned long long table = 1;  // the current table's number
  unsigned long long version = 0;
  // The positions of the entries of each name.
  std::unordered_map<std::string, Kept<std::vector<int>>, TextHash, std::equal_to<>> byName;
  // How many entries hold each name and value (joined by a NUL); an entry
  // that repeats one already there is met after it by every lookup and
  // changes no answer.
  std::unordered_map<std::string, Kept<int>, TextHash, std::equal_to<>> entries;
  std::string entryKey;  // the key looked up last
  // Every TAB-led piece of a value (TAB after the first byte) with the
  // positions of the values that hold it; rewritten values add their pieces,
  // stale positions are filtered on use.
  std::map<std::string, Kept<std::vector<int>>, std::less<>> byPiece;
  // The same pieces, found without a search of the ordered map.
  std::unordered_map<std::string_view, Kept<std::vector<int>>*> pieceSlots;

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
    if (entries.size() > kMaxKept) entries.clear();
    if (byPiece.size() > kMaxKept) {
      pieceSlots.clear();
      byPiece.clear();
    }
  }
  Kept<int>& Entry(const std::string& name, const std::string& value) {
    entryKey.assign(name).append(1, '\0').append(value);
    auto it = entries.find(entryKey);
    if (it == entries.end()) it = entries.emplace(entryKey, Kept<int>()).first;
    return it->second;
  }
  void AddEntry(const std::string& name, const std::string& value) {
    if (Current(Entry(name, value))++ == 0) ++version;
  }
  void RemoveEntry(const std::string& name, const std::string& value) {
    int& count = Current(Entry(name, value));
    if (count > 0) --count;
  }
  void AddPieces(int pos) {
    const std::string_view v = g_defineValueList[pos];
    for (size_t tab = v.find('\t', 1); tab != std::string::npos;) {
      size_t next = v.find('\t', tab + 1);
      size_t end = next == std::string::npos ? v.size() : next;
      if (end > tab + 1) {
        const std::string_view piece = v.substr(tab + 1, end - tab - 1);
        auto slot = pieceSlots.find(piece);
        if (slot == pieceSlots.end()) {
          auto node = byPiece.emplace(std::string(piece), Kept<std::vector<int>>()).first;
          slot = pieceSlots.emplace(node->first, &node->second).first;  // map nodes stay put
        }
        std::vector<int>& positions = Current(*slot->second);
        if (positions.empty() || positions.back() != pos) positions.push_back(pos);
      }
      tab = next;
    }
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
      AddEntry(name, g_defineValueList[indexed]);
      AddPieces(pos);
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
  if (indexed) idx.RemoveEntry(g_defineNameList[index], held);
  held = std::move(value);
  if (indexed) {
    idx.AddEntry(g_defineNameList[index], held);
    idx.AddPieces(index);
  }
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
    const Kept<std::vector<int>>& p = it->second;
    if (p.table == idx.table) found.insert(found.end(), p.held.begin(), p.held.end());
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::erase_if(found, [&](int pos) { return !Mentions(g_defineValueList[pos], name); });
  return found;
}

}  // namespace vandrel
