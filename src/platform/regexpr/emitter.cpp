/*
 * Walks the syntax tree from its root and appends instructions to prog.code, while runs of plain
 * text go to prog.literals and single-character bodies of repeats become sets of the program.
 * Branch targets are indexes into prog.code, so a forward branch is pushed without its target and
 * patched once the code it jumps over has been emitted. prog.fold and prog.caseless have to be
 * filled beforehand, since they decide which bytes are compared through their case class.
 */
#include "platform/regexpr/emitter.h"

#include <string>
#include <vector>

namespace gp::regexpr {
namespace {

class Emitter {
 public:
  Emitter(const std::vector<Node>& nodes, RegExpr::Program& prog)
      : nodes_(nodes), prog_(prog), caseless_(prog.caseless) {}

  void Emit(int id) {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kEmpty:
        break;
      case NodeKind::kChar:
        EmitChar(n);
        break;
      case NodeKind::kAny:
        Push({Op::kAny});
        break;
      case NodeKind::kSet:
        Push({Op::kSet, true, n.a});
        break;
      case NodeKind::kAssert:
        Push({static_cast<Op>(n.a)});
        break;
      case NodeKind::kBackref:
        // A backreference has no greediness, so the greedy field carries the fold flag, and the
        // matcher reads it that way.
        Push({Op::kBackref, n.fold, n.a});
        break;
      case NodeKind::kGroup:
        Push({Op::kOpen, true, n.a});
        Emit(n.kids[0]);
        Push({Op::kClose, true, n.a});
        break;
      case NodeKind::kConcat:
        EmitConcat(n);
        break;
      case NodeKind::kAlt: {
        std::vector<int> jumps;
        for (size_t k = 0; k < n.kids.size(); ++k) {
          int split = -1;
          // Each branch but the last starts with a split and ends with a jump. "a|b|c" becomes 0
          // split(1,3), 1 a, 2 jmp 7, 3 split(4,6), 4 b, 5 jmp 7, 6 c. The matcher tries target a
          // first, which keeps the branches in written order.
          if (k + 1 < n.kids.size()) split = Push({Op::kSplit});
          if (split >= 0) code()[split].a = Here();
          Emit(n.kids[k]);
          if (k + 1 < n.kids.size()) {
            jumps.push_back(Push({Op::kJmp}));
            code()[split].b = Here();
          }
        }
        for (int j : jumps) code()[j].a = Here();
        break;
      }
      case NodeKind::kRepeat:
        EmitRepeat(n);
        break;
    }
  }

 private:
  // Pushing may move the vector, so instructions are patched by index and no reference to one is
  // held across a Push or Emit.
  std::vector<Inst>& code() { return prog_.code; }
  int Here() const { return static_cast<int>(prog_.code.size()); }
  int Push(Inst i) {
    prog_.code.push_back(i);
    return Here() - 1;
  }

  uint8_t Canon(uint8_t c) const { return prog_.fold[c]; }
  // The byte has another case in the page.
  bool FoldMatters(uint8_t c) const { return caseless_[c]; }

  void EmitChar(const Node& n) {
    uint8_t c = static_cast<uint8_t>(n.a);
    if (n.fold && FoldMatters(c))
      Push({Op::kCharFold, true, Canon(c)});
    else
      Push({Op::kChar, true, c});
  }

  // Runs of plain characters become one string comparison.
  void EmitConcat(const Node& n) {
    size_t k = 0;
    while (k < n.kids.size()) {
      const Node& kid = nodes_[n.kids[k]];
      if (kid.kind != NodeKind::kChar) {
        Emit(n.kids[k++]);
        continue;
      }
      // A run ends where the kind of comparison changes. Under i, ":-D" gives an exact string for
      // ":-" and a folded character for "D", because the punctuation has no other case.
      bool fold = kid.fold && FoldMatters(static_cast<uint8_t>(kid.a));
      size_t end = k;
      std::string run;
      while (end < n.kids.size() && nodes_[n.kids[end]].kind == NodeKind::kChar) {
        const Node& ch = nodes_[n.kids[end]];
        uint8_t c = static_cast<uint8_t>(ch.a);
        bool f = ch.fold && FoldMatters(c);
        if (f != fold) break;
        run.push_back(static_cast<char>(fold ? Canon(c) : c));
        ++end;
      }
      // A lone character goes through EmitChar and takes no room in prog.literals.
      if (run.size() == 1) {
        Emit(n.kids[k]);
      } else {
        int offset = static_cast<int>(prog_.literals.size());
        prog_.literals += run;
        Push({fold ? Op::kStrFold : Op::kStr, true, offset, static_cast<int>(run.size())});
      }
      k = end;
    }
  }

  // The set a single-character node matches, or false when the node is not one.
  bool SingleCharSet(const Node& n, int& setIndex) {
    ByteSet set{};
    switch (n.kind) {
      case NodeKind::kSet:
        setIndex = n.a;
        return true;
      case NodeKind::kAny:
        set.Fill();
        break;
      case NodeKind::kChar: {
        uint8_t c = static_cast<uint8_t>(n.a);
        set.Add(c);
        // Adds every byte with the same canonical byte, so the set needs no folding when it is
        // matched.
        if (n.fold && caseless_[c])
          for (int b = 0; b < 256; ++b)
            if (prog_.fold[b] == prog_.fold[c]) set.Add(static_cast<uint8_t>(b));
        break;
      }
      default:
        return false;
    }
    setIndex = prog_.InternSet(set);
    return true;
  }

  void EmitRepeat(const Node& n) {
    const Node& body = nodes_[n.kids[0]];
    int setIndex;
    // A one-byte body needs no loop: one instruction scans the whole run, and the matcher keeps a
    // single stack entry for it instead of one per turn. A group around the byte does not qualify,
    // as it has to record its start and end.
    if (SingleCharSet(body, setIndex)) {
      Inst i{Op::kRepeatSet, n.greedy, setIndex, n.min, n.max};
      Push(i);
      return;
    }
    if (n.min == 0 && n.max == 1) {
      // x? as a plain choice; the body cannot loop, so no counter is needed.
      int split = Push({Op::kSplit});
      // Target a is tried first and b after a failure, so greedy puts the body in a and lazy puts
      // the way past it there.
      if (n.greedy) {
        code()[split].a = Here();
        Emit(n.kids[0]);
        code()[split].b = Here();
      } else {
        int jmp = -1;
        code()[split].b = Here();
        Emit(n.kids[0]);
        jmp = Push({Op::kJmp});
        code()[split].a = Here();
        code()[jmp].a = Here();
      }
      return;
    }
    // The general loop is init, test, body mark, body, increment, with the increment jumping back
    // to the test. The loop number picks two matcher registers, the turn count and the position
    // where the last turn began. Init resets the count, so an inner loop starts afresh on each
    // turn of an outer one.
    int loop = prog_.loops++;
    Push({Op::kLoopInit, true, loop});
    int test = Push({Op::kLoopTest, n.greedy, loop, n.min, n.max});
    // The right side of an assignment is evaluated first, so code() is indexed only after the push
    // has grown the vector.
    code()[test].d = Push({Op::kLoopBody, true, loop});
    Emit(n.kids[0]);
    Push({Op::kLoopInc, true, loop, test});
    code()[test].e = Here();
  }

  const std::vector<Node>& nodes_;
  RegExpr::Program& prog_;
  const ByteSet& caseless_;
};

}  // namespace

void EmitProgram(const SyntaxTree& tree, RegExpr::Program& prog) {
  Emitter emitter(tree.nodes, prog);
  emitter.Emit(tree.root);
  prog.code.push_back({Op::kMatch});
}

}  // namespace gp::regexpr
