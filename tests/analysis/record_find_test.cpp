// Finding records by what they hold or by what they fire on.

#include "analysis/record_find.h"

#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace gp::analysis {
namespace {

using testing::AnalysisTest;
using testing::MakeRecords;

TEST_F(AnalysisTest, FindKeepsTheRowsThatHoldOrFireOnTheText) {
  const auto records = MakeRecords({
      {"Smile", ":-?\\)", "", ":-)"},
      {"Tongue", "(?i):-?p", "irc", ":-P"},
      {"Grin", ":-?D", "", ":D"},
      {"Cat", "\\bmeow\\b", "ICQ", "meow"},
      {"Caf\xE9", "caf\xE9", "", ""},  // 1252: e with acute
  });
  ExpressionSet set(WordChars());
  struct FindCase {
    std::string text;
    FindMode mode;
    std::vector<int> rows;
  };
  const std::vector<FindCase> cases = {
      {"", FindMode::kContains, {0, 1, 2, 3, 4}},
      {"smile", FindMode::kContains, {0}},     // name, letter case aside
      {"-?", FindMode::kContains, {0, 1, 2}},  // expression
      {":-p", FindMode::kContains, {1}},       // paste text (and expression)
      {"icq", FindMode::kContains, {3}},       // protocol
      {"CAF\xC9", FindMode::kContains, {4}},   // the page's own letters fold too
      {"nothing", FindMode::kContains, {}},
      {":-P", FindMode::kFires, {1}},
      {"he said :p and :D", FindMode::kFires, {1, 2}},
      {"meowing", FindMode::kFires, {}},  // \b keeps it out of words
      {"-)", FindMode::kFires, {}},
      {"", FindMode::kFires, {0, 1, 2, 3, 4}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindRecords(records, set, c.text, c.mode, Page()), c.rows);
  }
}

}  // namespace
}  // namespace gp::analysis
