/*
 * Turns spans of statement tokens into lines of a function's result rows. Reads, writes and return
 * values also get a tagged copy in the thread-local unity table, and names can go into the
 * used-name table. The public setters other than SetValList go through SetSpan, which joins the
 * span, assigns the slot, records the tagged copy while slots remain, then adds the used name.
 */
#include "analysis/access_setters.h"

#include "analysis/body_texts.h"
#include "run/analysis_log.h"

namespace vandrel {

// Sized to kUnityValSlots up front so that SetSpan can assign by index. The count is how many
// slots hold this function's accesses.
thread_local std::vector<std::string> g_unityValTable(kUnityValSlots);
thread_local int g_unityValCount = 0;
// Resetting only zeroes the count, so slots below size() are reused rather than reallocated.
thread_local std::vector<std::string> g_usedNameTable;
thread_local int g_usedNameCount = 0;

namespace {

// Assigns span + "\n" to the slot; stores span + tag in the unity table
// when a tag is given (logging the overflow line from `logLimit` on: reads
// only when the table is full, writes and return values from 1999 on); and
// adds the span to the used names.
int SetSpan(const char* setter, const std::string& exceptionText, std::string& slot,
            const std::vector<std::string>& tokens, int start, int end, const char* tag,
            int logLimit, bool usedName) {
  try {
    // A bad index throws here, before the slot is touched, so an exception leaves the slot as it
    // was.
    std::string span = SpanText(tokens, start, end);
    slot.reserve(span.size() + 1);
    slot.assign(span).push_back('\n');
    if (tag) {
      if (g_unityValCount >= logLimit) AppendAnalyzeLogEntry(setter, 0, kMsgUnityValOver, "-");
      if (g_unityValCount < kUnityValSlots)
        g_unityValTable[g_unityValCount++].assign(span).append(tag);
    }
    if (usedName) AddUsedName(span);
  } catch (...) {
    AppendAnalyzeLogEntry(setter, 0, exceptionText, "-");
  }
  return 1;
}

}  // namespace

void AddUsedName(std::string_view name) {
  // With count 2 and size 5, slot 2 is overwritten. With count 5 and size 5, the table grows by
  // one.
  if (g_usedNameCount < static_cast<int>(g_usedNameTable.size()))
    g_usedNameTable[g_usedNameCount] = name;
  else
    g_usedNameTable.emplace_back(name);
  ++g_usedNameCount;
}

std::string SpanText(const std::vector<std::string>& tokens, int start, int end) {
  size_t size = 0;
  // The first pass checks every index with at() before anything is appended, and sums the sizes
  // for one reserve. For example, "p", "->" and "x" give 1 + 2 + 1 = 4.
  for (int i = start; i <= end; ++i) size += tokens.at(static_cast<size_t>(i)).size();
  std::string text;
  text.reserve(size);
  for (int i = start; i <= end; ++i) text += tokens[static_cast<size_t>(i)];
  return text;
}

int SetValList(std::string& slot, const std::vector<std::string>& tokens, int typeStart,
               int typeEnd, int nameStart, int nameEnd) {
  try {
    std::string text;
    // Tokens "unsigned" and "int" with name "n" give "unsigned\tint\tn\n".
    for (int i = typeStart; i <= typeEnd; ++i)
      text.append(tokens.at(static_cast<size_t>(i))).push_back('\t');
    text += SpanText(tokens, nameStart, nameEnd);
    text.push_back('\n');
    // The line is built in a local, so a throw midway leaves the slot unchanged.
    slot = std::move(text);
  } catch (...) {
    AppendAnalyzeLogEntry("SetValList", 0, kMsgSetValListException, "-");
  }
  return 1;
}

int SetFuncList(std::string& slot, const std::vector<std::string>& tokens, int start, int end) {
  // No tag is passed, so callees never enter the unity table and the log limit is unused.
  return SetSpan("SetFuncList", kMsgSetFuncListException, slot, tokens, start, end, nullptr, 0, true);
}

int SetRValList(std::string& slot, const std::vector<std::string>& tokens, int start, int end) {
  return SetSpan("SetRValList", kMsgSetRValListException, slot, tokens, start, end, " [R]\n",
                 kUnityValSlots, true);
}

int SetWValList(std::string& slot, const std::vector<std::string>& tokens, int start, int end) {
  return SetSpan("SetWValList", kMsgSetWValListException, slot, tokens, start, end, " [w]\n",
                 kUnityValWriteLimit, true);
}

int SetRetValList(std::string& slot, const std::vector<std::string>& tokens, int start, int end) {
  // Return values are not added as used names.
  return SetSpan("SetRetValList", kMsgSetRetValListException, slot, tokens, start, end, " [RET]\n",
                 kUnityValWriteLimit, false);
}

}  // namespace vandrel
