#pragma once
// Finds every occurrence of many keys in a text in one pass (Aho-Corasick). The text is read
// through a byte map (the case folding of the keys), so one automaton serves exact and caseless
// forms alike. Small automata are a full transition table over the bytes the keys use; large
// ones keep each state's few edges and follow failure links, so memory grows with the keys'
// total length, not with it times 256.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gp::analysis {

class LiteralAutomaton {
 public:
  // keys: distinct, none empty. map: applied to every text byte before it is matched.
  LiteralAutomaton(const std::vector<std::string>& keys, const std::array<uint8_t, 256>& map);
  LiteralAutomaton() = default;

  struct Occurrence {
    int start;
    int key;
  };
  // Every occurrence, ordered by start (ties in no particular order).
  void FindAll(std::string_view text, std::vector<Occurrence>& out) const;

  int States() const { return static_cast<int>(fail_.size()); }
  bool Dense() const { return !dense_.empty(); }

 private:
  int Step(int state, uint8_t mapped) const;
  int Child(int state, uint8_t mapped) const;  // -1 when none

  std::array<uint8_t, 256> map_{};
  std::vector<int> keyLength_;
  // Sparse form: the edges of state s are edgeByte_/edgeTarget_[edgeStart_[s] .. edgeStart_[s+1]),
  // bytes ascending; the root's are also a full table.
  std::vector<uint32_t> edgeStart_;
  std::vector<uint8_t> edgeByte_;
  std::vector<int> edgeTarget_;
  std::array<int, 256> rootNext_{};
  std::vector<int> fail_;
  std::vector<int> keyAt_;  // the key ending in this state, -1 when none
  std::vector<int> dict_;   // the nearest state down the failure links with a key, -1 when none
  // Dense form: classes_ per mapped byte, dense_[state * classCount_ + class].
  std::array<uint8_t, 256> classes_{};
  int classCount_ = 0;
  std::vector<int> dense_;
};

}  // namespace gp::analysis
