// Line input and output of the preprocessor (the texts and include paths of
// a tree kept while it is preprocessed), its text replacement and its
// bounded token arrays.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_ops.h"
#include "platform/text_file.h"
#include "reader/lexer.h"

namespace vandrel {

// Lines are read like fgets into a 2000-byte buffer: at most 1999 bytes,
// the "\n" kept; a longer line comes in pieces.
inline constexpr size_t kLineBufferBytes = 2000;

// Lines that the preprocessor copies without lexing them: their lexing
// would show no box (no Shift-JIS lead byte where it looks) and find no "#"
// where it looks, in the first token or in any.
enum class PlainLines { kFirstToken, kEveryToken };

// The text of a source file (CR LF folded), its lines, and which of them
// comes next.
class SourceText {
 public:
  // Reads the file that `stamp` (GetFileStamp of path) describes; false
  // when it cannot be read. While a SharedSourceTexts lives, a file read
  // before is not read again.
  bool Open(const std::string& path, const FileStamp& stamp);
  std::string_view Contents() const;
  // The next line; false at the end of the text. The view holds while this
  // SourceText reads the same file.
  bool ReadLine(std::string_view& line);
  bool ReadLine(std::string& line);
  // Passes over the plain lines ahead, stopping before a line when the
  // abort flag is up; returns their text.
  std::string_view PassLines(PlainLines plain);

  struct Lines;  // the text cut into its lines, shared

 private:
  std::shared_ptr<const Lines> lines_;
  size_t next_ = 0;  // the next line
  size_t pos_ = 0;   // where it begins
};

// While one lives (the preprocessing of a tree, which reads the same headers
// for every source file), the texts read by SourceText are kept and shared
// by every thread. A file of the kept work folder, or one changed shortly
// before the first one began or since, is read each time.
class SharedSourceTexts {
 public:
  SharedSourceTexts();
  ~SharedSourceTexts();
  SharedSourceTexts(const SharedSourceTexts&) = delete;
  SharedSourceTexts& operator=(const SharedSourceTexts&) = delete;
  // The number of the one that lives (each has its own), 0 while none does.
  static unsigned long long Number();
};

// Whether DirScan finds the path of an include. While a SharedSourceTexts
// lives, the answer is kept: nothing is deleted while a tree is
// preprocessed, and paths appear only below the work folder, where a path
// not found is looked for again (as is any path of the kept tree).
bool SourcePathFound(const std::string& path);

inline bool ReadSourceLine(SourceText& in, std::string_view& line) { return in.ReadLine(line); }
inline bool ReadSourceLine(SourceText& in, std::string& line) { return in.ReadLine(line); }

// Writes a line as a C string: a NUL byte ends it.
inline void WriteSourceText(TextFile& out, std::string_view text) {
  out.Write(text.substr(0, text.find('\0')));
}

// Removes the entries [from, to); the later ones move up.
template <typename Token>
void EraseTokens(std::vector<Token>& t, size_t from, size_t to) {
  t.erase(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to));
}

// The text of a directive whose tokens are read as views (NextRawTokenView):
// its first line (the caller's buffer), its continuation lines and texts put
// in for its tokens, all kept until Leave().
class DirectiveText {
 public:
  explicit DirectiveText(LineBuffer& first) : first_(first), line_(&first) {}
  DirectiveText(const DirectiveText&) = delete;
  DirectiveText& operator=(const DirectiveText&) = delete;

  // The line being read.
  LineBuffer& Line() { return *line_; }
  // Reading goes on in the next line.
  void Continue(std::string_view next) { line_ = &more_.emplace_back(std::string(next)); }
  // A text kept as long as the views.
  std::string_view Keep(std::string text) { return kept_.emplace_back(std::move(text)); }
  // Ends the views: the caller's buffer holds the line being read, cut
  // where reading stopped, as if each line had been assigned to it in turn.
  void Leave() {
    if (line_ != &first_) first_ = std::move(*line_);
    line_ = &first_;
    more_.clear();
    kept_.clear();
  }

 private:
  LineBuffer& first_;
  LineBuffer* line_;
  std::list<LineBuffer> more_;     // lists: what they hold stays put
  std::list<std::string> kept_;
};

// Entries per token array: the memory factor times `base`.
int TokenArrayCapacity(int base = 1000);

// A token array that refuses to grow past its capacity.
template <typename Token = std::string>
class TokenArray {
 public:
  explicit TokenArray(size_t capacity) : capacity_(capacity) { tokens_.reserve(64); }
  // False (nothing stored) when the array is full.
  bool Push(Token token) {
    if (tokens_.size() >= capacity_) return false;
    tokens_.push_back(std::move(token));
    return true;
  }
  size_t Capacity() const { return capacity_; }
  std::vector<Token>& Tokens() { return tokens_; }

 private:
  size_t capacity_;
  std::vector<Token> tokens_;
};

}  // namespace vandrel
