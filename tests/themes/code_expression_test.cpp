// Codes become an expression that the client's engine matches exactly against them, and a plain
// alternation of literals gives its codes back.
#include "themes/code_expression.h"

#include <gtest/gtest.h>

#include "platform/regexpr/reg_expr.h"

namespace gp {
namespace {

// Where the expression's first match in `text` lies: {position from 0, length}; {-1, -1} for none.
std::pair<int, int> FirstMatch(const std::string& expression, const std::string& text) {
  RegExpr engine;
  engine.SetExpression(expression);
  if (!engine.Exec(text)) return {-1, -1};
  return {engine.MatchPos(0) - 1, engine.MatchLen(0)};
}

TEST(CodesExpression, CodesWithTheDialectsSpecialCharactersMatchLiterally) {
  // Each code next to texts that would match if one of its characters kept its special meaning.
  struct Case {
    std::string code;
    std::vector<std::string> nearMisses;
  };
  // The near misses are what a forgotten escape would let through: with a bare question mark, o_O?
  // would make the O optional and match o_ as well.
  const Case cases[] = {
      {":-)", {":-", ":)", ":--)"}}, {"(y)", {"y", "(y", "()"}},
      {"8-|", {"8-", "|", "8-x"}},   {":$", {":", "$"}},
      {"^_^", {"_", "_^", "^_"}},    {"\\m/", {"m/", "\\"}},
      {"[:-}", {":", "[:-", "-}"}},  {":-{}", {":-", ":-{"}},
      {"*.*", {"*a*", "**"}},        {"+_+", {"_", "++_"}},
      {"o_O?", {"o_", "o_O"}},       {"*THUMBS UP*", {"THUMBS UP", "*THUMBSUP*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string expression = CodesExpression({c.code});
    EXPECT_EQ(FirstMatch(expression, c.code), std::make_pair(0, static_cast<int>(c.code.size())));
    // The same code inside a sentence starts at 4, behind the four characters of "say ", so the
    // expression must not be tied to the start of the text.
    EXPECT_EQ(FirstMatch(expression, "say " + c.code + " now"),
              std::make_pair(4, static_cast<int>(c.code.size())));
    for (const std::string& miss : c.nearMisses)
      EXPECT_EQ(FirstMatch(expression, miss), std::make_pair(-1, -1)) << miss;
  }
}

// Alternatives are tried from left to right. With :-) in front, the text :-)) would match with
// length 3 and leave a bracket over. The code given twice appears once in the expression.
TEST(CodesExpression, LongestCodeFirstSoThatTheWholeCodeMatches) {
  const std::string expression = CodesExpression({":-)", ":-))", ":)", ":-)"});
  EXPECT_EQ(expression, ":-\\)\\)|:-\\)|:\\)");
  EXPECT_EQ(FirstMatch(expression, ":-))"), std::make_pair(0, 4));
  EXPECT_EQ(FirstMatch(expression, ":-)"), std::make_pair(0, 3));
  EXPECT_EQ(FirstMatch(expression, ":-("), std::make_pair(-1, -1));
}

// An entry may list a great many codes; each is kept once, longest first, and read back the same.
TEST(CodesExpression, ManyCodesEachOnceLongestFirst) {
  std::vector<std::string> codes;
  for (int k = 0; k < 200'000; ++k) codes.push_back(":" + std::to_string(k % 150'000));
  const std::string expression = CodesExpression(codes);
  const ExpressionCodes back = CodesOfExpression(expression);
  ASSERT_TRUE(back.Representable) << back.Reason;
  ASSERT_EQ(back.Codes.size(), 150'000u);
  EXPECT_EQ(back.Codes.front(), ":100000");  // the first of the longest
  EXPECT_EQ(back.Codes.back(), ":9");
}

TEST(CodesOfExpression, PlainAlternationsOfLiteralsGiveTheirCodes) {
  struct Case {
    std::string expression;
    std::vector<std::string> codes;
  };
  // Escapes are resolved to the characters they stand for, so \x41\t\n becomes A, tab and newline
  // in one code. Closing brackets without an opening one count as literals, and a repeated
  // alternative gives its code once.
  const Case cases[] = {
      {":-\\)|:\\)", {":-)", ":)"}},       {"<3", {"<3"}},        {"a]b}c", {"a]b}c"}},
      {"\\x41\\t\\n|\\/", {"A\t\n", "/"}}, {"x|x|y", {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const ExpressionCodes result = CodesOfExpression(c.expression);
    EXPECT_TRUE(result.Representable) << result.Reason;
    EXPECT_EQ(result.Codes, c.codes);
  }
}

TEST(CodesOfExpression, EverythingElseIsNotRepresentable) {
  // Besides operators, classes, anchors and groups, this covers empty alternatives and unfinished
  // escapes such as a lone backslash at the end or \x4. Even \x{41} is refused, although \x41 is
  // accepted.
  for (const char* expression :
       {":-?\\)", "a|", "|a",  "",     "(a)",  "[ab]",   "a*",     "a+",  "a{2}", "^a",
        "a$",     ".",  "\\d", "\\w+", "\\bx", "(a)\\1", "(?i)ab", "a\\", "\\x4", "\\x{41}"}) {
    SCOPED_TRACE(expression);
    const ExpressionCodes result = CodesOfExpression(expression);
    EXPECT_FALSE(result.Representable);
    // A refusal has to come with a reason.
    EXPECT_FALSE(result.Reason.empty());
  }
}

TEST(CodesOfExpression, GivesBackWhatCodesExpressionMade) {
  // Two of the codes hold a bar, which must come back as part of its code and not split it in two.
  const std::vector<std::string> codes = {"8-|)", "(y)", "^_^", ":$", "\\m/", "[:-}", "a|b"};
  const ExpressionCodes back = CodesOfExpression(CodesExpression(codes));
  // Stops here when the expression is refused, since the list of codes is then not worth
  // comparing.
  ASSERT_TRUE(back.Representable) << back.Reason;
  // Longest first, ties in their order.
  EXPECT_EQ(back.Codes,
            (std::vector<std::string>{"8-|)", "[:-}", "(y)", "^_^", "\\m/", "a|b", ":$"}));
}

}  // namespace
}  // namespace gp
