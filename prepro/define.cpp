#include "prepro/define.h"

#include <vector>

#include "prepro/arithmetic.h"
#include "prepro/define_table.h"
#include "prepro/source_line.h"
#include "prepro/texts.h"
#include "reader/token_kind.h"
#include "run/analysis_log.h"

namespace vandrel {
namespace {

bool IsNumberKind(int kind) { return kind == kKindDecimal || kind == kKindHex; }

// Reads the name and value tokens of a definition up to the blank token,
// following continuation lines (which are written to `out`). False when the
// array was too small; the rest of the definition is still read and written.
bool ReadDefineTokens(DirectiveText& text, SourceText& in, TextFile& out, std::string_view logText,
                      TokenArray<std::string_view>& array) {
  bool fits = true;
  std::string_view next;
  for (bool first = true;; first = false) {
    std::string_view token = NextRawTokenView(text.Line());
    if (!first) {
      if (token == "\\") {
        if (ReadSourceLine(in, next)) {
          WriteSourceText(out, next);
          text.Continue(next);
        } else {
          AppendPreproLog(g_preproFileTitle, std::string(logText));
          WriteSourceText(out, text.Line().Rest());
        }
        continue;
      }
      size_t open = token.find("/*");
      if (open != std::string_view::npos && token.find("*/", open + 2) != std::string_view::npos) continue;
    }
    bool blank = IsBlankToken(token) == 1;
    if (fits && !array.Push(token)) {
      fits = false;
      AppendPreproLog(LogKind{kLogTokenArrayOver}, g_preproFileTitle, kLogTokenArrayOver + std::string(logText));
    }
    if (blank) return fits;
  }
}

// The name pass: known names replaced by their values, "U" and "UL" after
// numbers dropped. True when every word was resolved.
bool ResolveNames(std::vector<std::string_view>& t, DirectiveText& text) {
  bool resolved = true;
  for (size_t i = 1; i < t.size() && !IsBlankToken(t[i]); ++i) {
    int kind = ClassifyToken(t[i]);
    if (kind == kKindOther) {
      std::string value;
      int code = LookupDefine(t[i], value);
      if (code == kLookupNumber || code == kLookupWord) t[i] = text.Keep(std::move(value));
      if (code == kLookupWord || code == kLookupNone) resolved = false;
    } else if (IsNumberKind(kind) && i + 1 < t.size() && (t[i + 1] == "U" || t[i + 1] == "UL")) {
      t.erase(t.begin() + static_cast<long>(i) + 1);
    }
  }
  return resolved;
}

// Values do not grow past this through back-substitution: a name defined
// again and again with a value that mentions it several times would
// otherwise multiply the earlier values.
constexpr size_t kMaxSubstitutedValue = 65536;

// A name given one value token rewrites the earlier values that mention it.
void BackSubstitute(std::string_view name, std::string_view valueToken) {
  for (int pos : ValuesMentioning(name)) {
    std::string replaced = MbReplaceAll(g_defineValueList[pos], name, valueToken);
    if (replaced.size() > kMaxSubstitutedValue) {
      AppendPreproLog(LogKind{kLogValueTooLong}, g_preproFileTitle, kLogValueTooLong + g_defineNameList[pos] + "\n");
      continue;
    }
    std::string evaluated;
    EvaluateArithmetic(evaluated, replaced);
    SetDefineValue(pos, std::move(evaluated));
  }
}

size_t CountUpToBlank(const std::vector<std::string_view>& t) {
  size_t count = 0;
  while (count < t.size() && !IsBlankToken(t[count])) ++count;
  return count;
}

}  // namespace

int LookupDefine(std::string_view name, std::string& out) {
  for (int pos : DefinePositions(name)) {
    LineBuffer value(g_defineValueList[pos]);
    std::string_view token = NextRawTokenView(value);
    if (IsBlankToken(token)) {
      out.clear();
      return kLookupEmpty;
    }
    int kind = ClassifyToken(token);
    if (IsNumberKind(kind)) {
      out = token;
      return kLookupNumber;
    }
    if (kind == kKindOther) {
      out = token;
      return kLookupWord;
    }
    if (token == "*") {
      std::string_view number = NextRawTokenView(value);
      if (IsNumberKind(ClassifyToken(number))) {
        out.assign("*").append(number);
        return kLookupNumber;
      }
    }
  }
  return kLookupNone;
}

namespace {

// ProcessDefine once the line is written.
void Define(DirectiveText& text, SourceText& in, TextFile& out) {
  const std::string_view logText = text.Line().Rest();
  TokenArray<std::string_view> array(static_cast<size_t>(TokenArrayCapacity()));
  if (!ReadDefineTokens(text, in, out, logText, array)) return;
  std::vector<std::string_view>& t = array.Tokens();
  if (IsBlankToken(t[0])) return;  // "#define" without a name defines nothing

  const bool resolved = ResolveNames(t, text);
  size_t count = CountUpToBlank(t);
  if (resolved && count >= 3) {
    std::vector<std::string> reduced(t.begin(), t.end());
    const std::string log(logText);
    ReduceConstantTokens(reduced, &log);
    t.clear();
    for (std::string& token : reduced) t.push_back(text.Keep(std::move(token)));
    count = CountUpToBlank(t);
  }
  if (count == 2) BackSubstitute(t[0], t[1]);

  size_t length = 1;
  for (size_t i = 1; i < count; ++i) length += t[i].size() + 1;
  std::string value;
  value.reserve(length);
  value += '\t';
  for (size_t i = 1; i < count; ++i) {
    value += t[i];
    value += '\t';
  }
  std::erase(value, '\n');
  AppendDefine(std::string(t[0]), std::move(value));
}

}  // namespace

void ProcessDefine(LineBuffer& line, SourceText& in, TextFile& out, std::string_view rawLine) {
  WriteSourceText(out, rawLine);
  DirectiveText text(line);
  Define(text, in, out);
  text.Leave();
}

}  // namespace vandrel
