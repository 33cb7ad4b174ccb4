#include "platform/html_text.h"

namespace vandrel {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedHtml(out, text);
  return out;
}

// The bytes between the three go in as runs.
void AppendEscapedHtml(std::string& out, std::string_view text) {
  size_t run = 0;
  for (size_t at; (at = text.find_first_of("&<>", run)) != std::string_view::npos; run = at + 1) {
    out.append(text.substr(run, at - run));
    out += text[at] == '&' ? "&amp;" : text[at] == '<' ? "&lt;" : "&gt;";
  }
  out.append(text.substr(run));
}

}  // namespace vandrel
