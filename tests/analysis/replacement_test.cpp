// The replacement rule: what a chat line becomes with a package.

#include "analysis/replacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis_fixture.h"

namespace gp::analysis {
namespace {

using testing::AnalysisTest;
using testing::MakeRecords;
using testing::R;

// The line with each replaced span written as [name].
std::string Render(std::string_view line, const ExpressionSet& set,
                   const std::vector<Replacement>& spans) {
  // Spans have to come in ascending order without overlap, since the text between two spans is cut
  // from the end of one to the start of the next. For "x:)" with a span at 0 of length 2 and
  // record "X", nothing is copied before it, "[X]" is added and the tail from 2 gives "[X])".
  std::string out;
  int at = 0;
  for (const Replacement& span : spans) {
    out.append(line.substr(static_cast<size_t>(at), static_cast<size_t>(span.start - at)));
    out += "[" + set.At(span.record).name + "]";
    at = span.start + span.length;
  }
  out.append(line.substr(static_cast<size_t>(at)));
  return out;
}

// The order of `records` matters: it decides ties between matches that start at the same place. An
// empty `protocol` keeps every record in play.
struct RuleCase {
  const char* what;
  std::vector<R> records;
  std::string line;
  std::string protocol;
  std::string rendered;
};

class ReplacementTest : public testing::AnalysisTest,
                        public ::testing::WithParamInterface<RuleCase> {};

// The set has to be updated before RecordsForProtocol runs, because the indices that function
// returns point into the set, and both FindReplacements and Render look records up by them.
TEST_P(ReplacementTest, RendersTheLineAsTheClientShowsIt) {
  const RuleCase& c = GetParam();
  ExpressionSet set(WordChars());
  set.Update(MakeRecords(c.records));
  const auto spans = FindReplacements(c.line, set, RecordsForProtocol(set, c.protocol, Page()));
  EXPECT_EQ(Render(c.line, set, spans), c.rendered) << c.what;
}

// Most cases turn on where scanning resumes. In "abcbc", A takes 0 to 2, so B's match at 1 is
// lost; the search goes on at 2 and B is found at 3, which leaves the "c" between them as it was.
INSTANTIATE_TEST_SUITE_P(
    Rule, ReplacementTest,
    ::testing::Values(
        RuleCase{"every occurrence",
                 {{"Smile", ":-?\\)"}},
                 "hi :) and :-)",
                 "",
                 "hi [Smile] and [Smile]"},
        RuleCase{"the earliest match wins over list order",
                 {{"S", ":\\)"}, {"X", "x:"}},
                 "x:)",
                 "",
                 "[X])"},
        RuleCase{"a tie goes to the first record",
                 {{"Short", ":-"}, {"Long", ":-\\)"}},
                 ":-)",
                 "",
                 "[Short])"},
        RuleCase{"a tie goes to the first record, reversed",
                 {{"Long", ":-\\)"}, {"Short", ":-"}},
                 ":-)",
                 "",
                 "[Long]"},
        RuleCase{"overlapping matches: scanning goes on after the replaced one",
                 {{"A", "aa"}},
                 "aaa",
                 "",
                 "[A]a"},
        RuleCase{"a later record overlapping a replaced span starts after it",
                 {{"A", "ab"}, {"B", "bc"}},
                 "abcbc",
                 "",
                 "[A]c[B]"},
        RuleCase{"an empty match replaces nothing", {{"X", "x*"}}, "ab", "", "ab"},
        RuleCase{"and moves on by one character", {{"X", "x*"}}, "axxb", "", "a[X]b"},
        RuleCase{"an empty match wins its tie, so the later record waits",
                 {{"X", "x*"}, {"B", "b"}},
                 "ab",
                 "",
                 "ab"},
        RuleCase{"a record before it is not held up", {{"B", "b"}, {"X", "x*"}}, "ab", "", "a[B]"},
        RuleCase{"lines end in CR LF and both lines are scanned",
                 {{"S", ":\\)"}},
                 ":)\r\n:)\r\n",
                 "",
                 "[S]\r\n[S]\r\n"},
        RuleCase{"^ with m is the start of each line, not of the rest",
                 {{"S", "(?m)^:\\)"}},
                 "a:)\r\n:):)",
                 "",
                 "a:)\r\n[S]:)"},
        RuleCase{"$ before CR LF with m", {{"E", "(?m)\\)$"}}, "a)\r\nb)", "", "a[E]\r\nb[E]"},
        RuleCase{"a match may span the line break", {{"W", "a\\r\\nb"}}, "xa\r\nbx", "", "x[W]x"},
        RuleCase{"\\b sees the character before the position",
                 {{"A", "bo"}, {"X", "\\bxd\\b"}},
                 "boxd xd",
                 "",
                 "[A]xd [X]"},
        RuleCase{"a record that does not compile replaces nothing",
                 {{"Bad", "(:"}, {"S", ":\\)"}},
                 ":)",
                 "",
                 "[S]"},
        RuleCase{"all protocols: every record",
                 {{"Irc", ":\\)", "irc"}, {"Any", ":\\)"}},
                 ":)",
                 "",
                 "[Irc]"},
        RuleCase{"a protocol keeps the records without one",
                 {{"Irc", ":\\)", "irc"}, {"Any", ":\\)"}},
                 ":)",
                 "icq",
                 "[Any]"},
        RuleCase{"and its own, letter case aside",
                 {{"Irc", ":\\)", "irc"}, {"Any", ":\\)"}},
                 ":)",
                 "IRC",
                 "[Irc]"},
        RuleCase{"another protocol's record is left out",
                 {{"Icq", ";\\)", "icq"}, {"Smile", ":\\)"}},
                 ";) :)",
                 "irc",
                 ";) [Smile]"}));

// The cache of where each record matches next must give what searching every record afresh at
// every position gives. Random expressions from a small pool over random lines.
TEST_F(AnalysisTest, KeptMatchesGiveWhatFreshSearchesGive) {
  // Sixteen expressions and, below, eleven characters: the bounds passed to `next` repeat these
  // two sizes, so a longer pool or alphabet needs its bound changed as well. The mix has empty
  // matches, anchors and word boundaries, whose result depends on the text around the position.
  const std::vector<std::string> pool = {
      ":-?\\)", ":\\)+", "\\)", ";-?\\)", "x*",   "a|ab",   "\\bab",  "b\\b",
      "^a",     "a$",    ":-",  "[ab]+",  ":\\(", "(?i)A:", "(?m)^:", ":-?[)(]",
  };
  const std::string alphabet = "ab:-)(;x \r\n";
  // A fixed seed gives the same rounds on every run, so the round number in a failure message is
  // enough to reproduce it.
  uint64_t state = 12345;
  auto next = [&state](int n) {
    // The low bits of such a generator repeat after short periods, so the shift drops 33 of them
    // before the remainder brings the value into 0 to n - 1.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<R> specs;
    const int count = 1 + next(6);
    for (int k = 0; k < count; ++k)
      specs.push_back({"r" + std::to_string(k), pool[static_cast<size_t>(next(16))]});
    std::string line;
    // Lengths run from 0 to 29, so empty lines can come up too.
    const int length = next(30);
    for (int k = 0; k < length; ++k) line += alphabet[static_cast<size_t>(next(11))];

    ExpressionSet set(WordChars());
    set.Update(MakeRecords(specs));
    std::vector<int> all;
    for (int k = 0; k < count; ++k) all.push_back(k);
    const auto kept = FindReplacements(line, set, all);

    std::vector<Replacement> fresh;
    // The plain form of the rule: at each position every record is searched again and the earliest
    // match wins. Positions here count from 0 while the engine counts from 1, hence the + 1 going
    // in and the - 1 coming out.
    for (int pos = 0; pos < static_cast<int>(line.size());) {
      int bestStart = -1, bestLength = 0, bestRecord = -1;
      for (int k = 0; k < count; ++k) {
        RegExpr engine;
        engine.SetExpression(specs[static_cast<size_t>(k)].expression);
        // Exec hands the engine the whole line and ExecPos then searches from inside it, so ^ and
        // \b still see the characters before `pos`. Cutting the line at `pos` would make every
        // position look like a line start.
        if (!engine.Exec(line) || !engine.ExecPos(pos + 1)) continue;
        // The strict comparison keeps the lower record index when two matches start at the same
        // place.
        if (bestRecord < 0 || engine.MatchPos(0) - 1 < bestStart) {
          bestStart = engine.MatchPos(0) - 1;
          bestLength = engine.MatchLen(0);
          bestRecord = k;
        }
      }
      if (bestRecord < 0) break;
      // An empty match is not recorded, but the position has to move past its start or the loop
      // would never end. For x* on "ab" the position goes 0, 1, 2 and no span is made.
      if (bestLength == 0) {
        pos = bestStart + 1;
        continue;
      }
      fresh.push_back({bestStart, bestLength, bestRecord});
      pos = bestStart + bestLength;
    }
    // Each record has its own name, so comparing the rendered lines compares the chosen records as
    // well as where the spans lie.
    ASSERT_EQ(Render(line, set, kept), Render(line, set, fresh)) << "round " << round;
  }
}

TEST_F(AnalysisTest, ALimitStopsAfterThatManySpans) {
  ExpressionSet set(WordChars());
  set.Update(MakeRecords({{"S", ":\\)"}}));
  // The line has matches at 1, 4 and 7. With a limit of 2 the one at 7 is left out, and the last
  // span starts at 4.
  const auto spans = FindReplacements("a:) :) :)", set, {0}, 2);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[1].start, 4);
  EXPECT_EQ(spans[1].length, 2);
}

}  // namespace
}  // namespace gp::analysis
