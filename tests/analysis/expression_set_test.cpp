// Each record's expression is compiled once, again only when it changes.

#include "analysis/expression_set.h"

#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace gp::analysis {
namespace {

using testing::AnalysisTest;
using testing::MakeRecords;

TEST_F(AnalysisTest, ExpressionsAreCompiledOnlyWhenTheyChange) {
  ExpressionSet set(WordChars());
  std::vector<Record> records = MakeRecords({{"A", "a"}, {"B", "b("}, {"C", "c"}});
  set.Update(records);
  EXPECT_EQ(set.Compilations(), 3u);
  EXPECT_TRUE(set.At(0).Compiles());
  EXPECT_FALSE(set.At(1).Compiles());
  EXPECT_NE(set.At(1).error.find("(pos "), std::string::npos);

  set.Update(records);  // the same package again, as at every keystroke
  EXPECT_EQ(set.Compilations(), 3u);

  records[2].expression = "cc";
  records[0].name = "Renamed";  // a name is no reason to compile
  set.Update(records);
  EXPECT_EQ(set.Compilations(), 4u);
  EXPECT_EQ(set.At(0).name, "Renamed");
  EXPECT_EQ(set.At(2).expression, "cc");

  std::swap(records[0], records[2]);  // moved records keep their programs
  records.pop_back();                 // and removed ones take theirs along
  set.Update(records);
  EXPECT_EQ(set.Compilations(), 4u);
  ASSERT_EQ(set.Size(), 2);
  EXPECT_EQ(set.At(0).expression, "cc");

  Record added;
  added.key = &added;
  added.expression = "d";
  records.push_back(added);
  set.Update(records);
  EXPECT_EQ(set.Compilations(), 5u);

  set.SetWordChars(WordChars() + "-");  // another page: everything again
  set.Update(records);
  EXPECT_EQ(set.Compilations(), 8u);
}

TEST_F(AnalysisTest, TheEnginesUseTheGivenWordCharacters) {
  ExpressionSet set("ab");
  set.Update(MakeRecords({{"W", "\\w+"}}));
  ASSERT_TRUE(set.Engine(0)->Exec("xxabx"));
  EXPECT_EQ(set.Engine(0)->Match(0), "ab");
}

}  // namespace
}  // namespace gp::analysis
