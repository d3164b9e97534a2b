// grinpack regex: the expression tool's status line and entries, run in-process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/text_out.h"

namespace gp {
namespace {

struct RegexRun {
  std::vector<std::string> args;
  int code;
  std::string out;
};

class RegexCommandTest : public testing::TestWithParam<RegexRun> {};

TEST_P(RegexCommandTest, PrintsStatusAndEntries) {
  const RegexRun& run = GetParam();
  StringTextOut out, err;
  EXPECT_EQ(RunCli(run.args, out, err), run.code) << err.Text();
  EXPECT_EQ(out.Text(), run.out);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, RegexCommandTest,
    testing::Values(
        // Entry 2 took no part, so the count stops at 1: "match 1 of 2".
        RegexRun{
            {"regex", "a(b)(x)?", "zab"}, 0, "match 1 of 2\nentry 0: 2 2 ab\nentry 1: 3 1 b\n"},
        RegexRun{{"regex", "z*", "abc"}, 0, "match 1 of 1\nentry 0: 1 0\n"},
        RegexRun{{"regex", "(a)|(b)", "b"},
                 0,
                 "match 1 of 3\nentry 0: 1 1 b\nentry 1: -1 -1\nentry 2: 1 1 b\n"},
        // Only the first occurrence counts.
        RegexRun{{"regex", ":-?\\)", "hi :) and :-)"}, 0, "match 1 of 1\nentry 0: 4 2 :)\n"},
        RegexRun{{"regex", "x", "abc"}, 1, "no matches\n"},
        RegexRun{{"regex", "a(b", "ab"}, 2, "Unmatched ( (pos 3)\n"},
        // A search that runs out of steps is a failed command, not a wrong command line.
        RegexRun{{"regex", "(a|aa)+$", std::string(40, 'a') + "b"}, 1, "Search takes too long\n"},
        // Arguments are UTF-8, searched as code-page text: positions count characters, and the
        // page's letters are word characters.
        RegexRun{{"--code-page", "1251", "regex", "\\w+", "(\xD0\xB6\xD1\x83\xD0\xBA)"},
                 0,
                 "match 1 of 1\nentry 0: 2 3 \xD0\xB6\xD1\x83\xD0\xBA\n"},
        RegexRun{{"regex", "--code-page", "1252", "(?i)CAF\xC3\x89", "un caf\xC3\xA9"},
                 0,
                 "match 1 of 1\nentry 0: 4 4 caf\xC3\xA9\n"},
        RegexRun{{"--code-page", "1251", "regex", "[\xD0\xB0-\xD1\x8F]", "\xD1\x91"},
                 0,
                 "match 1 of 1\nentry 0: 1 1 \xD1\x91\n"},
        // --raw: the bytes as given, in and out.
        RegexRun{{"regex", "--raw", "(\xE6)+", "a\xE6\xE6"},
                 0,
                 "match 1 of 2\nentry 0: 2 2 \xE6\xE6\nentry 1: 3 1 \xE6\n"},
        // The sample's line breaks are CR LF, as the tool's sample box gives them, and matched
        // text shows them as the terminal's LF again; --raw keeps the bytes.
        RegexRun{{"regex", "(?m)^b$", "a\nb"}, 0, "match 1 of 1\nentry 0: 4 1 b\n"},
        RegexRun{{"regex", "a(\\s+)b", "a\r\n\rb"},
                 0,
                 "match 1 of 2\nentry 0: 1 6 a\n\nb\nentry 1: 2 4 \n\n\n"},
        RegexRun{{"regex", "--raw", "(?m)^b$", "a\nb"}, 0, "match 1 of 1\nentry 0: 3 1 b\n"},
        // An expression that starts with "-" after "--".
        RegexRun{{"regex", "--", "-_-", "o -_- o"}, 0, "match 1 of 1\nentry 0: 3 3 -_-\n"},
        RegexRun{{"regex", "a"}, 2, ""}, RegexRun{{"regex", "--rawer", "a", "a"}, 2, ""}));

}  // namespace
}  // namespace gp
