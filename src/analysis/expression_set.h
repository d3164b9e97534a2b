#pragma once
// The compiled expressions of a package's records, each compiled once: Update() compiles again
// only the records that are new or whose expression changed since the last call, so trying a
// message at every keystroke costs searching, not compiling.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/analysed_record.h"

class RegExpr;

namespace gp::analysis {

class ExpressionSet {
 public:
  // An engine with the default settings, as the expression field's check makes it, with these
  // word characters (the code page's letters added: WithCodePageLetters).
  explicit ExpressionSet(std::string wordChars);
  ~ExpressionSet();
  ExpressionSet(const ExpressionSet&) = delete;
  ExpressionSet& operator=(const ExpressionSet&) = delete;

  // New word characters (another code page): every expression is compiled again at the next
  // Update.
  void SetWordChars(std::string wordChars);
  const std::string& WordChars() const { return wordChars_; }

  // The records, in list order; entry i belongs to records[i] from now on.
  void Update(const std::vector<Record>& records);

  struct Entry {
    const void* key = nullptr;
    std::string name;
    std::string proto;
    std::string expression;
    // Null when the expression does not compile; error then holds the engine's message.
    std::shared_ptr<RegExpr> engine;
    std::string error;
  };
  int Size() const { return static_cast<int>(entries_.size()); }
  const Entry& At(int i) const { return entries_[static_cast<size_t>(i)]; }
  // The engine of entry i for a search (searching changes its match state); null when none.
  RegExpr* Engine(int i) { return entries_[static_cast<size_t>(i)].engine.get(); }

  // How many expressions were compiled since the set was made.
  uint64_t Compilations() const { return compilations_; }

 private:
  Entry Compiled(const Record& record);

  std::string wordChars_;
  std::vector<Entry> entries_;
  uint64_t compilations_ = 0;
};

}  // namespace gp::analysis
