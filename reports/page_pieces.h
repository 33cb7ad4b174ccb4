// Lines of a text read whole, for the report's files gathered in a buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vandrel {

// The next line of a text read whole, as TextFile::ReadLine gives it (no
// empty line after a final "\n"); false at the end. `pos` starts at 0.
inline bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end + 1;
  return true;
}

}  // namespace vandrel
