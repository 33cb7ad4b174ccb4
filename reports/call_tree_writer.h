// Call trees drawn from the final per-function records (FunctionList4).
//
// The whole-program tree appends to three files of g_callTreeDirPath, d being
// g_callTreeDepth and N the function:
//   call_tree.txt      d x "\t|" "--" N ["[non]"] "\n"        "*IndentOver\n" past depth 25
//   call_tree_ram.txt  the same line, then per variable read / written
//                      15 TABs "R\t" entry "\n" / 15 TABs "W\t" entry "\n"
//   call_tree.html     "<font size='2'>" (d+1) x "　　　|" "--" "</font>" then
//                      "<A href= ..\N.html target='view'>N</A><BR>\n"  or
//                      "<font size='2'>N[non]</font><BR>\n"
//
// No visited set is kept, so a function reached on several paths is drawn on
// each. A budget of tree lines (the variable lines of call_tree_ram.txt count
// as well) bounds dense programs. Once a root's tree has spent its share, it
// goes on in compact form: a function that this tree has already expanded
// gets its node line alone (no variable lines, no subtree), unless it now
// stands at its shallowest depth below the root and was not expanded there
// yet. Once the whole run has spent its share, the compact form holds for the
// rest of the run and for what every tree of the run has expanded, the
// shallowest depth being that below any root of the program. So every
// function within the depth limit still appears, and after the budget each
// function is expanded at most twice: what follows the budget is bounded by
// the size of the program (node lines by its call entries, variable lines by
// its entries).
#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text_file.h"

namespace vandrel {

inline constexpr int kMaxCallTreeDepth = 25;

// What the tree writers and the report read of one record, read once.
struct CallRecord {
  bool readable = false;
  bool root = false;  // "[コール元]" is followed by "NONE_CALLER", an empty line or the end
  std::vector<std::string> reads;   // entries of "[参照変数]" sections before "[書込み変数]"
  std::vector<std::string> writes;  // entries of "[書込み変数]"
  std::vector<std::string> calls;   // entries of "[コール関数]" up to its end
  std::vector<std::string> callees; // the callee name of each call entry
  std::vector<int> calleeIds;       // the number of each callee (CallRecordCache::Id)
  bool hasAccessSection = false;    // "[変数アクセス情報]" found
  std::vector<std::string> accesses;
  bool accessesEndAtFileEnd = false;  // the access entries ran to the end of the file
};

// The records of one folder, each read at its first use. Names are looked
// up exactly as the folder lists them; only plain files are records.
class CallRecordCache {
 public:
  explicit CallRecordCache(std::string folder);
  const std::string& Folder() const { return folder_; }
  // Nullptr when the folder holds no record of that name. Once Preload has
  // read every record, any thread may look them up at once.
  const CallRecord* Find(const std::string& name);
  // Reads every record, on the work threads, and numbers their names and
  // callees.
  void Preload();
  const std::unordered_set<std::string>& Names() const { return names_; }
  // The names in the order of the folder's scan, and whether the scan found
  // any entry at all.
  const std::vector<std::string>& ScanOrder() const { return scanOrder_; }
  bool Found() const { return found_; }
  // The number of a function name, from 0 on, given at its first use: a
  // record's callees are numbered as it is read. So once Preload has run,
  // every name that a tree of these records draws has its number, and any
  // thread may look them up at once.
  int Id(const std::string& name);
  const std::string& NameOf(int id) const { return *byId_[static_cast<size_t>(id)]; }
  size_t IdCount() const { return byId_.size(); }

 private:
  void Number(CallRecord& record);
  std::string folder_;
  std::unordered_set<std::string> names_;
  std::vector<std::string> scanOrder_;
  bool found_ = false;
  std::unordered_map<std::string, std::unique_ptr<CallRecord>> records_;
  std::unordered_map<std::string, int> ids_;
  std::vector<const std::string*> byId_;  // the keys of ids_
};

struct CallTreeLimits {
  long linesPerRoot;
  long linesPerRun;
};
// Far above the trees of small programs (the sample draws a dozen lines).
inline constexpr CallTreeLimits kCallTreeLimits{50000, 500000};
// The budget of the report step's whole-program tree and of the two commands
// that draw from the records: the chosen-function tree (one root) and the
// variable command's tree (the whole-program tree again, a run's share).
inline CallTreeLimits g_callTreeLimits = kCallTreeLimits;

// The shallowest depth of each function (by its number, CallRecordCache::Id)
// below a set of roots, down to the depth limit, as a breadth-first walk of
// the records gives it.
class ShallowestDepths {
 public:
  void Clear();
  bool Empty() const { return reached_.empty(); }
  // Adds roots: the depths below them that are shallower than those known.
  void Reach(const std::vector<int>& roots, CallRecordCache& records);
  // -1 when no root reaches function `id` within the depth limit.
  int Of(int id) const;

 private:
  bool Lower(int id, int depth);
  std::vector<int> depths_;   // by function, -1 where none
  std::vector<int> reached_;  // the functions with a depth
};

// The roots below which the compact form of a run takes a function's
// shallowest depth: those drawn so far, or every root of the records as well
// (so that the depths do not change while the run goes on).
enum class RunRoots { kDrawn, kEveryRecord };

// Counts tree lines and decides which functions are expanded; once the
// budget is spent, the compact form. One analysis log entry marks where the
// compact form began, for a root or for the rest of the run.
class CallTreeBudget {
 public:
  CallTreeBudget(CallTreeLimits limits, CallRecordCache& records, RunRoots runRoots = RunRoots::kDrawn)
      : limits_(limits), records_(records), runRoots_(runRoots) {}
  // A budget for one root drawn ahead of the roots before it: the run's
  // share counts as unspent. CanAdopt tells at the root's commit whether it
  // was (else the root is drawn again, in order); Adopt takes the root in.
  // The roots drawn ahead together stop (Stopped) once their lines and the
  // run's would spend its share: such roots are drawn in order anyway, and
  // so what is drawn ahead stays within the run's share. They take their
  // lines from the share in blocks (a 4096th of it), so that the roots drawn
  // at once seldom meet on its count, and give back at EndRoot what they
  // took and did not draw.
  CallTreeBudget AheadOfRun();
  CallTreeBudget(const CallTreeBudget& other);
  ~CallTreeBudget();
  bool CanAdopt(const CallTreeBudget& ahead) const;
  void Adopt(const CallTreeBudget& ahead);
  bool Stopped() const { return stopped_; }
  // True once the run's share is spent: roots are then drawn in order only
  // (any thread may ask).
  bool RunShareSpent() const { return runSpent_.load(); }
  void BeginRoot(const std::string& root);
  void EndRoot();
  void CountLine();
  // True when the function numbered `id` (CallRecordCache::Id), drawn at
  // `depth`, is to be expanded, its variable lines and callees drawn below
  // its node line (and notes it).
  bool Expand(int id, int depth);
  bool Expand(const std::string& name, int depth) { return Expand(records_.Id(name), depth); }
  bool Compact() const { return compact_; }
  long RootLines() const { return rootLines_; }
  long RunLines() const { return runLines_; }

 private:
  int Shallowest(int id);

  CallTreeLimits limits_;
  CallRecordCache& records_;
  RunRoots runRoots_;
  std::string root_;
  long rootLines_ = 0;
  long runLines_ = 0;
  bool compact_ = false;     // for the rest of this root's tree
  bool runCompact_ = false;  // for the rest of the run
  // For the threads that draw ahead: runCompact_, runLines_, and the lines
  // of the roots drawn ahead and not yet committed.
  std::atomic<bool> runSpent_{false};
  std::atomic<long> runLinesSeen_{0};
  std::atomic<long> linesAhead_{0};
  CallTreeBudget* shared_ = nullptr;  // of a budget drawn ahead: the run's
  long linesTaken_ = 0;               // of a budget drawn ahead: its part of shared_->linesAhead_
  bool stopped_ = false;
  // The expansions of the root being drawn, in order; what a root drawn
  // ahead hands to the run's budget at its commit.
  struct Expansion {
    int id, depth;
  };
  std::vector<Expansion> rootExpansions_;
  // Shallowest depth of each function's expansions by its number, in this
  // root's tree (found once its own share is spent, when its compact form
  // asks) and in the run (of every budget but one drawn ahead).
  using Marks = std::vector<int>;
  static constexpr int kNotExpanded = std::numeric_limits<int>::max();
  static int MarkOf(const Marks& marks, int id);
  static void Lower(Marks& marks, int id, int depth);
  Marks rootMarks_, runMarks_;
  ShallowestDepths rootDepths_;  // below this root, found when needed
  ShallowestDepths runDepths_;   // below the run's roots, found when needed
  std::vector<int> rootsToReach_;  // roots not yet in runDepths_
};

// The functions of call_tree.txt in the order of their first lines there, as
// a reading of the finished file gives them: the name is the line without its
// TABs and "|", then without "[non]" and "--"; "*IndentOver" lines are left
// out. Noted while the lines are written, so the file is not read back: a
// root's tree notes the first line of each function it draws, and the list
// takes them in at the root's commit.
class TreeFunctionList {
 public:
  struct Function {
    std::string name;
    bool rootLine;  // its first line holds no TAB followed by "|"
  };
  // The first line of a function in one root's tree.
  struct Noted {
    int id;         // of the function drawn (CallRecordCache::Id)
    bool rootLine;  // as in Function
  };
  // The name that a reading takes from a line of call_tree.txt past its
  // indent; none from a "*IndentOver" line.
  static std::optional<std::string> NameOfLine(std::string_view text);
  // Takes the names of the lines of the next functions, by their numbers.
  void NameLines(std::vector<std::optional<std::string>>& names);
  const std::vector<Function>& Functions() const { return functions_; }
  // Adds the functions of a root's tree drawn after the lines listed, in
  // the order noted, as a reading of its lines would.
  void Merge(const std::vector<Noted>& later);

 private:
  // The number of the name that the lines of each function give, -1 for none.
  std::vector<int> nameOf_;
  std::unordered_map<std::string, int> numbers_;
  std::vector<const std::string*> names_;  // the keys of numbers_ by number
  std::vector<bool> listed_;               // by number
  std::vector<Function> functions_;
};

// Line forms shared by the call-tree writers.
std::string CallTreeTextLine(int depth, const std::string& name, bool hasRecord);
std::string CallTreeIndent(int depth);  // depth + 1 groups "　　　|"

// A function as the trees draw it: its lines past their indents, the same
// at every depth and in every tree.
struct TreeNode {
  const CallRecord* rec = nullptr;     // none: its lines say "[non]"
  std::string text;                    // "--" N ["[non]"] "\n"
  std::string page;                    // "--</font>" and the rest of its page line
  std::vector<std::string> variables;  // its variable lines of call_tree_ram.txt
};

// The whole-program tree of one report step: the record cache (preloaded),
// the budget and the nodes last for all its roots.
class CallTreeRun {
 public:
  explicit CallTreeRun(std::string recordFolder, CallTreeLimits limits = kCallTreeLimits);
  CallRecordCache records;
  CallTreeBudget budget;
  TreeFunctionList textFunctions;  // of the lines written to call_tree.txt
  // The node of the function numbered `id` (CallRecordCache::Id). Those of
  // the preloaded records are made at once, so that any thread may ask;
  // a name numbered since gets its node at its first use (one thread).
  const TreeNode& Node(int id);

 private:
  void MakeNodes();
  std::vector<TreeNode> nodes_;
};

// One root's tree as it is drawn: the two text files are open while it is
// drawn, its page lines go to `page` (when open), and the functions of its
// text lines are noted.
struct RootTree {
  RootTree(CallTreeRun& r, CallTreeBudget& b) : run(r), budget(b) {}
  CallTreeRun& run;
  CallTreeBudget& budget;
  TextFile text, ram, page;
  std::vector<TreeFunctionList::Noted> textFunctions;
};

// Draws the tree of one root from depth g_callTreeDepth (0), appending to
// call_tree.txt and call_tree_ram.txt in g_callTreeDirPath and to the page
// the caller opened. g_callTreeDepth is as it was when the call returns.
void WriteCallTree(std::string name, RootTree& tree);

}  // namespace vandrel
