/*
 * Reads one record file per function from a folder, parses each into a CallRecord of reads,
 * writes, calls, accesses and a root flag, and numbers every function name with a dense id.
 * CallTreeRun preloads the records and builds one TreeNode per id with its text line, page
 * fragment and variable lines. WriteCallTree opens the output files and has TreeDrawer draw one
 * root depth-first into the text, ram and page files. CallTreeBudget counts each drawn line and,
 * past a per-root or per-run limit, turns compact, expanding a function only at its shallowest
 * reachable depth. TreeFunctionList maps the drawn text lines back to function names for the
 * function list.
 */
#include "reports/call_tree_writer.h"

#include <algorithm>
#include <limits>

#include "analysis/body_texts.h"
#include "analysis/source_page.h"
#include "platform/cp932.h"
#include "platform/dir_scan.h"
#include "platform/html_text.h"
#include "platform/ordered_work.h"
#include "platform/os_path.h"
#include "reader/splitters.h"
#include "reports/page_pieces.h"
#include "reports/texts.h"
#include "run/analysis_log.h"
#include "run/run_state.h"
#include "run/work_folder.h"

namespace vandrel {
namespace {

// Fifteen tabs that start every variable line, before its "R\t" or "W\t".
const std::string g_tabRunString(15, '\t');

using Lines = std::vector<std::string_view>;

// Index of the first line equal to `tag` at or after `from`, or lines.size().
size_t FindTag(const Lines& lines, const std::string& tag, size_t from = 0) {
  // Clamping `from` keeps begin() + from from passing end() when a caller passes one past the last
  // line.
  return std::find(lines.begin() + std::min(from, lines.size()), lines.end(), tag) - lines.begin();
}

// The entries from line `from` on, up to an empty line, "NONE", `alsoEnds`
// or the end, go to `to`; returns the line that ended them (or lines.size()).
size_t AddEntries(const Lines& lines, size_t from, std::vector<std::string>& to, std::string_view alsoEnds = {}) {
  // A start past the end, such as i + 1 when a tag was not found, gives no entries and returns
  // lines.size().
  const size_t start = std::min(from, lines.size());
  size_t end = start;
  while (end < lines.size() && !lines[end].empty() && lines[end] != kNoEntry && lines[end] != alsoEnds) ++end;
  to.insert(to.end(), lines.begin() + start, lines.begin() + end);
  return end;
}

// Lines are views into the caller's text; the entries are copied into the record's strings.
CallRecord ParseRecord(const Lines& lines) {
  CallRecord r;
  r.readable = true;
  const size_t n = lines.size();

  // Up to "[書込み変数]", every "[参照変数]" on the way gives its entries.
  size_t i = 0;
  while (i < n && lines[i] != kTagWrites) {
    if (lines[i++] == kTagReads) i = AddEntries(lines, i, r.reads) + 1;  // past the line that ended them
  }
  AddEntries(lines, i + 1, r.writes);

  // calls and callees stay parallel by index; the drawer pairs callees[i] with calls[i] for its
  // trace.
  AddEntries(lines, FindTag(lines, kTagCallees) + 1, r.calls, " NO_CALL_FUNCTION ");
  r.callees.reserve(r.calls.size());
  std::string first, name, params;
  for (const std::string& call : r.calls) {
    SplitCallText(call, first, name, params);
    r.callees.push_back(std::move(name));
  }

  i = FindTag(lines, kTagAccesses);
  r.hasAccessSection = i < n;
  // Also true when the section is absent: the start clamps to n and n is returned.
  r.accessesEndAtFileEnd = AddEntries(lines, i + 1, r.accesses) == n;

  i = FindTag(lines, kTagCallers);
  // A root is a record whose callers tag is the last line or is followed by "NONE_CALLER" or an
  // empty line.
  r.root = i < n && (i + 1 == n || lines[i + 1] == "NONE_CALLER" || lines[i + 1].empty());
  return r;
}

void WriteLine(TextFile& f, const std::string& text) {
  // Output to a file that failed to open is dropped.
  if (f.IsOpen()) f.Write(text);
}

// Appends `count` times a piece of `pieceSize` bytes; `copies` holds the
// piece a number of times over.
void AppendCopies(std::string& out, const std::string& copies, size_t pieceSize, int count) {
  // A negative count appends nothing. Whole copies go first while more than a copy remains, then
  // the rest: with a 6-byte copy, pieces of 2 and count 5, n is 10, giving one copy and 4 bytes.
  size_t n = pieceSize * static_cast<size_t>(std::max(count, 0));
  for (; n > copies.size(); n -= copies.size()) out += copies;
  out.append(copies, 0, n);
}

// The indents of the deepest lines; a line takes their start.
const std::string& TextIndents() {
  static const std::string indents = [] {
    std::string s;
    for (int i = 0; i <= kMaxCallTreeDepth; ++i) s += "\t|";
    return s;
  }();
  return indents;
}

const std::string& PageIndents() {
  static const std::string indents = [] {
    std::string s;
    for (int i = 0; i <= kMaxCallTreeDepth + 1; ++i) s += kTreeIndentGroup;
    return s;
  }();
  return indents;
}

// Depth d gives d copies of "\t|"; depth 0 gives none.
void AppendTextIndent(std::string& out, int depth) { AppendCopies(out, TextIndents(), 2, depth); }

void AppendPageIndent(std::string& out, int depth) {
  // The page indent has one group more than the depth, so a depth-0 line still gets one.
  AppendCopies(out, PageIndents(), kTreeIndentGroup.size(), depth + 1);
}

// The text line is made at depth 0; the drawer adds the indent. Only a function with a record gets
// a link and variable lines, reads before writes.
TreeNode MakeNode(const std::string& name, const CallRecord* rec) {
  TreeNode node;
  node.rec = rec;
  node.text = CallTreeTextLine(0, name, rec != nullptr);
  node.page = rec ? "--</font><A href= ..\\" + SourcePageName(name) + " target='view'>" + EscapeHtml(name) +
                        "</A><BR>\n"
                  : "--</font><font size='2'>" + EscapeHtml(name) + kTreeNoRecord + "</font><BR>\n";
  if (rec) {
    for (const std::string& v : rec->reads) node.variables.push_back(g_tabRunString + "R\t" + v + "\n");
    for (const std::string& v : rec->writes) node.variables.push_back(g_tabRunString + "W\t" + v + "\n");
  }
  return node;
}

struct TreeDrawer {
  explicit TreeDrawer(RootTree& tree) : run(tree), noted(tree.run.records.IdCount()) {}
  RootTree& run;
  std::vector<bool> noted;  // by function id: its text line went to the function list
  std::string line;  // the line being written (its buffer serves every line)
  // What g_callTreeTrace1 stands for as the drawing goes ("start" or the
  // call being drawn), set into it where the log takes it.
  const std::string* trace = &kTraceStart;
  static inline const std::string kTraceStart = "start";

  // Written when a callee would pass kMaxCallTreeDepth; it goes to the text and ram files and
  // counts as a line, but not to the page.
  void Marker() {
    line = kTreeIndentOver + "\n";
    WriteLine(run.text, line);
    WriteLine(run.ram, line);
    run.budget.CountLine();
  }

  void NodeLines(const TreeNode& node, int id, int depth) {
    line.clear();
    AppendTextIndent(line, depth);
    line += node.text;
    // Noted again, at any depth, the line would add nothing.
    if (run.text.IsOpen() && !noted[static_cast<size_t>(id)]) {
      // A function is noted once, at its first drawing; rootLine holds when it is drawn at depth 0
      // and its text, made with no indent, holds no "\t|".
      run.textFunctions.push_back({id, depth == 0 && !MbContains(node.text, "\t|")});
      noted[static_cast<size_t>(id)] = true;
    }
    WriteLine(run.text, line);
    WriteLine(run.ram, line);
    run.budget.CountLine();
    // The page lines do not count against the budget.
    if (!run.page.IsOpen()) return;
    line = "<font size='2'>";
    AppendPageIndent(line, depth);
    line += node.page;
    run.page.Write(line);
  }

  void Draw(int id, int depth) {
    if (run.budget.Stopped()) return;
    try {
      trace = &kTraceStart;
      const TreeNode& node = run.run.Node(id);
      const CallRecord* rec = node.rec;
      // A record that did not parse is skipped with its whole subtree; so is every node with a
      // record while the text or ram file is closed.
      if (rec && (!rec->readable || !run.text.IsOpen() || !run.ram.IsOpen())) return;
      NodeLines(node, id, depth);
      // A function without a record is a leaf. Refused expansion leaves the line without variables
      // or callees.
      if (!rec || !run.budget.Expand(id, depth)) return;
      // The variable lines count against the budget as well.
      for (const std::string& v : node.variables) {
        run.ram.Write(v);
        run.budget.CountLine();
      }
      for (size_t i = 0; i < rec->callees.size(); ++i) {
        trace = &rec->calls[i];
        // The depth is the same for every callee, so one marker stands for all of them and the
        // rest are not drawn.
        if (depth + 1 > kMaxCallTreeDepth) return Marker();
        Draw(rec->calleeIds[i], depth + 1);
      }
    } catch (...) {
      g_callTreeTrace1 = *trace;
      AppendAnalyzeLogEntry(LogKind{kTreeExceptionText}, g_currentSourceFile, g_lineCounter, g_callTreeTrace1,
                            kTreeExceptionText);
    }
  }
};

}  // namespace

// The loop reads the scan's current entry after each FindNextFile, including the call that returns
// false. scanOrder_ keeps the scan's order and names_ serves lookups.
CallRecordCache::CallRecordCache(std::string folder) : folder_(std::move(folder)) {
  DirScan scan;
  bool more = found_ = scan.FindFile(JoinPath(folder_, "*.*"));
  while (more) {
    more = scan.FindNextFile();
    if (!scan.IsDots() && !scan.IsDirectory()) scanOrder_.push_back(scan.GetFileName());
  }
  names_.insert(scanOrder_.begin(), scanOrder_.end());
}

namespace {

// A file that cannot be read yields a default CallRecord that ParseRecord never set.
std::unique_ptr<CallRecord> ReadRecord(const std::string& path) {
  auto record = std::make_unique<CallRecord>();
  std::string text;
  if (ReadTextFile(path, text)) {
    Lines lines;
    std::string_view line;
    for (size_t pos = 0; NextLine(text, pos, line);) lines.push_back(line);
    *record = ParseRecord(lines);
  }
  return record;
}

}  // namespace

// A name that is not among the folder's files gives null and is not cached; the first find of a
// file reads it and numbers its callees, which can add new ids.
const CallRecord* CallRecordCache::Find(const std::string& name) {
  auto it = records_.find(name);
  if (it != records_.end()) return it->second.get();
  if (!names_.count(name)) return nullptr;
  CallRecord& record = *(records_[name] = ReadRecord(JoinPath(folder_, name)));
  Number(record);
  return &record;
}

// The reads run in parallel and only read records_; ids and cache entries are then made on this
// thread in names' order, every file's own id before its callees'.
void CallRecordCache::Preload() {
  std::vector<std::string> names(names_.begin(), names_.end());
  std::vector<std::unique_ptr<CallRecord>> read(names.size());
  ForEachInParallel(names.size(), [&](size_t i) {
    if (!records_.count(names[i])) read[i] = ReadRecord(JoinPath(folder_, names[i]));
    return true;
  });
  for (size_t i = 0; i < names.size(); ++i) {
    Id(names[i]);
    if (read[i]) Number(*(records_[names[i]] = std::move(read[i])));
  }
}

// Ids run from 0 in the order names are first seen; byId_[id] points at the name's key in ids_.
int CallRecordCache::Id(const std::string& name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;  // a lookup only
  auto it = ids_.emplace(name, static_cast<int>(byId_.size())).first;
  byId_.push_back(&it->first);
  return it->second;
}

void CallRecordCache::Number(CallRecord& record) {
  record.calleeIds.reserve(record.callees.size());
  for (const std::string& callee : record.callees) record.calleeIds.push_back(Id(callee));
}

// Its own run limit is lifted, so only the shared count, checked in CountLine against the run's
// limit, can stop it.
CallTreeBudget CallTreeBudget::AheadOfRun() {
  CallTreeLimits limits = limits_;
  limits.linesPerRun = std::numeric_limits<long>::max();
  CallTreeBudget ahead(limits, records_, runRoots_);
  ahead.shared_ = this;
  return ahead;
}

// A copy for a root drawn ahead (nothing of the run's state goes with it).
CallTreeBudget::CallTreeBudget(const CallTreeBudget& o) : CallTreeBudget(o.limits_, o.records_, o.runRoots_) {
  shared_ = o.shared_;
}

CallTreeBudget::~CallTreeBudget() {
  // Lines reserved from the run are handed back when the copy goes.
  if (shared_) shared_->linesAhead_ -= linesTaken_;
}

// Read by the work threads too, hence the run's atomic copies.
bool CallTreeBudget::CanAdopt(const CallTreeBudget& ahead) const {
  // Example: a limit of 1000, 900 lines seen and an ahead root of 150 give 1050, not under 1000,
  // so the root is not adopted.
  return !runSpent_.load() && runLinesSeen_.load() + ahead.rootLines_ < limits_.linesPerRun;
}

// Adopt takes the ahead root's lines and its expansions into the run's marks, where Lower keeps
// the smallest depth of each id.
void CallTreeBudget::Adopt(const CallTreeBudget& ahead) {
  root_ = ahead.root_;
  rootLines_ = ahead.rootLines_;
  runLines_ += ahead.rootLines_;
  runLinesSeen_ = runLines_;
  rootsToReach_.push_back(records_.Id(ahead.root_));
  for (const Expansion& e : ahead.rootExpansions_) Lower(runMarks_, e.id, e.depth);
}

void CallTreeBudget::BeginRoot(const std::string& root) {
  root_ = root;
  rootLines_ = 0;
  rootExpansions_.clear();
  rootDepths_.Clear();
  rootsToReach_.push_back(records_.Id(root));
  compact_ = runCompact_;
}

// Reserved lines beyond those drawn go back to the run; the drawn ones stay reserved until the
// copy is destroyed.
void CallTreeBudget::EndRoot() {
  if (!shared_) return;
  shared_->linesAhead_ -= linesTaken_ - rootLines_;
  linesTaken_ = rootLines_;
}

void CallTreeBudget::CountLine() {
  ++rootLines_;
  ++runLines_;
  if (shared_) {
    if (rootLines_ > linesTaken_) {
      // Lines are reserved in blocks: with a limit of 100000 a block is 25, so the 26th line of a
      // root reserves 25 more.
      const long block = shared_->limits_.linesPerRun / 4096 + 1;
      linesTaken_ += block;
      if (shared_->runLinesSeen_.load() + (shared_->linesAhead_ += block) >= shared_->limits_.linesPerRun)
        stopped_ = true;
    }
  } else {
    // Stored for CanAdopt, which work threads read.
    runLinesSeen_.store(runLines_, std::memory_order_relaxed);
  }
  // The run's share is watched in a compact tree as well.
  if (!runCompact_ && runLines_ >= limits_.linesPerRun) {
    compact_ = runCompact_ = true;
    runSpent_ = true;
    AppendAnalyzeLogEntry(root_, static_cast<int>(runLines_), kTreeCompactLabel, kTreeCompactRun);
  } else if (!compact_ && rootLines_ >= limits_.linesPerRoot) {
    compact_ = true;
    rootMarks_.clear();
    for (const Expansion& e : rootExpansions_) Lower(rootMarks_, e.id, e.depth);
    AppendAnalyzeLogEntry(root_, static_cast<int>(rootLines_), kTreeCompactLabel, kTreeCompactRoot);
  }
}

// In compact mode an id expanded before at the same or a smaller depth, or met at a depth that is
// not its shallowest, is not expanded. Example: expanded at 3 and met at 5, it is refused; met at
// 2 where 2 is its shallowest, it is expanded.
bool CallTreeBudget::Expand(int id, int depth) {
  // The root's marks are kept while its own share alone makes it compact.
  const bool rootCompact = compact_ && !runCompact_;
  if (compact_) {
    const int before = MarkOf(rootCompact ? rootMarks_ : runMarks_, id);
    if (before != kNotExpanded && (before <= depth || Shallowest(id) != depth)) return false;
  }
  rootExpansions_.push_back({id, depth});
  if (rootCompact) Lower(rootMarks_, id, depth);
  if (!shared_) Lower(runMarks_, id, depth);  // a root drawn ahead hands them over at its commit
  return true;
}

int CallTreeBudget::MarkOf(const Marks& marks, int id) {
  return static_cast<size_t>(id) < marks.size() ? marks[static_cast<size_t>(id)] : kNotExpanded;
}

void CallTreeBudget::Lower(Marks& marks, int id, int depth) {
  const size_t at = static_cast<size_t>(id);
  if (at >= marks.size()) marks.resize(at + 1, kNotExpanded);
  marks[at] = std::min(marks[at], depth);
}

// Root-compact depths come from the current root alone, once per root. Run-compact depths are
// first seeded, for kEveryRecord, with every record marked root; later queued roots only lower
// them.
int CallTreeBudget::Shallowest(int id) {
  if (!runCompact_) {
    if (rootDepths_.Empty()) rootDepths_.Reach({records_.Id(root_)}, records_);
    return rootDepths_.Of(id);
  }
  if (runDepths_.Empty() && runRoots_ == RunRoots::kEveryRecord)
    for (const std::string& f : records_.Names())
      if (records_.Find(f)->root) rootsToReach_.push_back(records_.Id(f));
  if (!rootsToReach_.empty()) runDepths_.Reach(rootsToReach_, records_);
  rootsToReach_.clear();
  return runDepths_.Of(id);
}

void ShallowestDepths::Clear() {
  for (int id : reached_) depths_[static_cast<size_t>(id)] = -1;
  reached_.clear();
}

// Breadth-first to kMaxCallTreeDepth; an id goes to the next level only when found shallower than
// before, and ids without a record are leaves.
void ShallowestDepths::Reach(const std::vector<int>& roots, CallRecordCache& records) {
  std::vector<int> level;
  for (int root : roots)
    if (Lower(root, 0)) level.push_back(root);
  for (int depth = 1; depth <= kMaxCallTreeDepth && !level.empty(); ++depth) {
    std::vector<int> next;
    for (int f : level) {
      const CallRecord* rec = records.Find(records.NameOf(f));
      if (!rec) continue;
      for (int c : rec->calleeIds)
        if (Lower(c, depth)) next.push_back(c);
    }
    level = std::move(next);
  }
}

// -1 marks an unreached id; reached_ lets Clear reset only the entries touched.
bool ShallowestDepths::Lower(int id, int depth) {
  const size_t at = static_cast<size_t>(id);
  if (at >= depths_.size()) depths_.resize(at + 1, -1);
  int& known = depths_[at];
  if (known == -1) reached_.push_back(id);
  else if (known <= depth) return false;
  known = depth;
  return true;
}

int ShallowestDepths::Of(int id) const {
  return static_cast<size_t>(id) < depths_.size() ? depths_[static_cast<size_t>(id)] : -1;
}

// Marker lines give no name. Example: "\t|\t|--foo\n" loses its newline, tabs, bars and "--" and
// gives "foo".
std::optional<std::string> TreeFunctionList::NameOfLine(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (MbContains(text, kTreeIndentOver)) return std::nullopt;
  // A piece found nowhere in the bytes leaves the name as it is.
  auto removeAll = [](std::string s, std::string_view piece) {
    return s.find(piece) == std::string::npos ? s : MbRemoveAll(s, piece);
  };
  return removeAll(removeAll(removeAll(removeAll(std::string(text), "\t"), "|"), kTreeNoRecord), "--");
}

// The names come in id order from MakeNodes, so nameOf_ is indexed by function id; equal names
// share one number.
void TreeFunctionList::NameLines(std::vector<std::optional<std::string>>& names) {
  for (std::optional<std::string>& name : names) {
    if (!name) {
      nameOf_.push_back(-1);
      continue;
    }
    auto [it, added] = numbers_.try_emplace(std::move(*name), static_cast<int>(names_.size()));
    if (added) names_.push_back(&it->first);
    nameOf_.push_back(it->second);
  }
  listed_.resize(names_.size(), false);
  functions_.reserve(names_.size());
}

// Each name is listed once, at its first noting; ids whose line held no name are skipped.
void TreeFunctionList::Merge(const std::vector<Noted>& later) {
  for (const Noted& f : later) {
    const int n = nameOf_[static_cast<size_t>(f.id)];
    if (n < 0 || listed_[static_cast<size_t>(n)]) continue;
    listed_[static_cast<size_t>(n)] = true;
    functions_.push_back({*names_[static_cast<size_t>(n)], f.rootLine});
  }
}

CallTreeRun::CallTreeRun(std::string recordFolder, CallTreeLimits limits)
    : records(std::move(recordFolder)), budget(limits, records, RunRoots::kEveryRecord) {
  records.Preload();
  MakeNodes();
}

const TreeNode& CallTreeRun::Node(int id) {
  // Ids numbered after the last MakeNodes, such as a root first named in WriteCallTree, get their
  // nodes here.
  if (static_cast<size_t>(id) >= nodes_.size()) MakeNodes();  // numbered since
  return nodes_[static_cast<size_t>(id)];
}

// The nodes of the functions numbered since the last call and the names of
// their lines, at once.
void CallTreeRun::MakeNodes() {
  const size_t from = nodes_.size();
  nodes_.resize(records.IdCount());
  std::vector<std::optional<std::string>> lineNames(nodes_.size() - from);
  // Runs of 64 ids go to the workers; each k writes only its own slots, and the names are numbered
  // after all return.
  ForEachRunInParallel(lineNames.size(), 64, [&](size_t k) {
    const std::string& name = records.NameOf(static_cast<int>(from + k));
    nodes_[from + k] = MakeNode(name, records.Find(name));
    lineNames[k] = TreeFunctionList::NameOfLine(nodes_[from + k].text);
    return true;
  });
  textFunctions.NameLines(lineNames);
}

// Example: depth 2, "foo" without a record gives "\t|\t|--foo", then kTreeNoRecord and a newline.
std::string CallTreeTextLine(int depth, const std::string& name, bool hasRecord) {
  std::string line;
  AppendTextIndent(line, depth);
  line += "--" + name;
  if (!hasRecord) line += kTreeNoRecord;
  return line + "\n";
}

std::string CallTreeIndent(int depth) {
  std::string p;
  AppendPageIndent(p, depth);
  return p;
}

// The text file stays open only when the ram file opens too, so the two are written together; the
// page is closed here though not opened.
void WriteCallTree(std::string name, RootTree& tree) {
  LogGroup lines;  // one line per kind for the root's tree
  const std::string dir = g_callTreeDirPath;
  tree.budget.BeginRoot(name);
  // Files that cannot be opened stay closed; the drawer skips what they miss.
  if (tree.text.Open(JoinPath(dir, "call_tree.txt"), TextFile::Mode::Append) &&
      !tree.ram.Open(JoinPath(dir, "call_tree_ram.txt"), TextFile::Mode::Append))
    tree.text.Close();
  g_callTreeTrace1 = TreeDrawer::kTraceStart;
  g_callTreeTrace2 = TreeDrawer::kTraceStart;
  const int id = tree.run.records.Id(name);
  // The drawing starts at g_callTreeDepth, not at 0.
  TreeDrawer(tree).Draw(id, g_callTreeDepth);
  tree.budget.EndRoot();
  tree.text.Close();
  tree.ram.Close();
  tree.page.Close();
}

}  // namespace vandrel
