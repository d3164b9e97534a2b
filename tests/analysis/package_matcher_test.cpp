// The package's one-pass matcher against searching record by record with plain engines: the same
// spans for the replacement rule (with and without a protocol filter), for one record alone and
// for every record firing on a line. On every case of the dialect table, on the installed Pidgin
// theme, and on random expression sets and lines.

#include "analysis/package_matcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analysis/expression_set.h"
#include "analysis/replacement.h"
#include "analysis_fixture.h"
#include "platform/regexpr/reg_expr.h"
#include "themes/code_expression.h"
#include "themes/theme_source.h"

namespace gp::analysis {
namespace {

using testing::AnalysisTest;
using testing::MakeRecords;
using testing::R;

// The rule as it reads: at each position every taking part record searched afresh from there.
class RecordByRecord {
 public:
  RecordByRecord(const std::vector<std::string>& expressions, const std::string& wordChars) {
    for (const std::string& e : expressions) {
      engines_.emplace_back();
      engines_.back().SetWordChars(wordChars);
      engines_.back().SetExpression(e);
    }
  }

  // The first match of record k at or after pos; false when none. A search that runs out of
  // budget gives the record up for the rest of the line.
  bool From(int k, const std::string& line, int pos, int& start, int& length,
            std::set<int>& gaveUp) {
    RegExpr& e = engines_[static_cast<size_t>(k)];
    if (gaveUp.count(k)) return false;
    try {
      if (!e.Exec(line)) return false;
      if (e.MatchPos(0) - 1 < pos && !e.ExecPos(pos + 1)) return false;
    } catch (const ERegExprBudget&) {
      gaveUp.insert(k);
      return false;
    } catch (const ERegExpr&) {
      return false;
    }
    start = e.MatchPos(0) - 1;
    length = e.MatchLen(0);
    return true;
  }

  std::vector<Replacement> Replace(const std::string& line, const std::vector<int>& records,
                                   int limit = -1) {
    std::vector<Replacement> spans;
    std::set<int> gaveUp;
    for (int pos = 0; pos < static_cast<int>(line.size());) {
      if (limit >= 0 && static_cast<int>(spans.size()) >= limit) break;
      int bestStart = -1, bestLength = 0, bestRecord = -1;
      for (int k : records) {
        int start = 0, length = 0;
        if (!From(k, line, pos, start, length, gaveUp)) continue;
        if (bestRecord < 0 || start < bestStart) {
          bestStart = start;
          bestLength = length;
          bestRecord = k;
        }
      }
      if (bestRecord < 0) break;
      if (bestLength == 0) {
        pos = bestStart + 1;
        continue;
      }
      spans.push_back({bestStart, bestLength, bestRecord});
      pos = bestStart + bestLength;
    }
    return spans;
  }

 private:
  std::vector<RegExpr> engines_;
};

std::string Spans(const std::vector<Replacement>& spans) {
  std::string out;
  for (const Replacement& s : spans)
    out += std::to_string(s.start) + "+" + std::to_string(s.length) + "#" +
           std::to_string(s.record) + " ";
  return out;
}

// Everything the matcher answers about one line, compared with the record-by-record searches.
void ExpectSameOutcome(ExpressionSet& set, RecordByRecord& reference,
                       const std::vector<std::string>& expressions, const std::string& line,
                       const std::vector<int>& filter) {
  SCOPED_TRACE("line \"" + line + "\"");
  const int count = static_cast<int>(expressions.size());
  std::vector<int> all;
  for (int k = 0; k < count; ++k) all.push_back(k);
  EXPECT_EQ(Spans(FindReplacements(line, set, all)), Spans(reference.Replace(line, all)));
  EXPECT_EQ(Spans(FindReplacements(line, set, filter)), Spans(reference.Replace(line, filter)));
  EXPECT_EQ(Spans(FindReplacements(line, set, all, 1)), Spans(reference.Replace(line, all, 1)));
  std::vector<Replacement> firing;
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE("alone: " + expressions[static_cast<size_t>(k)]);
    const std::vector<Replacement> own = reference.Replace(line, {k});
    EXPECT_EQ(Spans(FindReplacements(line, set, {k})), Spans(own));
    if (!own.empty()) firing.push_back(own[0]);
  }
  EXPECT_EQ(Spans(set.Matcher().Firing(line)), Spans(firing));
}

struct DialectCase {
  std::string expression, sample;
};

// "\\" is a backslash, "\n", "\r", "\t" are LF, CR, tab and "\xHH" is byte HH.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[i + 1];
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

std::vector<DialectCase> DialectCases() {
  std::vector<DialectCase> cases;
  std::ifstream in(std::string(GP_FIXTURES_DIR) + "/regex/dialect-cases.tsv", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    cases.push_back({Unescape(line.substr(0, t1)), Unescape(line.substr(t1 + 1, t2 - t1 - 1))});
  }
  return cases;
}

// Splitmix64: the same sets and lines on every run.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

std::vector<int> EveryOther(int count, int offset) {
  std::vector<int> some;
  for (int k = offset; k < count; k += 2) some.push_back(k);
  return some;
}

std::string BaseWordChars() { return std::string(RegExpr::kBaseWordChars); }

// Every expression of the table alone over its own sample, and the table in packages of 25
// consecutive expressions over each of their samples.
TEST_F(AnalysisTest, MatcherAgreesOnEveryDialectCase) {
  const std::vector<DialectCase> cases = DialectCases();
  ASSERT_GT(cases.size(), 500u);
  int literal = 0;
  for (size_t from = 0; from < cases.size(); from += 25) {
    std::vector<std::string> expressions;
    std::vector<R> specs;
    for (size_t k = from; k < std::min(cases.size(), from + 25); ++k) {
      expressions.push_back(cases[k].expression);
      specs.push_back({"r" + std::to_string(k), cases[k].expression});
    }
    ExpressionSet set(BaseWordChars());
    set.Update(MakeRecords(specs));
    for (int k = 0; k < set.Size(); ++k) literal += set.At(k).forms.empty() ? 0 : 1;
    RecordByRecord reference(expressions, BaseWordChars());
    const std::vector<int> filter = EveryOther(static_cast<int>(expressions.size()), 1);
    for (size_t k = from; k < std::min(cases.size(), from + 25); ++k)
      ExpectSameOutcome(set, reference, expressions, cases[k].sample, filter);
  }
  // The table exercises the one-pass search, not only the engines.
  EXPECT_GT(literal, 60);
}

// Pidgin's default theme as the import writes it, with its protocols, over chat lines made of
// its codes, their neighbours and words.
TEST_F(AnalysisTest, MatcherAgreesOnThePidginDefaultTheme) {
  const std::string folder = "/usr/share/pixmaps/pidgin/emotes/default";
  if (!std::filesystem::exists(folder + "/theme")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "pidgin-data is not installed";
    GTEST_SKIP() << "pidgin-data is not installed";
  }
  const ThemeSource source = ReadThemeSource(folder);
  std::vector<std::string> expressions, codes;
  std::vector<R> specs;
  for (const ThemeEntry& entry : source.Contents.Entries) {
    std::vector<std::string> pageCodes;
    for (const std::string& code : entry.Codes) pageCodes.push_back(Page().FromUtf8(code));
    codes.insert(codes.end(), pageCodes.begin(), pageCodes.end());
    expressions.push_back(CodesExpression(pageCodes));
    specs.push_back({entry.Picture, expressions.back(), Page().FromUtf8(entry.Protocol)});
  }
  ASSERT_GT(specs.size(), 100u);
  ExpressionSet set(WordChars());
  set.Update(MakeRecords(specs));
  for (int k = 0; k < set.Size(); ++k) EXPECT_FALSE(set.At(k).forms.empty()) << expressions[k];
  RecordByRecord reference(expressions, WordChars());
  const std::vector<int> xmpp = RecordsForProtocol(set, "XMPP", Page());
  Random rnd(26);
  const std::vector<std::string> words = {"hi", "ok", " ", "  ", "(", ")", ":", "-", "lol", "x"};
  for (int round = 0; round < 300; ++round) {
    std::string line;
    for (int parts = rnd.Below(12); parts > 0; --parts)
      line += rnd.Below(2) ? codes[static_cast<size_t>(rnd.Below(static_cast<int>(codes.size())))]
                           : words[static_cast<size_t>(rnd.Below(10))];
    ExpectSameOutcome(set, reference, expressions, line, xmpp);
  }
}

// Random packages of pieces the one-pass search handles (fixed texts, classes, case, anchors,
// bounded repeats) and pieces it leaves to the engines, over lines of the same bytes.
TEST_F(AnalysisTest, MatcherAgreesOnRandomSetsAndLines) {
  const std::vector<std::string> pieces = {
      ":",   ";",   "-", "\\)",    "\\(",   "a",     "b",      "B",      "[ab]",   "[aA]", "(?i)a",
      "\\b", "\\B", "^", "$",      "-?",    "-??",   "a{1,3}", "(a|ab)", "(ab|a)", "[)(]", "x*",
      "a+",  "\\w", ".", "(a)\\1", "(?m)^", "(?m)$", "(?i)b",  "[^a]",   "a{0,2}?"};
  const std::string alphabet = "abAB:;-)( \r\nx";
  Random rnd(20270104);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> expressions;
    std::vector<R> specs;
    const int count = 1 + rnd.Below(12);
    for (int k = 0; k < count; ++k) {
      std::string e;
      for (int alternatives = 1 + rnd.Below(3); alternatives > 0; --alternatives) {
        if (!e.empty()) e += '|';
        for (int n = 1 + rnd.Below(4); n > 0; --n)
          e += pieces[static_cast<size_t>(rnd.Below(static_cast<int>(pieces.size())))];
      }
      expressions.push_back(e);
      specs.push_back({"r" + std::to_string(k), e});
    }
    ExpressionSet set(WordChars());
    set.Update(MakeRecords(specs));
    RecordByRecord reference(expressions, WordChars());
    const std::vector<int> filter = EveryOther(count, 0);
    for (int lines = 0; lines < 5; ++lines) {
      std::string line;
      for (int n = rnd.Below(24); n > 0; --n)
        line += alphabet[static_cast<size_t>(rnd.Below(static_cast<int>(alphabet.size())))];
      ExpectSameOutcome(set, reference, expressions, line, filter);
    }
  }
}

// The kinds of expressions packages are made of are searched in one pass.
TEST_F(AnalysisTest, FixedTextExpressionsNeedNoEngine) {
  ExpressionSet set(WordChars());
  set.Update(MakeRecords({{"A", ":-\\)|:\\)"},
                          {"B", "(?i)\\bw12\\b"},
                          {"C", ":5-?[)D]"},
                          {"D", "\\(14[*]\\)"},
                          {"E", ":-\\)+"},
                          {"F", "(a)\\1"},
                          {"G", "a?"}}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(set.At(k).forms.empty()) << k;
    EXPECT_EQ(set.Engine(k), nullptr) << k;
  }
  for (int k = 4; k < 7; ++k) {
    EXPECT_TRUE(set.At(k).forms.empty()) << k;
    EXPECT_NE(set.Engine(k), nullptr) << k;
  }
}

}  // namespace
}  // namespace gp::analysis
