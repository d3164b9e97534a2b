/*
 * Lays the keys out as a trie in flat arrays, links each state to the longest proper suffix of its
 * text that is also a state, and, when the result is small, merges edges and links into one table.
 * The steps depend on their order: the links need the sorted edges, and the table needs the links
 * and the breadth-first queue. FindAll then walks the text with a single state number, by the
 * table if there is one and by Step otherwise.
 */
#include "analysis/literal_automaton.h"

#include <algorithm>
#include <numeric>

namespace gp::analysis {
namespace {

// Up to this many table entries (4 bytes each) the automaton is a full table: one lookup per
// byte instead of a search among a state's edges and failure links.
constexpr size_t kMaxDenseEntries = size_t{1} << 20;

}  // namespace

LiteralAutomaton::LiteralAutomaton(const std::vector<std::string>& keys,
                                   const std::array<uint8_t, 256>& map)
    : map_(map) {
  keyLength_.reserve(keys.size());
  for (const std::string& key : keys) keyLength_.push_back(static_cast<int>(key.size()));

  // The trie, built from the keys in sorted order: a key shares with the one before it the
  // states of their common prefix.
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // std::string compares bytes as unsigned, so each state's edges are created in ascending byte
  // order, which the binary search in Child relies on.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  struct Edge {
    int from;
    uint8_t byte;
    int to;
  };
  std::vector<Edge> edges;
  keyAt_.assign(1, -1);
  std::vector<int> path{0};  // the states of the previous key's bytes
  const std::string* previous = nullptr;
  for (int k : order) {
    const std::string& key = keys[static_cast<size_t>(k)];
    size_t common = 0;
    if (previous != nullptr)
      while (common < key.size() && common < previous->size() && key[common] == (*previous)[common])
        ++common;
    // path[d] is the state after d bytes. With "ab" then "ac", "ab" makes states 1 and 2; the
    // common length 1 cuts path to {0, 1}, and "c" becomes state 3 under state 1.
    path.resize(common + 1);
    for (size_t d = common; d < key.size(); ++d) {
      const int state = static_cast<int>(keyAt_.size());
      keyAt_.push_back(-1);
      edges.push_back({path.back(), static_cast<uint8_t>(key[d]), state});
      path.push_back(state);
    }
    keyAt_[static_cast<size_t>(path.back())] = k;
    previous = &key;
  }
  const size_t states = keyAt_.size();
  // Stable, so that the ascending bytes within one state survive the grouping by state.
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return a.from < b.from; });
  // Counts go one slot to the right, then a running sum turns them into offsets: edges leaving
  // states 0, 1, 1 of four states give 0, 1, 3, 3, 3.
  edgeStart_.assign(states + 1, 0);
  for (const Edge& e : edges) ++edgeStart_[static_cast<size_t>(e.from) + 1];
  for (size_t s = 0; s < states; ++s) edgeStart_[s + 1] += edgeStart_[s];
  edgeByte_.reserve(edges.size());
  edgeTarget_.reserve(edges.size());
  for (const Edge& e : edges) {
    edgeByte_.push_back(e.byte);
    edgeTarget_.push_back(e.to);
  }
  edges = {};

  // Failure and dictionary links, breadth first.
  fail_.assign(states, 0);
  dict_.assign(states, -1);
  rootNext_.fill(0);
  std::vector<int> queue;
  queue.reserve(states);
  // States one byte deep keep the root as failure link; sending them through Step from the root
  // would link each to itself.
  for (uint32_t e = edgeStart_[0]; e < edgeStart_[1]; ++e) {
    rootNext_[edgeByte_[e]] = edgeTarget_[e];
    queue.push_back(edgeTarget_[e]);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int s = queue[head];
    for (uint32_t e = edgeStart_[s]; e < edgeStart_[s + 1]; ++e) {
      const int child = edgeTarget_[e];
      // Step follows links of shallower states only, and breadth-first order has already set
      // those.
      const int f = Step(fail_[s], edgeByte_[e]);
      fail_[child] = f;
      // With keys "he" and "she", the state for "she" fails to the one for "he", which holds a
      // key, so reaching "she" reports both.
      dict_[child] = keyAt_[f] >= 0 ? f : dict_[f];
      queue.push_back(child);
    }
  }

  // The full table where it is small.
  std::array<bool, 256> used{};
  for (uint8_t b : edgeByte_) used[b] = true;
  classCount_ = 1;  // class 0: bytes no key holds
  for (int b = 0; b < 256; ++b) classes_[b] = used[b] ? static_cast<uint8_t>(classCount_++) : 0;
  // An empty dense_ is what sends FindAll to the sparse form. With 20 classes, for example, the
  // table is built for up to 52428 states.
  if (classCount_ > 255 || states * static_cast<size_t>(classCount_) > kMaxDenseEntries) {
    classCount_ = 0;
    return;
  }
  std::vector<int> representative(static_cast<size_t>(classCount_), -1);
  for (int b = 0; b < 256; ++b)
    if (used[b]) representative[classes_[b]] = b;
  dense_.assign(states * static_cast<size_t>(classCount_), 0);
  // Breadth first, so that a state's failure target's row is complete before its own.
  std::vector<int> bfs{0};
  bfs.insert(bfs.end(), queue.begin(), queue.end());
  for (int s : bfs) {
    int* row = &dense_[static_cast<size_t>(s) * static_cast<size_t>(classCount_)];
    for (int c = 1; c < classCount_; ++c) {
      const auto byte = static_cast<uint8_t>(representative[static_cast<size_t>(c)]);
      const int child = Child(s, byte);
      // A missing edge copies the failure state's finished answer, so the search never has to
      // follow failure links in the dense form.
      row[c] = child >= 0 ? child
               : s == 0   ? 0
                          : dense_[static_cast<size_t>(fail_[s]) * classCount_ + c];
    }
    row[0] = 0;
  }
}

int LiteralAutomaton::Child(int state, uint8_t mapped) const {
  const uint8_t* begin = edgeByte_.data() + edgeStart_[static_cast<size_t>(state)];
  const uint8_t* end = edgeByte_.data() + edgeStart_[static_cast<size_t>(state) + 1];
  const uint8_t* hit = std::lower_bound(begin, end, mapped);
  if (hit == end || *hit != mapped) return -1;
  return edgeTarget_[static_cast<size_t>(hit - edgeByte_.data())];
}

// Ends because each failure link leads to a shorter text and finally to the root, whose table
// answers every byte, with 0 where no key starts.
int LiteralAutomaton::Step(int state, uint8_t mapped) const {
  for (;;) {
    if (state == 0) return rootNext_[mapped];
    const int child = Child(state, mapped);
    if (child >= 0) return child;
    state = fail_[static_cast<size_t>(state)];
  }
}

// The map is applied to the text alone, so the keys must already be in mapped form to be found.
void LiteralAutomaton::FindAll(std::string_view text, std::vector<Occurrence>& out) const {
  out.clear();
  if (keyLength_.empty()) return;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int n = static_cast<int>(text.size());
  int state = 0;
  bool sorted = true;
  auto report = [&](int end, int at) {
    for (; at >= 0; at = dict_[static_cast<size_t>(at)]) {
      const int key = keyAt_[static_cast<size_t>(at)];
      const int start = end - keyLength_[static_cast<size_t>(key)];
      // Matches arrive by end, not by start: with "abcd" and "bc" in "abcd", "bc" is reported
      // first with start 1, then "abcd" with start 0, and only such a step back makes the final
      // sort necessary.
      if (!out.empty() && start < out.back().start) sorted = false;
      out.push_back({start, key});
    }
  };
  if (!dense_.empty()) {
    const int width = classCount_;
    for (int i = 0; i < n; ++i) {
      state = dense_[static_cast<size_t>(state) * width + classes_[map_[s[i]]]];
      if (state != 0)
        report(i + 1,
               keyAt_[static_cast<size_t>(state)] >= 0 ? state : dict_[static_cast<size_t>(state)]);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      state = Step(state, map_[s[i]]);
      if (state != 0)
        report(i + 1,
               keyAt_[static_cast<size_t>(state)] >= 0 ? state : dict_[static_cast<size_t>(state)]);
    }
  }
  if (!sorted)
    std::sort(out.begin(), out.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
}

}  // namespace gp::analysis
