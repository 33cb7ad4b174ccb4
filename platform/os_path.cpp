#include "platform/os_path.h"

#include "platform/cp932.h"

namespace vandrel {

std::string OsPath(std::string_view path) {
  std::string p(path);
  // Up to the first byte above 0x7F each byte is a character of its own, and
  // a path that is all such bytes is its UTF-8 form.
  const size_t ascii = AsciiPrefixLength(p);
  for (size_t at = p.find('\\'); at < ascii; at = p.find('\\', at + 1)) p[at] = '/';
  if (ascii == p.size()) return p;
  for (size_t pos = ascii; pos < p.size(); pos = MbNextChar(p, pos)) {
    if (p[pos] == '\\') p[pos] = '/';
  }
  if (std::optional<std::string> utf8 = TryToUtf8(p)) return std::move(*utf8);
  return p;
}

std::filesystem::path FsPath(std::string_view path) { return std::filesystem::path(OsPath(path)); }

std::string FromOsName(std::string_view name) {
  if (auto cp = TryToCp932(name)) return *cp;
  return std::string(name);
}

std::optional<std::string> ReachableCp932Name(std::string_view osName) {
  bool plain = true;
  for (char c : osName) plain = plain && c > 0x1F && c < 0x7F && c != '\\';
  if (plain) return std::string(osName);
  std::optional<std::string> cp = TryToCp932(osName);
  if (!cp || OsPath(*cp) != osName) return std::nullopt;
  return cp;
}

bool FitsOsNameLength(std::string_view name) {
  constexpr size_t kNameMax = 255;
  return OsPath(name).size() <= kNameMax;
}

bool IsSeparatorAt(std::string_view s, size_t pos) { return s[pos] == '/' || s[pos] == '\\'; }

namespace {

// True when the last character of a non-empty path is a separator.
bool EndsWithSeparator(std::string_view path) {
  const size_t last = path.size() - 1;
  return IsSeparatorAt(path, last) && IsCharStart(path, last);
}

// The length of the path without its trailing separators ("/" itself stays).
// A final 0x5C that is a trail byte is part of its character.
size_t StrippedLength(std::string_view path) {
  size_t keep = path.size();
  while (keep > 0 && EndsWithSeparator(path.substr(0, keep))) --keep;
  return keep == 0 && !path.empty() ? 1 : keep;
}

}  // namespace

std::string StripTrailingSeparators(std::string_view path) {
  return std::string(path.substr(0, StrippedLength(path)));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out.append(folder);
  if (!folder.empty() && !EndsWithSeparator(folder)) out += '/';
  out.append(name);
  return out;
}

std::string LastComponent(std::string_view path) {
  const std::string_view p = path.substr(0, StrippedLength(path));
  size_t start = p.size();
  while (start > 0 && !EndsWithSeparator(p.substr(0, start))) --start;
  return std::string(p.substr(start));
}

}  // namespace vandrel
