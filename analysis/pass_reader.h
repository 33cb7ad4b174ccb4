// Line input of the two file-level passes (type definitions, words): lines
// of at most 29,999 bytes with their "\n" (a longer line comes in pieces),
// each counted in g_lineCounter, cut into tokens with NextRawTokenAlt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "reader/lexer.h"

namespace vandrel {

constexpr size_t kPassLineBytes = 30000;

class PassReader {
 public:
  // `trace` receives every line that starts a statement or continues one.
  PassReader(TextFile& file, std::string& trace) : file_(file), trace_(trace) {}

  // Starts a fresh line: false at the end of the file.
  bool FreshLine();
  // The tokens are views of the line, valid until the next line is read.
  std::string_view NextToken() { return NextRawTokenAltView(line_, indentation_); }

  // After a "\n" token: reads further lines and returns the first token of
  // the first line that is not passed over; nothing at the end of the file
  // (the line then holds what was read last). Passed over are lines whose
  // first byte is "\n", or with `skipBlankFirstToken` lines whose first token
  // is "\n" or empty.
  std::optional<std::string_view> ContinueStatement(bool skipBlankFirstToken);

  LineBuffer& Line() { return line_; }

 private:
  bool ReadRaw(std::string& text);

  TextFile& file_;
  std::string& trace_;
  LineBuffer line_;
  std::string text_;  // storage the next line is read into
  int indentation_ = 0;
};

// Opens a pass's source file; when that fails, shows "ファイル開けず" and
// the path.
bool OpenPassSource(TextFile& file, const std::string& path);

// A token's kind from ClassifyToken or ClassifyTokenNoArrow, classified
// when a state first asks for it. Most tokens meet states that look at their
// text only, and a type-name lookup is the costly part of a classification
// (inside an item, a name it depends on).
class KindOnDemand {
 public:
  KindOnDemand(std::string_view token, int (*classify)(std::string_view))
      : token_(token), classify_(classify) {}
  int operator()() {
    if (kind_ == 0) kind_ = classify_(token_);
    return kind_;
  }

 private:
  std::string_view token_;
  int (*classify_)(std::string_view);
  int kind_ = 0;  // no kind is 0
};

// The comment rules of both passes: a whole comment is ignored, a comment
// start sets `inComment` and a comment end clears it (neither is processed
// further), and every token is ignored while `inComment` is set. True when
// the token is ignored.
bool IsIgnoredAsComment(int kind, bool& inComment);

}  // namespace vandrel
