/*
 * Reads lines for the two file-level passes, and every line read, skipped or not, is counted in
 * g_lineCounter. FreshLine begins a statement on a new line, and ContinueStatement carries a
 * statement on across lines. The two free helpers open a pass's source with a message on failure
 * and apply the comment rules both passes share.
 */
#include "analysis/pass_reader.h"

#include "analysis/file_texts.h"
#include "platform/host.h"
#include "prepro/texts.h"
#include "reader/token_kind.h"
#include "run/run_state.h"
#include "run/texts.h"

namespace vandrel {

bool PassReader::ReadRaw(std::string& text) {
  if (!file_.ReadLineRaw(text, kPassLineBytes)) return false;
  ++g_lineCounter;
  return true;
}

bool PassReader::FreshLine() {
  if (!ReadRaw(text_)) return false;
  trace_ = text_;
  line_.AssignSwapping(text_);
  return true;
}

std::optional<std::string_view> PassReader::ContinueStatement(bool skipBlankFirstToken) {
  while (ReadRaw(text_)) {
    // Empty lines are skipped before they are swapped in, so line_ keeps the last line that was
    // taken.
    if (text_[0] == '\n') continue;
    line_.AssignSwapping(text_);
    std::string_view token = NextToken();
    if (skipBlankFirstToken && IsBlankToken(token)) continue;
    trace_ = line_.Text();
    return token;
  }
  return std::nullopt;
}

bool OpenPassSource(TextFile& file, const std::string& path) {
  if (file.Open(path, TextFile::Mode::Read)) return true;
  CurrentHost().MessageBox(kMsgFileNotOpen + path, kCaptionEnd, MessageButtons::Ok);
  return false;
}

bool IsIgnoredAsComment(int kind, bool& inComment) {
  if (kind == kKindComment) return true;
  if (kind == kKindCommentStart) {
    inComment = true;
    return true;
  }
  if (kind == kKindCommentEnd) {
    inComment = false;
    return true;
  }
  return inComment;
}

}  // namespace vandrel
