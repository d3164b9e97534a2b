/*
 * Walks the syntax tree recursively to learn facts that hold for every match, and stores them in
 * the program. The analysis reads the nodes together with the program's fold table and byte sets,
 * so both must be filled before it runs. One walk gathers possible first bytes and whether a match
 * can be empty; the others look for required byte sets, a start anchor and a literal prefix. Where
 * a node gives no firm fact, the answer falls back to the weaker claim: a full set, no required
 * set, not anchored, or a prefix that ends there.
 */
#include "platform/regexpr/start_analysis.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gp::regexpr {
namespace {

// Up to this many possible first bytes, a search looks for each with memchr.
constexpr size_t kMaxFirstBytes = RegExpr::StartScan::kMaxBytes;
constexpr size_t kMaxRequired = RegExpr::StartScan::kMaxRequired;
// A set of more bytes than this tells little about a text.
constexpr int kMaxRequiredMembers = 64;

// When nullable is true, set does not bound the first byte of a match: what follows the node, or
// nothing at all, may come first.
struct Start {
  ByteSet set{};
  bool nullable = false;  // can match without consuming a character
};

class StartAnalysis {
 public:
  StartAnalysis(const std::vector<Node>& nodes, const RegExpr::Program& prog)
      : nodes_(nodes), prog_(prog) {}

  Start Of(int id) const {
    const Node& n = nodes_[id];
    Start st;
    switch (n.kind) {
      case NodeKind::kEmpty:
      case NodeKind::kAssert:
        st.nullable = true;
        break;
      case NodeKind::kBackref:
        // Could be anything, even empty.
        st.set.Fill();
        st.nullable = true;
        break;
      case NodeKind::kChar: {
        uint8_t c = static_cast<uint8_t>(n.a);
        st.set.Add(c);
        // With fold, every byte that folds to the same value as c can start the match, not just c
        // itself.
        if (n.fold)
          for (int b = 0; b < 256; ++b)
            if (prog_.fold[b] == prog_.fold[c]) st.set.Add(static_cast<uint8_t>(b));
        break;
      }
      case NodeKind::kAny:
        st.set.Fill();
        break;
      case NodeKind::kSet:
        st.set = prog_.sets[n.a];
        break;
      case NodeKind::kGroup:
        return Of(n.kids[0]);
      case NodeKind::kAlt:
        for (int k : n.kids) {
          Start s = Of(k);
          Merge(st.set, s.set);
          st.nullable = st.nullable || s.nullable;
        }
        break;
      case NodeKind::kConcat:
        st.nullable = true;
        // Kids add their first bytes up to and including the first one that must consume
        // something. For a?b, the repeat gives {a} and is nullable, then b adds {b} and ends the
        // loop: set {a, b}, not nullable.
        for (int k : n.kids) {
          Start s = Of(k);
          Merge(st.set, s.set);
          if (!s.nullable) {
            st.nullable = false;
            break;
          }
        }
        break;
      case NodeKind::kRepeat: {
        st = Of(n.kids[0]);
        // A repeat with a minimum above 0 is nullable only if its kid is.
        if (n.min == 0) st.nullable = true;
        break;
      }
    }
    return st;
  }

  // Sets every match takes at least one byte from.
  std::vector<ByteSet> Required(int id) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kChar:
      case NodeKind::kSet:
        return {Of(id).set};
      case NodeKind::kGroup:
        return Required(n.kids[0]);
      case NodeKind::kConcat: {
        std::vector<ByteSet> all;
        // All parts of a sequence take part in a match, so the requirements of each hold together.
        for (int k : n.kids) {
          std::vector<ByteSet> kid = Required(k);
          all.insert(all.end(), kid.begin(), kid.end());
        }
        return all;
      }
      case NodeKind::kAlt: {
        // Whichever branch matches brings its own rarest set: their union is required.
        ByteSet any;
        for (int k : n.kids) {
          std::vector<ByteSet> kid = Required(k);
          // One branch without a required set lets a match avoid the others' bytes, so the whole
          // alternation requires nothing.
          if (kid.empty()) return {};
          // For ab|c, the first branch offers {a} and {b}; the tie goes to the earlier {a}, and
          // the union with {c} is {a, c}.
          any |= Rarest(kid);
        }
        return {any};
      }
      case NodeKind::kRepeat:
        if (n.min > 0) return Required(n.kids[0]);
        return {};
      default:
        return {};
    }
  }

  // sets must not be empty, and the result refers into it, so it must not outlive the vector.
  static const ByteSet& Rarest(const std::vector<ByteSet>& sets) {
    const ByteSet* best = &sets[0];
    for (const ByteSet& s : sets)
      if (s.Count() < best->Count()) best = &s;
    return *best;
  }

  // True when every match must start at the text's first character.
  bool Anchored(int id) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kAssert:
        return static_cast<Op>(n.a) == Op::kBol;
      case NodeKind::kGroup:
        return Anchored(n.kids[0]);
      case NodeKind::kAlt:
        // One branch that can start elsewhere is enough to lose the anchor.
        for (int k : n.kids)
          if (!Anchored(k)) return false;
        return true;
      case NodeKind::kConcat:
        for (int k : n.kids) {
          if (Anchored(k)) return true;
          const Node& kid = nodes_[k];
          // Only zero-width parts may stand before the anchor.
          if (kid.kind != NodeKind::kAssert) return false;
        }
        return false;
      default:
        return false;
    }
  }

  // Case-sensitive literal text every match begins with.
  void Prefix(int id, std::string& out, bool& complete) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kChar:
        // A folded character joins the prefix only if no other byte shares its fold value;
        // otherwise the text is not fixed and the prefix ends before it.
        if (n.fold) {
          uint8_t c = static_cast<uint8_t>(n.a);
          for (int b = 0; b < 256; ++b)
            if (b != c && prog_.fold[b] == prog_.fold[c]) {
              complete = false;
              return;
            }
        }
        out.push_back(static_cast<char>(n.a));
        return;
      case NodeKind::kGroup:
        Prefix(n.kids[0], out, complete);
        return;
      case NodeKind::kConcat:
        for (int k : n.kids) {
          Prefix(k, out, complete);
          // out keeps what was gathered before the stop: ab.c leaves "ab", and c must not be added
          // after the gap.
          if (!complete) return;
        }
        return;
      default:
        complete = false;
        return;
    }
  }

 private:
  static void Merge(ByteSet& into, const ByteSet& from) { into |= from; }

  const std::vector<Node>& nodes_;
  const RegExpr::Program& prog_;
};

}  // namespace

// Appends to firstBytes, prefix and required, so prog must arrive with these empty.
void AnalyseStart(const SyntaxTree& tree, RegExpr::Program& prog) {
  StartAnalysis analysis(tree.nodes, prog);
  Start st = analysis.Of(tree.root);
  prog.firstKnown = !st.nullable;
  prog.first = st.set;
  if (prog.firstKnown) {
    // Collects at most one byte beyond the limit, which is enough to show that there are too many;
    // the list is then emptied and only prog.first remains to test against.
    for (int b = 0; b < 256 && prog.firstBytes.size() <= kMaxFirstBytes; ++b)
      if (st.set[static_cast<uint8_t>(b)]) prog.firstBytes.push_back(static_cast<uint8_t>(b));
    if (prog.firstBytes.size() > kMaxFirstBytes) prog.firstBytes.clear();
  }
  prog.anchored = analysis.Anchored(tree.root);
  bool complete = true;
  analysis.Prefix(tree.root, prog.prefix, complete);

  // The rarest sets first; the first-byte set is found by the start search anyway.
  std::vector<ByteSet> required = analysis.Required(tree.root);
  // Stable, so sets of equal size keep their order in the expression.
  std::stable_sort(required.begin(), required.end(),
                   [](const ByteSet& a, const ByteSet& b) { return a.Count() < b.Count(); });
  for (const ByteSet& set : required) {
    if (prog.required.size() == kMaxRequired) break;
    if (set.Count() > kMaxRequiredMembers || (prog.firstKnown && set == prog.first)) continue;
    if (std::find(prog.required.begin(), prog.required.end(), set) == prog.required.end())
      prog.required.push_back(set);
  }
}

}  // namespace gp::regexpr
