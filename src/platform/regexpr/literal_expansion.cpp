#include "platform/regexpr/literal_expansion.h"

#include <algorithm>
#include <optional>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/case_classes.h"

namespace gp::regexpr {
namespace {

// A class wider than this is searched by the engine: each member would be a form of its own.
constexpr int kMaxClassMembers = 8;

using Forms = std::vector<LiteralForm>;

// Each of a followed by each of b, in that order (the order backtracking tries them).
std::optional<Forms> Product(const Forms& a, const Forms& b) {
  if (a.size() * b.size() > kMaxForms) return std::nullopt;
  Forms out;
  out.reserve(a.size() * b.size());
  for (const LiteralForm& x : a)
    for (const LiteralForm& y : b) {
      if (x.bytes.size() + y.bytes.size() > kMaxFormLength) return std::nullopt;
      LiteralForm f = x;
      if (!y.caseless.empty() || !f.caseless.empty()) {
        f.caseless.resize(x.bytes.size(), '\0');
        std::string tail = y.caseless;
        tail.resize(y.bytes.size(), '\0');
        f.caseless += tail;
      }
      for (LiteralForm::Condition c : y.conditions)
        f.conditions.push_back({c.offset + static_cast<int>(x.bytes.size()), c.anchor});
      f.bytes += y.bytes;
      out.push_back(std::move(f));
    }
  return out;
}

std::optional<Forms> Append(Forms a, const Forms& b) {
  if (a.size() + b.size() > kMaxForms) return std::nullopt;
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

LiteralForm Byte(uint8_t b, bool caseless) {
  LiteralForm f;
  f.bytes.push_back(static_cast<char>(b));
  if (caseless) f.caseless = "\x01";
  return f;
}

class Expansion {
 public:
  Expansion(const std::vector<Node>& nodes, const RegExpr::Program& prog)
      : nodes_(nodes), prog_(prog) {}

  std::optional<Forms> Of(int id) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kEmpty:
        return Forms{LiteralForm{}};
      case NodeKind::kChar: {
        const auto c = static_cast<uint8_t>(n.a);
        if (n.fold && prog_.caseless[c]) return Forms{Byte(prog_.fold[c], true)};
        return Forms{Byte(c, false)};
      }
      case NodeKind::kSet:
        return OfSet(prog_.sets[n.a]);
      case NodeKind::kAssert: {
        const std::optional<Anchor> anchor = AnchorOf(static_cast<Op>(n.a));
        if (!anchor) return std::nullopt;
        LiteralForm f;
        f.conditions.push_back({0, *anchor});
        return Forms{f};
      }
      case NodeKind::kGroup:
        return Of(n.kids[0]);
      case NodeKind::kAlt: {
        Forms out;
        for (int k : n.kids) {
          std::optional<Forms> kid = Of(k);
          if (!kid) return std::nullopt;
          std::optional<Forms> joined = Append(std::move(out), *kid);
          if (!joined) return std::nullopt;
          out = std::move(*joined);
        }
        return out;
      }
      case NodeKind::kConcat: {
        Forms out{LiteralForm{}};
        for (int k : n.kids) {
          std::optional<Forms> kid = Of(k);
          if (!kid) return std::nullopt;
          std::optional<Forms> joined = Product(out, *kid);
          if (!joined) return std::nullopt;
          out = std::move(*joined);
        }
        return out;
      }
      case NodeKind::kRepeat:
        return OfRepeat(n);
      case NodeKind::kAny:
      case NodeKind::kBackref:
        return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  // A class that is one case class is one caseless byte; a few other bytes are a form each (at
  // one position only one of them can be there, so their order does not matter).
  std::optional<Forms> OfSet(const ByteSet& set) const {
    const int count = set.Count();
    if (count == 0 || count > kMaxClassMembers) return std::nullopt;
    int first = 0;
    while (!set[static_cast<uint8_t>(first)]) ++first;
    const uint8_t canonical = prog_.fold[first];
    ByteSet caseClass;
    for (int b = 0; b < 256; ++b)
      if (prog_.fold[b] == canonical) caseClass.Add(static_cast<uint8_t>(b));
    if (count > 1 && caseClass == set) return Forms{Byte(canonical, true)};
    Forms out;
    for (int b = 0; b < 256; ++b)
      if (set[static_cast<uint8_t>(b)]) out.push_back(Byte(static_cast<uint8_t>(b), false));
    return out;
  }

  // Backtracking tries another turn of the body before leaving a greedy repeat, and leaving
  // first in a lazy one: with `done` turns taken, the forms of the rest are those.
  std::optional<Forms> OfRepeat(const Node& n) const {
    if (n.max == kInfinite || static_cast<size_t>(n.min) > kMaxFormLength) return std::nullopt;
    std::optional<Forms> body = Of(n.kids[0]);
    if (!body) return std::nullopt;
    // A body that can be empty meets the engine's rule for empty turns; leave it to the engine.
    if (n.max > 1)
      for (const LiteralForm& f : *body)
        if (f.bytes.empty()) return std::nullopt;
    return Turns(n, *body, 0);
  }

  std::optional<Forms> Turns(const Node& n, const Forms& body, int done) const {
    Forms leave;
    if (done >= n.min) leave.push_back(LiteralForm{});
    if (done == n.max) return leave;
    if (static_cast<size_t>(done) > kMaxFormLength) return std::nullopt;
    std::optional<Forms> rest = Turns(n, body, done + 1);
    if (!rest) return std::nullopt;
    std::optional<Forms> more = Product(body, *rest);
    if (!more) return std::nullopt;
    return n.greedy ? Append(std::move(*more), leave) : Append(std::move(leave), *more);
  }

  const std::vector<Node>& nodes_;
  const RegExpr::Program& prog_;
};

bool SameForm(const LiteralForm& a, const LiteralForm& b) {
  if (a.bytes != b.bytes || a.caseless != b.caseless || a.conditions.size() != b.conditions.size())
    return false;
  for (size_t k = 0; k < a.conditions.size(); ++k)
    if (a.conditions[k].offset != b.conditions[k].offset ||
        a.conditions[k].anchor != b.conditions[k].anchor)
      return false;
  return true;
}

}  // namespace

std::vector<LiteralForm> ExpandLiteralForms(const SyntaxTree& tree, const RegExpr::Program& prog) {
  std::optional<Forms> forms = Expansion(tree.nodes, prog).Of(tree.root);
  if (!forms) return {};
  Forms out;
  for (LiteralForm& f : *forms) {
    if (f.bytes.empty()) return {};  // the engine's empty match has rules of its own
    if (f.caseless.find('\x01') == std::string::npos) f.caseless.clear();
    bool seen = false;
    for (const LiteralForm& kept : out) seen = seen || SameForm(kept, f);
    if (!seen) out.push_back(std::move(f));
  }
  return out;
}

MatchTables MatchTablesFor(std::string_view wordChars) {
  MatchTables tables;
  tables.fold = CaseClassesOf(ActiveCodePage()).fold;
  for (char c : wordChars) tables.word[static_cast<uint8_t>(c)] = true;
  return tables;
}

}  // namespace gp::regexpr
