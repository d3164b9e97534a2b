// Every case of the dialect table made by the reference engine: the same verdict (compiles or not,
// matches or not) and, for a match, the same position and length of every entry.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace {

struct DialectCase {
  int line = 0;
  std::string expression;
  std::string sample;
  std::string result;  // "E", "N" or "M p0,l0 p1,l1 ..."
};

// "\\" is a backslash, "\n", "\r", "\t" are LF, CR, tab and "\xHH" is byte HH.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == '\\' || n == 'n' || n == 'r' || n == 't') {
        out.push_back(n == '\\' ? '\\' : n == 'n' ? '\n' : n == 'r' ? '\r' : '\t');
        ++i;
        continue;
      }
      if (n == 'x' && i + 3 < s.size()) {
        out.push_back(static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16)));
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::vector<DialectCase> LoadCases() {
  std::vector<DialectCase> cases;
  std::ifstream in(std::string(GP_FIXTURES_DIR) + "/regex/dialect-cases.tsv", std::ios::binary);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t t1 = line.find('\t');
    size_t t2 = line.find('\t', t1 + 1);
    if (t1 == std::string::npos || t2 == std::string::npos) continue;
    cases.push_back({number, Unescape(line.substr(0, t1)),
                     Unescape(line.substr(t1 + 1, t2 - t1 - 1)), line.substr(t2 + 1)});
  }
  return cases;
}

const std::vector<DialectCase>& Cases() {
  static const std::vector<DialectCase> cases = LoadCases();
  return cases;
}

class DialectCaseTest : public testing::TestWithParam<size_t> {};

TEST(DialectCases, TableIsComplete) { EXPECT_EQ(Cases().size(), 602u); }

TEST_P(DialectCaseTest, SameVerdictAndEntries) {
  const DialectCase& c = Cases()[GetParam()];
  SCOPED_TRACE("fixture line " + std::to_string(c.line) + ": " + c.expression);
  RegExpr re;
  re.SetWordChars("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");
  re.SetExpression(c.expression);
  std::string got;
  try {
    if (!re.Exec(c.sample)) {
      got = "N";
    } else {
      got = "M";
      for (int i = 0; i <= re.SubExprMatchCount(); ++i)
        got += " " + std::to_string(re.MatchPos(i)) + "," + std::to_string(re.MatchLen(i));
    }
  } catch (const ERegExpr& e) {
    got = "E";
  }
  EXPECT_EQ(got, c.result);
}

INSTANTIATE_TEST_SUITE_P(Fixture, DialectCaseTest, testing::Range<size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return "line" + std::to_string(Cases()[info.param].line);
                         });

}  // namespace
