#include "reports/page_pieces.h"

#include <algorithm>
#include <iterator>

#include "platform/html_text.h"

namespace vandrel {

// The bytes between those that EscapeHtml replaces go in as runs; each of
// the three is found by a byte search of its own.
void AppendHtml(std::string& out, std::string_view text) {
  size_t next[] = {text.find('&'), text.find('<'), text.find('>')};
  size_t run = 0;
  for (;;) {
    size_t* first = std::min_element(std::begin(next), std::end(next));
    const size_t at = *first;
    if (at == std::string_view::npos) break;
    out.append(text.substr(run, at - run));
    out += EscapeHtml(text.substr(at, 1));
    run = at + 1;
    *first = text.find(text[at], run);
  }
  out.append(text.substr(run));
}

}  // namespace vandrel
