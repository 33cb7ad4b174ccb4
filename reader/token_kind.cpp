#include "reader/token_kind.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "reader/type_names.h"
#include "reader/vocabulary.h"

namespace vandrel {
namespace {

// Which scans of the fixed tables find a word.
enum WordBits : unsigned {
  kInQualifiers = 1u << 0,        // before "@1END"
  kInBaseTypes = 1u << 1,         // before "@1END"
  kInComparisons = 1u << 2,       // before "@END"
  kInComparisonSlots = 1u << 3,   // the first 13 slots, "@END" included
  kInOperators = 1u << 4,         // before "@END"
  kInControlKeywords = 1u << 5,   // before "@END"
  kInControlSlots = 1u << 6,      // all 15 slots
};

// The fixed words, each with the bits of the scans that find it. Every word
// is at most 8 bytes, so a word is its bytes packed into one integer and its
// length; the index is open addressing over a power of two of slots.
class FixedWords {
 public:
  static constexpr size_t kMaxLength = 8;

  FixedWords() {
    AddBefore(g_qualifierTable, "@1END", kInQualifiers);
    AddBefore(g_baseTypeTable, "@1END", kInBaseTypes);
    AddBefore(g_comparisonOperatorTable, "@END", kInComparisons);
    AddSlots(g_comparisonOperatorTable, 13, kInComparisonSlots);
    AddBefore(g_operatorTable, "@END", kInOperators);
    AddBefore(g_controlKeywordTable, "@END", kInControlKeywords);
    AddSlots(g_controlKeywordTable, 15, kInControlSlots);
  }

  // The bits of a word that is not empty.
  unsigned Bits(std::string_view word) const {
    if (word.size() > kMaxLength) return 0;
    const uint64_t key = Pack(word);
    for (size_t i = SlotOf(key, word.size());; i = (i + 1) % kSlots) {
      const Slot& s = slots_[i];
      if (s.length == 0) return 0;
      if (s.key == key && s.length == word.size()) return s.bits;
    }
  }

 private:
  struct Slot {
    uint64_t key = 0;
    size_t length = 0;  // 0: a free slot
    unsigned bits = 0;
  };
  static constexpr size_t kSlots = 128;

  static uint64_t Pack(std::string_view word) {
    uint64_t key = 0;
    for (size_t i = 0; i < word.size(); ++i) key |= uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
    return key;
  }
  static size_t SlotOf(uint64_t key, size_t length) {
    return static_cast<size_t>(((key + length) * 0x9E3779B97F4A7C15ull) >> 57);  // 7 bits: kSlots
  }

  // The empty padding slots are left out: the empty token is never looked up.
  void Add(std::string_view word, unsigned bit) {
    if (word.empty()) return;
    if (word.size() > kMaxLength) std::abort();  // the tables hold no longer word
    const uint64_t key = Pack(word);
    size_t i = SlotOf(key, word.size());
    while (slots_[i].length != 0 && !(slots_[i].key == key && slots_[i].length == word.size()))
      i = (i + 1) % kSlots;
    slots_[i].key = key;
    slots_[i].length = word.size();
    slots_[i].bits |= bit;
  }
  void AddBefore(const std::vector<std::string>& table, std::string_view sentinel, unsigned bit) {
    for (const std::string& entry : table) {
      if (entry == sentinel) break;
      Add(entry, bit);
    }
  }
  void AddSlots(const std::vector<std::string>& table, size_t slots, unsigned bit) {
    for (size_t i = 0; i < slots && i < table.size(); ++i) Add(table[i], bit);
  }

  Slot slots_[kSlots];
};

// One lookup answers every scan of the fixed tables, as the scans would.
unsigned FixedWordBits(std::string_view token) {
  static const FixedWords words;
  return words.Bits(token);
}

// Brackets, separators, assignments and the other exact tokens; 0 for none.
int PunctuationKind(std::string_view t, bool arrow) {
  if (t.size() == 1) {
    switch (t[0]) {
      case '(': return kKindOpenParen;
      case ')': return kKindCloseParen;
      case ';': return kKindSemicolon;
      case '{': return kKindOpenBrace;
      case '}': return kKindCloseBrace;
      case '[': return kKindOpenBracket;
      case ']': return kKindCloseBracket;
      case '=': return kKindAssign;
      case '#': return kKindHash;
      case '\\': return kKindBackslash;
      case '.': return kKindDot;
      case ',': return kKindComma;
      default: return 0;
    }
  }
  if (t.size() != 2) return 0;
  if (t[1] == '=' && (t[0] == '+' || t[0] == '-' || t[0] == '*' || t[0] == '/')) return kKindAssign;
  if (t == "++") return kKindIncrement;
  if (t == "--") return kKindDecrement;
  if (arrow && t == "->") return kKindArrow;
  return 0;
}

// Tokens are short: a loop, no call.
bool HasSlash(std::string_view t) {
  for (char c : t)
    if (c == '/') return true;
  return false;
}

// The comment markers anywhere in the token; 0 for none.
int CommentKind(std::string_view t, bool lineComments) {
  if (!HasSlash(t)) return 0;
  if (lineComments && MbContains(t, "//")) return kKindComment;
  if (MbContains(t, "/*")) return MbFind(t, "*/", 2) != std::string_view::npos ? kKindComment
                                                                             : kKindCommentStart;
  if (MbContains(t, "*/")) return kKindCommentEnd;
  return 0;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The tests of both classifiers, in order; `full` selects ClassifyToken's
// arrow, line comments and fixed-length scans, else the base-type test.
int Classify(std::string_view t, bool full) {
  if (t.empty()) return kKindEmpty;
  if (int kind = PunctuationKind(t, full)) return kind;
  if (int kind = CommentKind(t, full)) return kind;
  const unsigned words = FixedWordBits(t);
  if (words & kInQualifiers) return kKindQualifier;
  if (!full && (words & kInBaseTypes)) return kKindBaseType;
  if (IsTypeName(t)) return kKindTypeName;
  if (t[0] >= '0' && t[0] <= '9') {
    return t.size() >= 3 && t[1] == 'x' && t[0] == '0' && IsHexDigit(t[2]) ? kKindHex
                                                                            : kKindDecimal;
  }
  if (words & (full ? kInComparisonSlots : kInComparisons)) return kKindComparison;
  if (words & kInOperators) return kKindOperator;
  if (words & (full ? kInControlSlots : kInControlKeywords)) return kKindControl;
  return kKindOther;
}

}  // namespace

int ClassifyToken(std::string_view token) { return Classify(token, true); }
int ClassifyTokenNoArrow(std::string_view token) { return Classify(token, false); }

// The tests of Classify before the fixed words; a token without a "/" is no
// comment whatever else it is.
int CommentKindOf(std::string_view token) {
  return !HasSlash(token) || PunctuationKind(token, true) ? 0 : CommentKind(token, true);
}
int CommentKindOfNoArrow(std::string_view token) {
  return !HasSlash(token) || PunctuationKind(token, false) ? 0 : CommentKind(token, false);
}

}  // namespace vandrel
