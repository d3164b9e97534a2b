#pragma once
// The compiled expressions of a package's records, each compiled once: Update() compiles again
// only the records that are new or whose expression changed since the last call, so trying a
// message at every keystroke costs searching, not compiling. An expression that is a few fixed
// texts keeps only those (packed, see record_forms.h), which the package's matcher searches for
// all records at once; the others keep their engine.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/analysed_record.h"
#include "platform/regexpr/literal_forms.h"

class RegExpr;

namespace gp::analysis {

class PackageMatcher;

class ExpressionSet {
 public:
  // An engine with the default settings, as the expression field's check makes it, with these
  // word characters (the code page's letters added: WithCodePageLetters).
  explicit ExpressionSet(std::string wordChars);
  ~ExpressionSet();
  ExpressionSet(const ExpressionSet&) = delete;
  ExpressionSet& operator=(const ExpressionSet&) = delete;

  // New word characters (another code page): every expression is compiled again at the next
  // Update. So is every one when the active code page has changed since.
  void SetWordChars(std::string wordChars);
  const std::string& WordChars() const { return wordChars_; }

  // The records, in list order; entry i belongs to records[i] from now on.
  void Update(const std::vector<Record>& records);

  struct Entry {
    const void* key = nullptr;
    std::string name;
    std::string proto;
    std::string expression;
    // The fixed texts the expression matches, packed; empty when the engine must run.
    std::string forms;
    // Set when the expression compiles and is not fixed texts.
    std::shared_ptr<RegExpr> engine;
    // When the expression does not compile: the engine's message.
    std::string error;
    bool Compiles() const { return engine != nullptr || !forms.empty(); }
  };
  int Size() const { return static_cast<int>(entries_.size()); }
  const Entry& At(int i) const { return entries_[static_cast<size_t>(i)]; }
  // The engine of entry i for a search (searching changes its match state); null when the
  // expression does not compile or is fixed texts.
  RegExpr* Engine(int i) { return entries_[static_cast<size_t>(i)].engine.get(); }

  // What the forms are matched with.
  const regexpr::MatchTables& Tables() const { return tables_; }
  // The one matcher for all entries, made again after an Update that changed them.
  PackageMatcher& Matcher();

  // The step budget of every engine's search (RegExpr::SetStepBudget); the engine's default
  // unless set.
  void SetStepBudget(uint64_t steps);

  // How many expressions were compiled since the set was made.
  uint64_t Compilations() const { return compilations_; }

 private:
  Entry Compiled(const Record& record);
  bool UpdateInPlace(const std::vector<Record>& records);

  std::string wordChars_;
  int codePage_ = 0;  // the one the entries were compiled with
  regexpr::MatchTables tables_;
  std::vector<Entry> entries_;
  std::unique_ptr<PackageMatcher> matcher_;  // null when outdated
  uint64_t compilations_ = 0;
  uint64_t stepBudget_;
};

}  // namespace gp::analysis
