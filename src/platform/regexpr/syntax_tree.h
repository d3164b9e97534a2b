#pragma once

// An expression as the parser reads it: a tree of nodes, which the emitter turns into the program
// and the start analysis reads for where a match can begin.

#include <vector>

namespace gp::regexpr {

enum class NodeKind {
  kEmpty,
  kChar,
  kAny,
  kSet,
  kAssert,
  kGroup,
  kAlt,
  kConcat,
  kRepeat,
  kBackref
};

struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  NodeKind kind;
  int a = 0;  // char byte / set index / assert op / group number (0: none) / backref group
  bool fold = false;
  bool greedy = true;
  int min = 0, max = 0;
  std::vector<int> kids;
};

// The modifiers in force where a node stands.
struct Flags {
  bool i, r, s, g, m, x;
};

struct SyntaxTree {
  std::vector<Node> nodes;
  int root = 0;
};

}  // namespace gp::regexpr
