#include "reader/lexer.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "reader/texts.h"

namespace vandrel {
namespace {

// The text of one line from the cut position on; bytes at or past `end`
// read as NUL. text[end] itself is a NUL (the first NUL of the text, or the
// string's terminator), so a scan over a byte class, which holds no NUL,
// stops there without a bound check.
struct Scan {
  const char* text;
  size_t end;
  unsigned char At(size_t i) const { return i < end ? static_cast<unsigned char>(text[i]) : 0; }
};

// Token [start, tokenEnd); the line loses everything before cutEnd.
struct Cut {
  size_t tokenEnd;
  size_t cutEnd;
};

// Byte classes of the scans, one table lookup each.
enum ByteClass : unsigned char {
  kBlank = 1 << 0,        // " ", tab
  kIdentStart = 1 << 1,   // letter, "_"
  kIdentByte = 1 << 2,    // letter, digit, "_"
  kNumberByte = 1 << 3,   // digit, hex letter, ".", "x"
  kLeadByte = 1 << 4,     // Shift-JIS lead byte (class 2)
  kTrailByte = 1 << 5,    // Shift-JIS trail byte (class 3)
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    const bool digit = b >= '0' && b <= '9';
    const bool hex = (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
    unsigned char c = 0;
    if (b == ' ' || b == '\t') c |= kBlank;
    if (letter || b == '_') c |= kIdentStart | kIdentByte;
    if (digit) c |= kIdentByte;
    if (digit || hex || b == '.' || b == 'x') c |= kNumberByte;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) c |= kLeadByte;
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) c |= kTrailByte;
    table[b] = c;
  }
  return table;
}();

bool Is(unsigned char byte, ByteClass byteClass) { return (kByteClasses[byte] & byteClass) != 0; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

void ShowBrokenPair() {
  CurrentHost().MessageBox(kMsgBrokenDoubleByte, kDefaultCaption, MessageButtons::Ok);
}

// Pairs from a lead byte for as long as a lead byte follows a pair. A pair
// whose second byte is no trail byte is kept whole after the box; a lead byte
// at the end of the text stands alone.
size_t ScanDoubleByteRun(const Scan& s, size_t i) {
  do {
    if (!Is(s.At(i + 1), kTrailByte)) ShowBrokenPair();
    if (i + 1 >= s.end) return s.end;
    i += 2;
  } while (Is(s.At(i), kLeadByte));
  return i;
}

// From i, at most s.end.
size_t ScanWhile(const Scan& s, size_t i, ByteClass keep) {
  while (Is(static_cast<unsigned char>(s.text[i]), keep)) ++i;
  return i;
}

// From an opening quote: the byte after it is taken unless it is a newline;
// then a newline or the same quote ends the literal. The ending byte is cut
// from the line and belongs to the token only for the Alt lexer.
Cut ScanLiteral(const Scan& s, size_t i, bool keepEnd) {
  const unsigned char quote = s.At(i);
  size_t j = i + 1;
  if (j < s.end && s.At(j) != '\n') ++j;
  while (j < s.end && s.At(j) != '\n' && s.At(j) != quote) ++j;
  if (j >= s.end) return {s.end, s.end};
  return {keepEnd ? j + 1 : j, j + 1};
}

// End of the text up to (not including) the next newline.
size_t LineEnd(const Scan& s, size_t i) {
  if (i >= s.end) return s.end;
  const void* nl = std::memchr(s.text + i, '\n', s.end - i);
  return nl ? static_cast<size_t>(static_cast<const char*>(nl) - s.text) : s.end;
}

// "/*" up to and including the first "*/" on the line, else up to the newline.
size_t ScanBlockComment(const Scan& s, size_t i) {
  const size_t stop = LineEnd(s, i + 2);
  for (size_t j = i + 2; j + 1 < stop; ++j) {
    if (s.At(j) == '*' && s.At(j + 1) == '/') return j + 2;
  }
  return stop;
}

// Length of the operator token at i (1 for every other byte).
size_t OperatorLength(const Scan& s, size_t i, bool alt) {
  const unsigned char a = s.At(i), b = s.At(i + 1);
  switch (a) {
    case '*':
      return b == '/' ? 2 : 1;
    case '=':
      return b == '=' ? 2 : 1;
    case '!':
      return b == '=' ? 2 : 1;
    case '+':
    case '&':
    case '|':
      if (b == a) return 2;
      return alt && b == '=' ? 2 : 1;
    case '-':
      if (b == '-' || b == '>') return 2;
      return alt && b == '=' ? 2 : 1;
    case '<':
    case '>':
      if (b == a) return alt && s.At(i + 2) == '=' ? 3 : 2;
      return b == '=' ? 2 : 1;
    default:
      return 1;
  }
}

Cut ScanToken(const Scan& s, size_t i, bool alt) {
  const unsigned char c = s.At(i);
  size_t end;
  if (Is(c, kLeadByte)) {
    end = ScanDoubleByteRun(s, i);
  } else if (Is(c, kIdentStart)) {
    end = ScanWhile(s, i + 1, kIdentByte);
  } else if (IsDigit(c)) {
    end = ScanWhile(s, i + 1, kNumberByte);
  } else if (c == '"' || c == '\'') {
    return ScanLiteral(s, i, alt);
  } else if (c == '/' && s.At(i + 1) == '*') {
    end = ScanBlockComment(s, i);
  } else if (c == '/' && s.At(i + 1) == '/') {
    end = LineEnd(s, i + 2);
  } else {
    end = i + OperatorLength(s, i, alt);
  }
  return {end, end};
}

// One call of either lexer: blanks and tabs, then the token.
std::string_view NextToken(LineBuffer& line, bool alt, int* indentation) {
  const Scan s{line.Text().data(), line.End()};
  size_t i = line.Pos();
  if (i >= s.end) return std::string_view();
  unsigned int count = 0;
  for (; Is(static_cast<unsigned char>(s.text[i]), kBlank); ++i) count += s.text[i] == ' ' ? 1 : 4;
  if (indentation && count > 0) *indentation = static_cast<int>(count | 0x80000000u);
  if (i >= s.end) return std::string_view();
  const Cut cut = ScanToken(s, i, alt);
  line.SetPos(cut.cutEnd);
  return std::string_view(s.text + i, cut.tokenEnd - i);
}

}  // namespace

int IsShiftJisByteOfClass(int byteClass, unsigned char byte) {
  bool in;
  switch (byteClass) {
    case 1:
      in = byte >= 0xA1 && byte <= 0xFE;
      break;
    case 2:
      in = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
      break;
    case 3:
      in = (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
      break;
    default:
      std::exit(1);
  }
  return in ? byte : 0;
}

int IsDecimalDigit(char c) { return IsDigit(static_cast<unsigned char>(c)) ? 1 : 0; }

std::string NextRawToken(LineBuffer& line) { return std::string(NextRawTokenView(line)); }

std::string_view NextRawTokenView(LineBuffer& line) { return NextToken(line, false, nullptr); }

std::string NextRawTokenAlt(LineBuffer& line, int& indentation) {
  return std::string(NextRawTokenAltView(line, indentation));
}

std::string_view NextRawTokenAltView(LineBuffer& line, int& indentation) {
  return NextToken(line, true, &indentation);
}

}  // namespace vandrel
