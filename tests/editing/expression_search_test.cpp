// The expression tool's search without its dialog: the CR LF form of a sample and its positions,
// stepping through the entries of a match, and the status line.

#include "editing/expression_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage/code_page.h"

namespace gp {
namespace {

// Tests the conversion of sample line breaks and the search state the expression tool shows. Plain
// tables check the CR LF conversion and the way back, while a table of scripts drives a fresh
// search object step by step and compares its final state. A sample step passes through the CR LF
// conversion before it reaches the search, so expected positions count both characters of a break.
// The scripted tests run under code page 1252, and the page that was active before is put back
// after each.
struct SampleCase {
  const char* name;
  std::string text;
  std::string bytes;
  // Holds where each character of text starts in bytes, then the end. For "a\nb" that is 0, 1, 3,
  // 4: the break takes bytes 1 and 2, so b moves to 3.
  std::vector<int> offsets;
};

TEST(CrLfSample, EveryLineBreakBecomesCrLfAndPositionsFollow) {
  const std::vector<SampleCase> cases = {
      {"plain", "ab", "ab", {0, 1, 2}},
      {"empty", "", "", {0}},
      {"LF", "a\nb", "a\r\nb", {0, 1, 3, 4}},
      {"lone CR", "a\rb", "a\r\nb", {0, 1, 3, 4}},
      {"CR LF stays one break", "a\r\nb", "a\r\nb", {0, 1, 2, 3, 4}},
      {"breaks in a row", "\n\r\r\n", "\r\n\r\n\r\n", {0, 2, 4, 5, 6}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CrLfSample sample(c.text);
    EXPECT_EQ(sample.Bytes(), c.bytes);
    EXPECT_EQ(sample.Offsets(), c.offsets);
  }
}

TEST(CrLfSample, BackToLfForTheBoxOrATerminal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\nb", "a\nb"}, {"\r\n\r", "\n\n"}, {"", ""}};
  for (const auto& [text, lf] : cases) EXPECT_EQ(SampleWithLf(text), lf);
  // A stored sample comes back as it was typed.
  EXPECT_EQ(SampleWithLf(CrLfSample("one\ntwo\n").Bytes()), "one\ntwo\n");
}

// Steps: "expr:X" sets the expression, "sample:S" searches S in its CR LF form (a search that
// throws is recorded, not failed), "first", "prev", "next", "last" and "drop" act on the entries.
struct Script {
  // gtest finds this friend by argument lookup and prints the case name in its messages instead of
  // dumping the struct.
  friend void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }
  const char* name;
  std::vector<std::string> steps;
  // Counts entries from one, while matchIndex counts from zero: "match 2 of 2" goes with index 1.
  std::string status;
  // Zero is the whole match and also the value before any search; -1 means the last search found
  // nothing, failed or was dropped.
  int matchIndex;
  // The position counts from one in the CR LF form: in "zab" the match "ab" has pos 2. Both are -1
  // when the entry has no span, whereas an empty match keeps its position and has len 0.
  int pos, len;  // of the current entry
  std::string text;
  std::string canStep;  // "B" for back, "F" for forward, "-" where not allowed
  // Comes last with a default, so a case that expects no error can leave it out.
  bool threw = false;   // the last search
};

class ExpressionSearchTest : public testing::TestWithParam<Script> {
 protected:
  void SetUp() override {
    // The active code page outlives a single test, so it is remembered here for TearDown.
    savedPage_ = ActiveCodePage().Number();
    SetActiveCodePage(1252);
  }
  void TearDown() override { SetActiveCodePage(savedPage_); }

 private:
  int savedPage_ = 1252;
};

TEST_P(ExpressionSearchTest, StatusAndCurrentEntry) {
  const Script& s = GetParam();
  ExpressionSearch search;
  bool threw = false;
  for (const std::string& step : s.steps) {
    // rfind with start 0 can match at the front only, which makes it a prefix test.
    if (step.rfind("expr:", 0) == 0) {
      search.SetExpression(step.substr(5));
    } else if (step.rfind("sample:", 0) == 0) {
      // Cleared before each search, so a script that fails once and then searches well ends with
      // false.
      threw = false;
      try {
        search.Search(CrLfSample(step.substr(7)).Bytes());
      } catch (const ERegExpr&) {
        // The script goes on after an error, because the state that the failed search leaves
        // behind is what gets compared.
        threw = true;
      }
    } else if (step == "first") {
      search.First();
    } else if (step == "prev") {
      search.Prev();
    } else if (step == "next") {
      search.Next();
    } else if (step == "last") {
      search.Last();
    } else if (step == "drop") {
      search.DropEntry();
    } else {
      // FAIL leaves the test body, so a mistyped step cannot pass as a step that did nothing.
      FAIL() << "unknown step " << step;
    }
  }
  EXPECT_EQ(search.StatusText(), s.status);
  EXPECT_EQ(threw, s.threw);
  EXPECT_EQ(search.MatchIndex(), s.matchIndex);
  const MatchEntry entry = search.Current();
  EXPECT_EQ(entry.pos, s.pos);
  EXPECT_EQ(entry.len, s.len);
  EXPECT_EQ(entry.text, s.text);
  // Folds both answers into one text: "-F" on the first of several entries, "BF" between, "B-" on
  // the last and "--" when there is nowhere to go.
  std::string canStep;
  canStep += search.CanStepBack() ? 'B' : '-';
  canStep += search.CanStepForward() ? 'F' : '-';
  EXPECT_EQ(canStep, s.canStep);
}

// The group (x)? takes no part at the end of this match and is not counted, hence "of 2" below. In
// (a)|(b) the idle group stands before one that matched, so it keeps its place and the count is 3.
const std::vector<std::string> kZab = {"expr:a(b)(x)?", "sample:zab"};
std::vector<std::string> Steps(std::initializer_list<std::string> steps) { return steps; }
// Takes the first list by value, so appending leaves the shared kZab as it was for the other
// cases.
std::vector<std::string> Then(std::vector<std::string> steps, std::vector<std::string> more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ExpressionSearchTest,
    testing::Values(
        Script{"nothing searched yet", Steps({}), "", 0, -1, -1, "", "--"},
        Script{"whole match first", kZab, "match 1 of 2", 0, 2, 2, "ab", "-F"},
        Script{"next", Then(kZab, {"next"}), "match 2 of 2", 1, 3, 1, "b", "B-"},
        Script{"next past the last stays", Then(kZab, {"next", "next"}), "match 2 of 2", 1, 3, 1,
               "b", "B-"},
        Script{"last then first", Then(kZab, {"last", "first"}), "match 1 of 2", 0, 2, 2, "ab",
               "-F"},
        Script{"prev before the first stays", Then(kZab, {"prev"}), "match 1 of 2", 0, 2, 2, "ab",
               "-F"},
        Script{"a new search starts at the whole match", Then(kZab, {"next", "sample:ab"}),
               "match 1 of 2", 0, 1, 2, "ab", "-F"},
        // An entry that took no part has no span.
        Script{"entry that took no part", Steps({"expr:(a)|(b)", "sample:b", "last", "prev"}),
               "match 2 of 3", 1, -1, -1, "", "BF"},
        Script{"empty match", Steps({"expr:z*", "sample:abc"}), "match 1 of 1", 0, 1, 0, "", "--"},
        Script{"only the first occurrence counts", Steps({"expr::-?\\)", "sample:hi :) and :-)"}),
               "match 1 of 1", 0, 4, 2, ":)", "--"},
        Script{"no match", Steps({"expr:x", "sample:abc", "first", "last"}), "no matches", -1, -1,
               -1, "", "--"},
        Script{"a match that went away", Then(kZab, {"next", "expr:q", "sample:zab"}), "no matches",
               -1, -1, -1, "", "--"},
        Script{"dropped entry", Then(kZab, {"drop"}), "no matches", -1, -1, -1, "", "--"},
        // Line breaks count as two characters, whatever the sample came with.
        Script{"position after line breaks", Steps({"expr:(?m)^b$", "sample:a\nb"}), "match 1 of 1",
               0, 4, 1, "b", "--"},
        Script{"breaks in the match", Steps({"expr:a(\\s+)b", "sample:a\r\n\rb", "next"}),
               "match 2 of 2", 1, 2, 4, "\r\n\r\n", "B-"},
        // A failed search shows the engine's message until the expression changes.
        Script{"does not compile", Then(kZab, {"next", "expr:a(b", "sample:ab"}),
               "Unmatched ( (pos 3)", -1, -1, -1, "", "--", true},
        Script{"a new expression forgets the error", Steps({"expr:a(b", "sample:ab", "expr:a"}),
               "no matches", -1, -1, -1, "", "--", true},
        Script{"and searches again", Steps({"expr:a(b", "sample:ab", "expr:a", "sample:ab"}),
               "match 1 of 1", 0, 1, 1, "a", "--"}),
    [](const testing::TestParamInfo<Script>& info) {
      std::string name;
      // gtest does not accept blanks or punctuation in a test name, so they become underscores;
      // two names that differ only there would clash. The cast keeps negative char values out of
      // isalnum.
      for (char c : std::string(info.param.name)) name += std::isalnum(uint8_t(c)) ? c : '_';
      return name;
    });

TEST(ExpressionSearch, WordCharactersAreTheCallersChoice) {
  ExpressionSearch search;
  search.SetExpression("\\w+");
  // x is left out and the hyphen is put in, so \w+ skips the x of "xa-b" and runs on through the
  // hyphen to give "a-b".
  search.SetWordChars("ab-");
  ASSERT_TRUE(search.Search("xa-b"));
  EXPECT_EQ(search.Current().text, "a-b");
}

}  // namespace
}  // namespace gp
