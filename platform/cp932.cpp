#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vandrel {
namespace {

// One iconv descriptor per direction and thread (iconv_t is not thread-safe).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole text; on an unconvertible or broken sequence either
  // gives up (replacement empty) or writes the replacement and skips `skip`
  // bytes of input.
  std::optional<std::string> Run(std::string_view in, std::string_view replacement,
                                 bool skipLeadPair) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 8);
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buf.data();
      size_t dstLeft = buf.size();
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf.data(), dst - buf.data());
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      if (replacement.empty()) return std::nullopt;
      out.append(replacement);
      size_t skip = 1;
      if (skipLeadPair && srcLeft >= 2 && IsLeadByte(static_cast<unsigned char>(*src)) &&
          static_cast<unsigned char>(src[1]) >= 0x40)
        skip = 2;
      if (!skipLeadPair) {
        // Skip one whole UTF-8 sequence; of a broken one, the lead byte only.
        unsigned char c = static_cast<unsigned char>(*src);
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        skip = 1;
        while (skip < length && skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
          ++skip;
        if (skip < length) skip = 1;
      }
      src += skip;
      srcLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932Converter() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}
Converter& ToUtf8Converter() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

bool IsAscii(std::string_view s) { return AsciiPrefixLength(s) == s.size(); }

// The first match at a character start at or after start, itself one.
size_t FindAtCharStarts(std::string_view hay, std::string_view needle, size_t start) {
  for (;;) {
    const size_t hit = hay.find(needle, start);
    if (hit == std::string_view::npos || IsCharStart(hay, hit, start)) return hit;
    start = hit + 1;  // hit is a trail byte: a character starts after it
  }
}

// The byte c upper-cased when it is an ASCII letter of its own; `trail`
// tells whether c is a trail byte and is set for the byte after it.
unsigned char UpperAt(char c, bool& trail) {
  const auto b = static_cast<unsigned char>(c);
  if (trail) {
    trail = false;
    return b;
  }
  trail = IsLeadByte(b);
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : b;
}

}  // namespace

size_t AsciiPrefixLength(std::string_view s) {
  size_t n = 0;
  // Eight bytes at a time, then byte by byte.
  for (uint64_t word; n + 8 <= s.size(); n += 8) {
    std::memcpy(&word, s.data() + n, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (n < s.size() && static_cast<unsigned char>(s[n]) < 0x80) ++n;
  return n;
}

std::string ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToCp932Converter().Run(utf8, "?", false).value_or(std::string());
}

std::string ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return ToUtf8Converter().Run(cp932, "\xEF\xBF\xBD", true).value_or(std::string());
}

std::optional<std::string> TryToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToCp932Converter().Run(utf8, "", false);
}

std::optional<std::string> TryToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return ToUtf8Converter().Run(cp932, "", true);
}

size_t MbFind(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  if (from >= hay.size()) return std::string_view::npos;
  // A `from` on a trail byte starts the search after it.
  return FindAtCharStarts(hay, needle, IsCharStart(hay, from) ? from : from + 1);
}

size_t MbReverseFind(std::string_view s, char c) {
  if (s.empty()) return std::string_view::npos;
  const size_t last = s.size() - 1;
  // A lead byte is a character of its own only at the end.
  if (IsLeadByte(static_cast<unsigned char>(c)))
    return s[last] == c && IsCharStart(s, last) ? last : std::string_view::npos;
  for (size_t end = s.size(); end > 0;) {
    const size_t hit = s.rfind(c, end - 1);
    if (hit == std::string_view::npos || IsCharStart(s, hit)) return hit;
    end = hit;  // a trail byte
  }
  return std::string_view::npos;
}

std::string MbUpper(std::string_view s) {
  std::string out(s);
  bool trail = false;
  for (char& c : out) c = static_cast<char>(UpperAt(c, trail));
  return out;
}

int MbCompareNoCase(std::string_view a, std::string_view b) {
  // Byte by byte as the upper-cased texts compare, without making them.
  const size_t n = std::min(a.size(), b.size());
  bool trailA = false, trailB = false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ua = UpperAt(a[i], trailA), ub = UpperAt(b[i], trailB);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string MbReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  // After a match the search goes on right behind it, as at a character start.
  std::string out;
  size_t copied = 0;
  for (size_t hit; (hit = FindAtCharStarts(s, from, copied)) != std::string_view::npos;
       copied = hit + from.size()) {
    out.append(s.substr(copied, hit - copied));
    out.append(to);
  }
  out.append(s.substr(copied));
  return out;
}

std::string MbRemoveAll(std::string_view s, std::string_view piece) { return MbReplaceAll(s, piece, ""); }

bool MbEndsWithChar(std::string_view s, char c) {
  return !s.empty() && s.back() == c && IsCharStart(s, s.size() - 1);
}

}  // namespace vandrel
