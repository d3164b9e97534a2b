/*
 * Keeps one entry per record and carries compiled work over between updates. Update first drops
 * entries compiled under another code page, then tries to refresh the list in place; only when
 * that fails does it rebuild the list, moving over entries whose key and expression still match
 * and compiling the rest. The matcher is built on demand from the entries and dropped when a
 * rebuild changes them.
 */
#include "analysis/expression_set.h"

#include "analysis/package_matcher.h"
#include "analysis/record_forms.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace gp::analysis {

ExpressionSet::ExpressionSet(std::string wordChars)
    : wordChars_(std::move(wordChars)), stepBudget_(RegExpr::kDefaultStepBudget) {}

ExpressionSet::~ExpressionSet() = default;

// Emptying the entries also makes the next Update fetch new match tables, which it does only for
// an empty set.
void ExpressionSet::SetWordChars(std::string wordChars) {
  if (wordChars == wordChars_) return;
  wordChars_ = std::move(wordChars);
  entries_.clear();
  matcher_.reset();
}

void ExpressionSet::Update(const std::vector<Record>& records) {
  // Case folding and the forms follow the page the expressions are compiled in.
  if (codePage_ != ActiveCodePage().Number()) {
    entries_.clear();
    codePage_ = ActiveCodePage().Number();
  }
  if (entries_.empty()) tables_ = regexpr::MatchTablesFor(wordChars_);
  if (UpdateInPlace(records)) return;

  std::unordered_map<const void*, size_t> previous;
  previous.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key != nullptr) previous.emplace(entries_[i].key, i);

  bool same = records.size() == entries_.size();
  std::vector<Entry> next;
  next.reserve(records.size());
  for (const Record& record : records) {
    auto found = record.key != nullptr ? previous.find(record.key) : previous.end();
    if (found != previous.end() && entries_[found->second].expression == record.expression) {
      // Position counts too: after swapping A and B nothing is compiled, but B is found at 1 while
      // next is still empty, so the matcher is dropped.
      same = same && found->second == next.size();
      // The moved-from entry must not be looked up again; erasing its key sees to that.
      Entry entry = std::move(entries_[found->second]);
      previous.erase(found);  // a key listed twice gets an entry of its own the second time
      entry.name = record.name;
      entry.proto = record.proto;
      next.push_back(std::move(entry));
    } else {
      same = false;
      next.push_back(Compiled(record));
    }
  }
  entries_ = std::move(next);
  if (!same) matcher_.reset();
}

void ExpressionSet::SetStepBudget(uint64_t steps) {
  stepBudget_ = steps;
  for (Entry& entry : entries_)
    if (entry.engine) entry.engine->SetStepBudget(steps);
}

// The common case at every keystroke: the same records in the same order with the same
// expressions; names and protocols may have changed. Nothing moves, nothing is looked up.
bool ExpressionSet::UpdateInPlace(const std::vector<Record>& records) {
  // Compares everything before writing anything, so a false result leaves the entries untouched
  // for the rebuild.
  if (records.size() != entries_.size()) return false;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].key == nullptr || records[i].key != entries_[i].key ||
        records[i].expression != entries_[i].expression)
      return false;
  for (size_t i = 0; i < records.size(); ++i) {
    entries_[i].name = records[i].name;
    entries_[i].proto = records[i].proto;
  }
  return true;
}

PackageMatcher& ExpressionSet::Matcher() {
  if (!matcher_) matcher_ = std::make_unique<PackageMatcher>(*this);
  return *matcher_;
}

// An expression that fails to compile still gets an entry, with an error but neither forms nor
// engine, so a keyed record is not tried again while its text, the word characters and the code
// page stay the same.
ExpressionSet::Entry ExpressionSet::Compiled(const Record& record) {
  Entry entry;
  entry.key = record.key;
  entry.name = record.name;
  entry.proto = record.proto;
  entry.expression = record.expression;
  auto engine = std::make_shared<RegExpr>();
  engine->SetWordChars(wordChars_);
  engine->SetExpression(record.expression);
  engine->SetStepBudget(stepBudget_);
  ++compilations_;
  try {
    engine->Compile();
    entry.forms = PackForms(engine->LiteralForms());
    if (entry.forms.empty()) entry.engine = std::move(engine);
  } catch (const ERegExpr& e) {
    entry.error = e.what();
  }
  return entry;
}

}  // namespace gp::analysis
