// Behaviour of the engine beyond the shared dialect table: what the expression tool and the main
// window's check rely on, the code-page parts, and the limits that keep the editor responsive.

#include "platform/regexpr/reg_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage/code_page.h"

namespace {

const std::string kPlainWordChars(RegExpr::kBaseWordChars);

// Restores the global state the tests touch: the default word characters and the active page.
class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    savedWordChars_ = RegExpr::DefaultWordChars();
    savedPage_ = gp::ActiveCodePage().Number();
    RegExpr::SetDefaultWordChars(kPlainWordChars);
    gp::SetActiveCodePage(1252);
  }
  void TearDown() override {
    RegExpr::SetDefaultWordChars(savedWordChars_);
    gp::SetActiveCodePage(savedPage_);
  }

  // "M p0,l0 p1,l1 ..." as the dialect table writes results, "N" or "E".
  static std::string Run(RegExpr& re, const std::string& sample) {
    try {
      if (!re.Exec(sample)) return "N";
    } catch (const ERegExpr&) {
      return "E";
    }
    std::string out = "M";
    for (int i = 0; i <= re.SubExprMatchCount(); ++i)
      out += " " + std::to_string(re.MatchPos(i)) + "," + std::to_string(re.MatchLen(i));
    return out;
  }
  static std::string Run(const std::string& expression, const std::string& sample) {
    RegExpr re;
    re.SetExpression(expression);
    return Run(re, sample);
  }

 private:
  std::string savedWordChars_;
  int savedPage_ = 1252;
};

TEST_F(EngineTest, OptionalGroupThatTookNoPartIsNotCounted) {
  RegExpr re;
  EXPECT_EQ(re.SubExprMatchCount(), -1);  // before any search
  re.SetExpression("a(b)(x)?");
  ASSERT_TRUE(re.Exec("zab"));
  EXPECT_EQ(re.SubExprMatchCount(), 1);
  EXPECT_EQ(re.Match(0), "ab");
  EXPECT_EQ(re.MatchPos(0), 2);
  EXPECT_EQ(re.Match(1), "b");
  EXPECT_EQ(re.MatchPos(1), 3);
  EXPECT_EQ(re.MatchPos(2), -1);
  EXPECT_EQ(re.MatchLen(2), -1);
  EXPECT_EQ(re.Match(2), "");
  EXPECT_EQ(re.MatchPos(15), -1);
}

TEST_F(EngineTest, EmptyMatchAtTheStart) {
  RegExpr re;
  re.SetExpression("z*");
  ASSERT_TRUE(re.Exec("abc"));
  EXPECT_EQ(re.SubExprMatchCount(), 0);
  EXPECT_EQ(re.MatchPos(0), 1);
  EXPECT_EQ(re.MatchLen(0), 0);
}

TEST_F(EngineTest, AlternativeThatTookNoPartReportsMinusOne) {
  RegExpr re;
  re.SetExpression("(a)|(b)");
  ASSERT_TRUE(re.Exec("b"));
  EXPECT_EQ(re.SubExprMatchCount(), 2);
  EXPECT_EQ(re.MatchPos(1), -1);
  EXPECT_EQ(re.MatchLen(1), -1);
  EXPECT_EQ(re.MatchPos(2), 1);
  EXPECT_EQ(re.MatchLen(2), 1);
}

TEST_F(EngineTest, FailedSearchClearsTheEntries) {
  RegExpr re;
  re.SetExpression("(a)");
  ASSERT_TRUE(re.Exec("a"));
  EXPECT_FALSE(re.Exec("b"));
  EXPECT_EQ(re.SubExprMatchCount(), 0);
  EXPECT_EQ(re.MatchPos(0), -1);
  EXPECT_EQ(re.MatchPos(1), -1);
}

// An expression that does not compile searches nothing: the count keeps its "no search yet"
// value, while a later search that fails to compile still drops the earlier match.
TEST_F(EngineTest, ACompileErrorIsNoSearch) {
  RegExpr re;
  re.SetExpression("(a");
  EXPECT_THROW(re.Exec("a"), ERegExpr);
  EXPECT_EQ(re.SubExprMatchCount(), -1);

  re.SetExpression("(a)");
  ASSERT_TRUE(re.Exec("a"));
  re.SetExpression("(a");
  EXPECT_THROW(re.Exec("a"), ERegExpr);
  EXPECT_EQ(re.SubExprMatchCount(), 0);
  EXPECT_EQ(re.MatchPos(0), -1);
  EXPECT_EQ(re.MatchPos(1), -1);
}

struct CompileError {
  const char* expression;
  const char* message;  // what() in full
  int position;
};

class CompileErrorTest : public EngineTest, public testing::WithParamInterface<CompileError> {};

TEST_P(CompileErrorTest, MessageEndsWithThePositionWhereCompilingStopped) {
  const CompileError& c = GetParam();
  RegExpr re;
  re.SetExpression(c.expression);
  try {
    re.Compile();
    FAIL() << "compiled: " << c.expression;
  } catch (const ERegExpr& e) {
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(e.ErrorPos(), c.position);
  }
  // Exec compiles on demand and reports the same error.
  EXPECT_THROW(re.Exec("abc"), ERegExpr);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CompileErrorTest,
    testing::Values(CompileError{"(", "Unmatched ( (pos 1)", 1},
                    CompileError{":-(", "Unmatched ( (pos 3)", 3},
                    CompileError{"a)b", "Unmatched ) (pos 1)", 1},
                    CompileError{"[a-z", "Unmatched [ (pos 4)", 4},
                    CompileError{"*a", "Quantifier follows nothing (pos 0)", 0},
                    CompileError{"a|+", "Quantifier follows nothing (pos 2)", 2},
                    CompileError{"a**", "Nested quantifier (pos 2)", 2},
                    CompileError{"(a?){1,3}", "Repeated part can match empty text (pos 4)", 4},
                    CompileError{"(a|)+", "Repeated part can match empty text (pos 4)", 4},
                    CompileError{"(^)*", "Repeated part can match empty text (pos 3)", 3},
                    CompileError{"a{2", "Bad {} repeat (pos 3)", 3},
                    CompileError{"a{x}", "Bad {} repeat (pos 2)", 2},
                    CompileError{"a{3,2}", "Bad {} repeat: minimum above maximum (pos 1)", 1},
                    CompileError{"[z-a]", "Bad [] range (pos 1)", 1},
                    CompileError{"(?q)", "Unknown modifier (pos 2)", 2},
                    // No non-capturing groups: the ":" is read as a modifier letter.
                    CompileError{"(?:a)", "Unknown modifier (pos 2)", 2},
                    CompileError{"(?i-sz)", "Unknown modifier (pos 5)", 5},
                    CompileError{"(?#note", "Unmatched (?# (pos 7)", 7},
                    CompileError{"\\x4", "Bad hex code (pos 3)", 3},
                    CompileError{"a\\", "Trailing backslash (pos 1)", 1},
                    CompileError{"", "No expression (pos 0)", 0}));

TEST_F(EngineTest, FourteenGroupsCompileAndAFifteenthFails) {
  std::string fourteen;
  for (int k = 0; k < 14; ++k) fourteen += "(a)";
  RegExpr re;
  re.SetExpression(fourteen);
  ASSERT_TRUE(re.Exec(std::string(14, 'a')));
  EXPECT_EQ(re.SubExprMatchCount(), 14);
  EXPECT_EQ(re.MatchPos(14), 14);

  // Modifier groups and comments are not sub-expressions.
  re.SetExpression(fourteen + "(?i)(?#note)");
  EXPECT_NO_THROW(re.Compile());

  re.SetExpression(fourteen + "(b)");
  try {
    re.Compile();
    FAIL() << "a fifteenth group compiled";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorPos(), 42);
  }
}

// Expression, sample, result in the dialect table's notation.
struct Case {
  const char* expression;
  std::string sample;
  const char* result;
};

class DialectTest : public EngineTest, public testing::WithParamInterface<Case> {};

TEST_P(DialectTest, Matches) {
  const Case& c = GetParam();
  EXPECT_EQ(Run(c.expression, c.sample), c.result) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, DialectTest,
    testing::Values(
        // Escapes and classes.
        Case{"\\x41\\t\\x{42}", "zA\tB", "M 2,3"}, Case{"a\\nb\\rc", "a\nb\rc", "M 1,5"},
        Case{"\\s+", "a \t\r\n\fb", "M 2,5"}, Case{"\\s", "\v", "N"},
        Case{"[^\\d\\s]+", "12 ab3", "M 4,2"}, Case{"[]a]+", "x]a]", "M 2,3"},
        Case{"[a\\-z]+", "b-az", "M 2,3"}, Case{"\\W\\w\\D\\S", "-a_x", "M 1,4"},
        // Repetition, greedy and lazy, and the g modifier making everything lazy.
        Case{"a{2,3}", "aaaa", "M 1,3"}, Case{"a{2,3}?", "aaaa", "M 1,2"},
        Case{"a{2,}", "aaaaa", "M 1,5"}, Case{"(ab){2}", "abababab", "M 1,4 3,2"},
        Case{"(a|b){2,3}?c", "ababc", "M 2,4 4,1"}, Case{"<.+>", "<a><b>", "M 1,6"},
        Case{"<.+?>", "<a><b>", "M 1,3"}, Case{"(?-g)<.+>", "<a><b>", "M 1,3"},
        Case{"(?-g)<.+?>", "<a><b>", "M 1,3"}, Case{"((?-g)a+)a+", "aaaa", "M 1,4 1,1"},
        // Backreferences.
        Case{"(\\w)\\1", "abccd", "M 3,2 3,1"}, Case{"(?i)(a)\\1", "aA", "M 1,2 1,1"},
        Case{"(a)|b\\1", "b", "N"},
        // Inside its own group a backreference means the text of the previous iteration.
        Case{"(a|b\\1)+", "aba", "M 1,3 2,2"},
        // Anchors and line breaks: CR, LF and CR LF, the pair being one break.
        Case{"^b", "a\nb", "N"}, Case{"(?m)^b", "a\nb", "M 3,1"}, Case{"(?m)^b", "a\rb", "M 3,1"},
        Case{"(?m)a$", "a\r\nb", "M 1,1"}, Case{"(?m)^$", "a\r\nb", "N"},
        Case{"(?m)$\\n", "a\r\n", "N"}, Case{"(?m)^\\n", "\r\n\n", "M 3,1"}, Case{"a$", "a\n", "N"},
        Case{"a.b", "a\nb", "M 1,3"}, Case{"(?-s)a.b", "a\rb", "N"},
        Case{"(?-s)a.b", "a-b", "M 1,3"}, Case{"b\\s+c", "a\r\nb\r\nc", "M 4,4"},
        // Word boundaries with the default word characters.
        Case{"\\bb\\w*", "a bc", "M 3,2"}, Case{"\\Bc", "a bc", "M 4,1"},
        // Modifiers last to the end of the enclosing group, over later alternatives too.
        Case{"((?i)a)a", "AA", "N"}, Case{"((?i)a)a", "Aa", "M 1,2 1,1"},
        Case{"a(?i)b|c", "C", "M 1,1"}, Case{"(?i)[a-c]+", "xBaC", "M 2,3"},
        Case{"(?i)[^a]", "Ab", "M 2,1"}, Case{"(?i-i)a", "A", "N"},
        // Extended syntax: white space and # comments are not part of the expression.
        Case{"(?x) a b # note\n c", "abc", "M 1,3"}, Case{"(?x)a [ ]", "a ", "M 1,2"},
        // A brace with nothing before it to repeat is the character itself: at the start, after
        // "(" or "|", after a modifier group or a comment.
        Case{"{hug}", "a {hug}", "M 3,5"}, Case{"({)x", "{x", "M 1,2 1,1"},
        Case{":-\\)|{2}", "x{2}", "M 2,3"}, Case{"(?i){A}", "{a}", "M 1,3"},
        Case{"(?#note){2}", "{2}", "M 1,3"}, Case{"{+", "{{", "M 1,2"},
        // An empty text holds no match, not even an empty one.
        Case{"a*", "", "N"}, Case{"$", "ab", "M 3,0"}));

TEST_F(EngineTest, StartModifiersAndTheirLetters) {
  RegExpr re;
  EXPECT_EQ(re.ModifierStr(), "rsg-imx");
  re.SetModifierStr("i-g");
  EXPECT_TRUE(re.ModifierI());
  EXPECT_FALSE(re.ModifierG());
  EXPECT_EQ(re.ModifierStr(), "irs-gmx");
  EXPECT_THROW(re.SetModifierStr("iq"), ERegExpr);
  EXPECT_EQ(re.ModifierStr(), "irs-gmx");  // unchanged by the failed call

  re.SetExpression("A+");
  ASSERT_TRUE(re.Exec("xaaA"));
  EXPECT_EQ(re.MatchLen(0), 1);  // lazy without g
  re.SetModifierI(false);
  re.SetModifierG(true);
  ASSERT_TRUE(re.Exec("xaaA"));
  EXPECT_EQ(re.MatchPos(0), 4);
}

TEST_F(EngineTest, ExecNextFindsLaterMatchesAndStepsOverEmptyOnes) {
  RegExpr re;
  re.SetExpression("\\d+");
  std::vector<std::string> found;
  for (bool ok = re.Exec("a1b22c333"); ok; ok = re.ExecNext()) found.push_back(re.Match(0));
  EXPECT_EQ(found, (std::vector<std::string>{"1", "22", "333"}));

  re.SetExpression("x*");
  std::vector<int> positions;
  for (bool ok = re.Exec("ab"); ok; ok = re.ExecNext()) positions.push_back(re.MatchPos(0));
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));

  RegExpr fresh;
  EXPECT_FALSE(fresh.ExecNext());
}

// A search from a later position still sees the characters before it, and searching backwards
// after a search further on finds what lies there.
TEST_F(EngineTest, ExecPosSearchesTheSameTextFromAPosition) {
  struct PosCase {
    const char* expression;
    const char* text;
    int pos;
    int found;  // MatchPos(0), 0 for no match
  };
  const std::vector<PosCase> cases = {
      {":\\)", ":):)", 2, 3},     {":\\)", ":):)", 1, 1},
      {":\\)", ":):)", 4, 0},     {"^:\\)", ":):)", 3, 0},  // not the text's start
      {"(?m)^b", "a\r\nb", 2, 4},                           // but a line's
      {"\\bxd", "boxd xd", 3, 6},                           // "o" before "xd": no boundary there
      {"x*", "ab", 3, 3},                                   // the empty match at the end
      {"a", "ab", 0, 0},          {"a", "ab", 4, 0},        // outside the text
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " in " + c.text + " from " + std::to_string(c.pos));
    RegExpr re;
    re.SetExpression(c.expression);
    re.Exec(c.text);
    EXPECT_EQ(re.ExecPos(c.pos), c.found > 0);
    EXPECT_EQ(re.MatchPos(0), c.found > 0 ? c.found : -1);
  }
  RegExpr re;
  re.SetExpression(":\\)");
  ASSERT_TRUE(re.Exec("a:) b:)"));
  ASSERT_TRUE(re.ExecPos(4));
  EXPECT_EQ(re.MatchPos(0), 6);
  ASSERT_TRUE(re.ExecPos(1));
  EXPECT_EQ(re.MatchPos(0), 2);
  RegExpr fresh;  // no text yet: an empty one
  fresh.SetExpression("a");
  EXPECT_FALSE(fresh.ExecPos(1));
}

// Searching on from the previous match passes over each part of the text a few times at most,
// whatever way of finding a start the expression gets: a first byte that occurs far ahead or
// nowhere is not looked for again after every match.
TEST_F(EngineTest, RepeatedSearchPassesOverTheTextAFewTimesAtMost) {
  struct ScanCase {
    const char* expression;
    std::string piece;  // repeated to make the text
    int matchesPerPiece;
  };
  const std::vector<ScanCase> cases = {
      {":\\)|;\\)", ":) hello there ", 1},  // two first bytes, one of them absent
      {":\\)|;\\)", ";-:) ;)x", 2},         // both, and a start that fails
      {"[:;=8]-?[)D]|x\\(", "ab =D ", 1},   // four first bytes
      {":-\\)", ":-) hello ", 1},           // a literal prefix
      {"[a-f]\\d", "zz b7 ", 1},            // a set of first bytes
      {"\\b", "ab1 ", 2},                   // every position, empty matches
  };
  for (const ScanCase& c : cases) {
    for (int repeats : {100, 3000}) {
      SCOPED_TRACE(std::string(c.expression) + " x" + std::to_string(repeats));
      std::string text;
      for (int k = 0; k < repeats; ++k) text += c.piece;
      RegExpr re;
      re.SetExpression(c.expression);
      int matches = 0;
      for (bool ok = re.Exec(text); ok; ok = re.ExecNext()) ++matches;
      EXPECT_EQ(matches, repeats * c.matchesPerPiece);
      EXPECT_LE(re.ScannedBytes(), 2 * text.size());
    }
  }
}

// What one search learned about where first bytes lie holds for its text and its expression only.
TEST_F(EngineTest, ANewTextOrExpressionIsSearchedAfresh) {
  RegExpr re;
  re.SetExpression(":\\)|;\\)");
  ASSERT_TRUE(re.Exec(":) :) :)"));  // no ";" anywhere in this text
  ASSERT_TRUE(re.ExecNext());
  ASSERT_TRUE(re.Exec("x;)"));
  EXPECT_EQ(re.MatchPos(0), 2);
  RegExpr fresh;  // counted afresh for the new text
  fresh.SetExpression(re.Expression());
  ASSERT_TRUE(fresh.Exec("x;)"));
  EXPECT_EQ(re.ScannedBytes(), fresh.ScannedBytes());

  ASSERT_TRUE(re.Exec(":) y) x)"));
  re.SetExpression("x\\)|y\\)");
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.Match(0), "y)");
  EXPECT_EQ(re.MatchPos(0), 4);
  ASSERT_TRUE(re.ExecNext());
  EXPECT_EQ(re.MatchPos(0), 7);
  EXPECT_FALSE(re.ExecNext());
}

TEST_F(EngineTest, CyrillicRangesWithTheRModifier) {
  // 1251: a..ya 0xE0-0xFF, A..YA 0xC0-0xDF, yo 0xB8, YO 0xA8.
  struct RangeCase {
    std::string expression;
    uint8_t byte;
    bool matches;
  };
  const std::string lower = "\xE0-\xFF", upper = "\xC0-\xDF", both = "\xE0-\xDF";
  const std::vector<RangeCase> cases = {
      {"[" + lower + "]", 0xB8, true},       {"[" + lower + "]", 0xA8, false},
      {"[" + upper + "]", 0xA8, true},       {"[" + upper + "]", 0xB8, false},
      {"[" + both + "]", 0xA8, true},        {"[" + both + "]", 0xB8, true},
      {"[" + both + "]", 0xC0, true},        {"[" + both + "]", 0xFF, true},
      {"[" + both + "]", 0xBF, false},       {"(?-r)[" + lower + "]", 0xB8, false},
      {"(?-r)[" + upper + "]", 0xA8, false}, {"[\xE0-\xFE]", 0xB8, false},
  };
  for (const RangeCase& c : cases) {
    RegExpr re;
    re.SetExpression(c.expression);
    EXPECT_EQ(re.Exec(std::string(1, static_cast<char>(c.byte))), c.matches)
        << c.expression << " over byte " << int(c.byte);
  }
  RegExpr re;
  re.SetExpression("(?-r)[" + both + "]");
  EXPECT_THROW(re.Compile(), ERegExpr);  // reversed without r
}

TEST_F(EngineTest, CaseFoldingFollowsTheActiveCodePage) {
  gp::SetActiveCodePage(1251);
  RegExpr re;
  re.SetExpression("(?i)\xE6+");  // zhe
  ASSERT_TRUE(re.Exec("a\xC6\xE6"));
  EXPECT_EQ(re.MatchPos(0), 2);
  EXPECT_EQ(re.MatchLen(0), 2);

  // In 1253 the same bytes are two different Greek letters.
  gp::SetActiveCodePage(1253);
  EXPECT_FALSE(re.Exec("\xE4"));
}

TEST_F(EngineTest, CodePageLettersBecomeWordCharacters) {
  struct PageCase {
    int page;
    std::string letter;  // one letter above 127 of that page
  };
  for (const PageCase& c : {PageCase{1251, "\xE6"}, PageCase{1252, "\xE9"}}) {
    SCOPED_TRACE("code page " + std::to_string(c.page));
    RegExpr::SetDefaultWordChars(kPlainWordChars);
    RegExpr before;  // made before the extension: keeps its own copy
    ExtendWordChars(*gp::CodePage::Find(c.page));
    RegExpr after;
    EXPECT_NE(after.WordChars().find(c.letter), std::string::npos);
    EXPECT_EQ(before.WordChars().find(c.letter), std::string::npos);

    after.SetExpression("\\w+");
    ASSERT_TRUE(after.Exec("-a" + c.letter + "b-"));
    EXPECT_EQ(after.MatchLen(0), 3);
    after.SetExpression("\\b" + c.letter);
    EXPECT_FALSE(after.Exec("a" + c.letter));
    EXPECT_TRUE(after.Exec(" " + c.letter));
    after.SetExpression("\\W");
    EXPECT_FALSE(after.Exec(c.letter));

    before.SetExpression("\\w");
    EXPECT_FALSE(before.Exec(c.letter));
  }
  // Letters are appended once, after the plain set, in ascending order.
  RegExpr::SetDefaultWordChars(kPlainWordChars);
  ExtendWordChars(*gp::CodePage::Find(1252));
  std::string once = RegExpr::DefaultWordChars();
  ExtendWordChars(*gp::CodePage::Find(1252));
  EXPECT_EQ(RegExpr::DefaultWordChars(), once);
  EXPECT_EQ(once.substr(0, kPlainWordChars.size()), kPlainWordChars);
  std::string added = once.substr(kPlainWordChars.size());
  EXPECT_TRUE(std::is_sorted(added.begin(), added.end(),
                             [](char a, char b) { return uint8_t(a) < uint8_t(b); }));
}

TEST_F(EngineTest, ChangedWordCharactersApplyToTheNextSearch) {
  RegExpr re;
  re.SetExpression("\\w+");
  ASSERT_TRUE(re.Exec("a-b"));
  EXPECT_EQ(re.MatchLen(0), 1);
  re.SetWordChars(re.WordChars() + "-");
  ASSERT_TRUE(re.Exec("a-b"));
  EXPECT_EQ(re.MatchLen(0), 3);
  EXPECT_EQ(RegExpr::DefaultWordChars(), kPlainWordChars);
}

// (a+)+b over 40 letters followed by "!b" would need some 2^40 steps; the budget stops it where
// it runs out, and the steps the search took show that it did no more work than the budget
// allows.
TEST_F(EngineTest, RunawayBacktrackingStopsWithABudgetError) {
  RegExpr re;
  re.SetExpression("(a+)+b");
  const std::string sample = std::string(40, 'a') + "!b";
  // A tenth of the default keeps the test quick in sanitizer builds.
  const uint64_t budget = RegExpr::kDefaultStepBudget / 10;
  re.SetStepBudget(budget);
  try {
    re.Exec(sample);
    FAIL() << "an exponential search finished";
  } catch (const ERegExprBudget& e) {
    EXPECT_STREQ(e.what(), "Search takes too long");
    EXPECT_EQ(e.ErrorPos(), -1);
  }
  EXPECT_EQ(re.StepsTaken(), budget + 1);
  EXPECT_EQ(re.SubExprMatchCount(), 0);

  // A budget error is an ERegExpr, which is what callers catch; a longer text stops as early.
  re.SetStepBudget(1000);
  EXPECT_THROW(re.Exec(sample + sample), ERegExpr);
  EXPECT_EQ(re.StepsTaken(), 1001u);
  // The same expression where it can succeed quickly.
  re.SetStepBudget(RegExpr::kDefaultStepBudget);
  EXPECT_TRUE(re.Exec("aaab"));
  EXPECT_LT(re.StepsTaken(), 100u);
}

// A byte every match needs and the text lacks (after where the search starts) ends the search
// before any backtracking: (a+)+b over letters without a "b" takes no step at all.
TEST_F(EngineTest, AMissingRequiredByteEndsTheSearchAtOnce) {
  struct Case {
    const char* expression;
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"(a+)+b", std::string(30, 'a'), false},
      {"(a+)+b", "b" + std::string(30, 'a'), false},  // the b lies before every start but one
      {"(a|b)+c", std::string(30, 'a') + "C", false},
      {"(?i)(a+)+b", std::string(30, 'a') + "B", true},
      {"(x+x+)+(y|z)", std::string(30, 'x'), false},
      {"(a+)+b", std::string(30, 'a') + "b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    RegExpr re;
    re.SetExpression(c.expression);
    re.SetStepBudget(10'000);
    EXPECT_EQ(re.Exec(c.text), c.found);
    if (!c.found) {
      EXPECT_LE(re.StepsTaken(), 1000u);
    }
  }
  // A search from a later position sees only what lies after it.
  RegExpr re;
  re.SetExpression("(a+)+b");
  re.SetStepBudget(10'000);
  ASSERT_TRUE(re.Exec("ab" + std::string(30, 'a')));
  EXPECT_FALSE(re.ExecNext());
  EXPECT_EQ(re.StepsTaken(), 0u);
}

// A backreference compares as many characters as its group holds, so a few steps can hide a
// cubic search: (a*)\1b over 2000 letters takes about 7.5 million steps but 300 million
// character comparisons.
TEST_F(EngineTest, BackreferenceComparisonsCountAgainstTheBudget) {
  RegExpr re;
  re.SetExpression("(a*)\\1b");
  re.SetStepBudget(20'000'000);
  EXPECT_THROW(re.Exec(std::string(2000, 'a') + "!b"), ERegExprBudget);
  // Short comparisons stay cheap.
  ASSERT_TRUE(re.Exec(std::string(200, 'a') + "b"));
  EXPECT_EQ(re.MatchLen(1), 100);
}

TEST_F(EngineTest, LongTextsNeedNoDeepRecursion) {
  const std::string sample = std::string(300000, 'a') + "c";
  RegExpr re;
  re.SetExpression("(a|b)*c");
  ASSERT_TRUE(re.Exec(sample));
  EXPECT_EQ(re.MatchLen(0), static_cast<int>(sample.size()));
  EXPECT_EQ(re.MatchPos(1), 300000);

  re.SetExpression("((a)(b)?){2,}c");
  ASSERT_TRUE(re.Exec(sample));
  EXPECT_EQ(re.MatchLen(0), static_cast<int>(sample.size()));
}

TEST_F(EngineTest, CopiesSearchOnTheirOwn) {
  RegExpr re;
  re.SetExpression("b(c)");
  ASSERT_TRUE(re.Exec("abc"));
  RegExpr copy = re;
  EXPECT_EQ(copy.Match(1), "c");
  copy.SetExpression("a");
  ASSERT_TRUE(copy.Exec("xa"));
  EXPECT_EQ(re.Match(0), "bc");
  EXPECT_TRUE(re.Exec("bc"));
}

}  // namespace
