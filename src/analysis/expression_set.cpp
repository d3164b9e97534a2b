#include "analysis/expression_set.h"

#include "platform/regexpr/reg_expr.h"

namespace gp::analysis {

ExpressionSet::ExpressionSet(std::string wordChars) : wordChars_(std::move(wordChars)) {}

ExpressionSet::~ExpressionSet() = default;

void ExpressionSet::SetWordChars(std::string wordChars) {
  if (wordChars == wordChars_) return;
  wordChars_ = std::move(wordChars);
  entries_.clear();
}

void ExpressionSet::Update(const std::vector<Record>& records) {
  std::unordered_map<const void*, size_t> previous;
  previous.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key != nullptr) previous.emplace(entries_[i].key, i);

  std::vector<Entry> next;
  next.reserve(records.size());
  for (const Record& record : records) {
    auto found = record.key != nullptr ? previous.find(record.key) : previous.end();
    if (found != previous.end() && entries_[found->second].expression == record.expression) {
      Entry entry = std::move(entries_[found->second]);
      previous.erase(found);  // a key listed twice gets an entry of its own the second time
      entry.name = record.name;
      entry.proto = record.proto;
      next.push_back(std::move(entry));
    } else {
      next.push_back(Compiled(record));
    }
  }
  entries_ = std::move(next);
}

ExpressionSet::Entry ExpressionSet::Compiled(const Record& record) {
  Entry entry;
  entry.key = record.key;
  entry.name = record.name;
  entry.proto = record.proto;
  entry.expression = record.expression;
  auto engine = std::make_shared<RegExpr>();
  engine->WordChars = wordChars_;
  engine->SetExpression(record.expression);
  ++compilations_;
  try {
    engine->Compile();
    entry.engine = std::move(engine);
  } catch (const ERegExpr& e) {
    entry.error = e.what();
  }
  return entry;
}

}  // namespace gp::analysis
