// Each kind of problem, found on a small package made for it.

#include "analysis/package_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis_fixture.h"
#include "gif_maker.h"

namespace gp::analysis {
namespace {

using testing::AnalysisTest;
using testing::MakeRecords;
using testing::R;

// Checks what CheckPackage reports by running it on small packages built in memory and comparing
// its problems with expected text, order and record numbers. Most cases sit in one table, where a
// row gives records and the exact lines they must produce. Separate tests cover what a table row
// cannot show: firing on ordinary text, switching kinds off, progress and stopping, and a replaced
// GIF reader. Each test builds an ExpressionSet with the fixture's word characters and hands it to
// CheckPackage along with the records, the package facts and the active code page.
std::string Gif(int width, int height) {
  return gp::testing::MakeGif(width, height, {0x000000, 0xFFFFFF},
                              {gp::testing::SolidFrame(width, height, 1)});
}

// "row kind: text", as the command line prints them.
std::vector<std::string> Lines(const std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  // A problem of the file as a whole carries record -1, so its line starts with "-1".
  for (const Problem& p : problems)
    lines.push_back(std::to_string(p.record) + " " + std::string(KindId(p.kind)) + ": " + p.text);
  return lines;
}

// Far more than any sound expression here needs, and quickly used up by a runaway one.
constexpr uint64_t kBudget = 200'000;

// One table row, filled by position. The strip size comes last so that rows which don't care about
// it can leave it out.
struct CheckCase {
  const char* what;
  std::vector<R> records;
  std::vector<std::string> problems;
  // With 3 images the valid indices are 0 to 2. A row passes -1 for a strip of unknown size, and
  // then even index 40 is accepted.
  int stripCount = 3;
};

class CheckKindTest : public AnalysisTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckKindTest, FindsTheProblem) {
  const CheckCase& c = GetParam();
  ExpressionSet set(WordChars());
  // The budget has to be in place before the check runs. "(x+x+)+y" over thirty x's with no y
  // directly after them can be split in exponentially many ways, so without a limit that row would
  // hardly finish.
  set.SetStepBudget(kBudget);
  PackageFacts facts;
  facts.stripCount = c.stripCount;
  // Ordinary text has a test of its own; here it would only repeat what the records fire on.
  CheckOptions options;
  // This silences only the reports of firing. The ordinary lines are still searched, which is why
  // the "Words" row expects a slow-expression problem from one of them.
  options.off = {ProblemKind::kOrdinaryText};
  EXPECT_EQ(Lines(CheckPackage(MakeRecords(c.records), set, facts, Page(), options)), c.problems)
      << c.what;
}

// Record fields go by position: name, expression, protocol, paste text, image index, GIF. In the
// conflict rows both records match ":))" from its start, so the lower record number wins and
// record 1 is reported. In "o:-)" Face starts at 0 and Nose only at 2, so Face wins although it
// comes later, and nothing is reported. Image index -1 means no static image and is no index
// problem in itself, while -5 is. A GIF that cannot be read still counts as an image, so no
// no-image line follows it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CheckKindTest,
    ::testing::Values(
        CheckCase{
            "a sound package", {{"Smile", ":-?\\)", "", ":)"}, {"Wink", ";-?\\)", "", ";)"}}, {}},
        CheckCase{"expressions that do not compile, and an empty one",
                  {{"Open", ":-(", "", ":-("}, {"Empty", ""}},
                  {"0 expression: Expression does not compile: Unmatched ( (pos 3)",
                   "1 expression: Expression is empty"}},
        CheckCase{"paste text the expression does not match, or only in part",
                  {{"Smile", ":-\\)", "", ":)"}, {"Nose", ":-", "", ":-)"}},
                  {"0 paste-text: Expression does not match the paste text \":)\"",
                   "1 paste-text: Expression matches only \":-\" of the paste text \":-)\""}},
        CheckCase{"paste text another record takes first",
                  {{"Happy", ":\\)+", "", ":)"}, {"Big", ":\\)\\)", "", ":))"}},
                  {"1 conflict: Paste text \":))\" shows record 0 \"Happy\" first (it takes "
                   "\":))\")"}},
        CheckCase{"not across protocols",
                  {{"Happy", ":\\)+", "irc", ":)"}, {"Big", ":\\)\\)", "icq", ":))"}},
                  {}},
        CheckCase{"but a record without protocol meets every protocol",
                  {{"Happy", ":\\)+", "", ":)"}, {"Big", ":\\)\\)", "icq", ":))"}},
                  {"1 conflict: Paste text \":))\" shows record 0 \"Happy\" first (it takes "
                   "\":))\")"}},
        CheckCase{"an earlier match in the paste text wins",
                  {{"Nose", "-\\)", "", "-)"}, {"Face", "o:-\\)", "", "o:-)"}},
                  {}},
        CheckCase{"expressions too slow on their paste text or on ordinary text",
                  {{"Nest", "(x+x+)+y", "", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!y"},
                   {"Words", "(?i)(\\w+\\s?)+$", "irc", "a"},
                   {"Fine", "(x+x+)+z", "icq", "xxz"}},
                  {"0 paste-text: Expression does not match the paste text "
                   "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!y\"",
                   "0 slow-expression: Search takes too long on the paste text "
                   "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!y\"",
                   "1 slow-expression: Search takes too long on the ordinary text \"The quick "
                   "brown fox jumps over the lazy dog.\""}},
        CheckCase{"static images outside the strip",
                  {{"In", "a", "", "", 2}, {"Past", "b", "", "", 3}, {"Below", "c", "", "", -5}},
                  {"1 image-index: Static image 3 is outside the strip (3 images)",
                   "1 no-image: Record has neither a static nor an animated image",
                   "2 image-index: Static image -5 is outside the strip (3 images)",
                   "2 no-image: Record has neither a static nor an animated image"}},
        CheckCase{"a strip of unknown size is not held against the indices",
                  {{"Far", "a", "", "", 40}},
                  {},
                  -1},
        CheckCase{"animated images that cannot be read or have the wrong size",
                  {{"Png", "a", "", "", -1, "\x89PNG\r\n\x1a\n"},
                   {"Cut", "b", "", "", -1, Gif(16, 16).substr(0, 30)},
                   {"Wide", "c", "", "", -1, Gif(65, 20)},
                   {"Tiny", "d", "", "", -1, Gif(7, 7)},
                   {"Fine", "e", "", "", -1, Gif(64, 8)}},
                  {"0 gif-unreadable: Animated image cannot be read: Unknown GIF version",
                   "1 gif-unreadable: Animated image cannot be read: GIF encoded data is corrupt",
                   "2 gif-size: Animated image is 65x20; it must be from 8x8 to 64x64",
                   "3 gif-size: Animated image is 7x7; it must be from 8x8 to 64x64"}},
        CheckCase{"records with neither image",
                  {{"None", "a", "", "", -1}, {"Gif", "b", "", "", -1, Gif(16, 16)}},
                  {"0 no-image: Record has neither a static nor an animated image"}},
        CheckCase{"duplicate names, each pointing at the first",
                  {{"Smile", "a"}, {"Wink", "b"}, {"Smile", "c"}, {"Smile", "d"}},
                  {"2 duplicate-name: Same name as record 0 \"Smile\"",
                   "3 duplicate-name: Same name as record 0 \"Smile\""}}));

TEST_F(AnalysisTest, ExpressionsFiringInOrdinaryTextShowTheLine) {
  ExpressionSet set(WordChars());
  const auto problems = CheckPackage(
      MakeRecords(
          {{"Cat", ":3", "", ":3"}, {"Smile", ":-\\)", "", ":-)"}, {"Cool", "8\\)", "", "8)"}}),
      set, {}, Page());
  // One problem per firing record, however many lines it fires on. Smile's ":-)" occurs in none of
  // them, so it adds nothing.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].record, 0);
  EXPECT_EQ(problems[0].kind, ProblemKind::kOrdinaryText);
  // The first line that fires, and how many more do.
  EXPECT_EQ(problems[0].text.rfind("Fires on \":3\" in the ordinary text \"Meet me at 06:38", 0),
            0u)
      << problems[0].text;
  EXPECT_NE(problems[0].text.find(" more"), std::string::npos);
  EXPECT_EQ(problems[1].record, 2);
  EXPECT_NE(problems[1].text.find("1), 2) and 8)"), std::string::npos) << problems[1].text;
}

TEST_F(AnalysisTest, TheFilesWarningsComeFirstAndEachKindCanBeSwitchedOff) {
  // Together with the file warning these records raise every kind at least once. With a strip of
  // one image, index 9 is outside. Clock's ":\d" also matches ":3" and comes before Take, which
  // gives the conflict, and the second "Far" brings both the duplicate name and the oversized GIF.
  const auto records = MakeRecords({
      {"Bad", "(", "", "", 0},
      {"Part", ":-", "", ":-)", 0},
      {"Clock", ":\\d", "", ":3", 0},
      {"Take", ":3", "", ":3", 0},
      {"Nest", "(x+x+)+y", "", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!y", 0},
      {"Far", "x", "", "", 9, "GIF89a"},
      {"Far", "y", "", "", 0, Gif(80, 80)},
      {"None", "z", "", "", -1},
  });
  PackageFacts facts;
  facts.stripCount = 1;
  facts.fileWarnings = {"Elements left open at the end: record"};
  ExpressionSet set(WordChars());
  set.SetStepBudget(kBudget);
  const auto all = CheckPackage(records, set, facts, Page());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].record, -1);
  EXPECT_EQ(all[0].kind, ProblemKind::kDamagedFile);
  EXPECT_EQ(all[0].text, facts.fileWarnings[0]);
  // Equal neighbours are allowed, since one record can have several problems.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].record, all[i].record);

  // Each kind is run alone and then left out. Both results must agree with the full run, so no
  // kind may depend on another being on, or hide it.
  for (ProblemKind kind : AllProblemKinds()) {
    SCOPED_TRACE(std::string(KindId(kind)));
    std::vector<Problem> expected;
    for (const Problem& p : all)
      if (p.kind == kind) expected.push_back(p);
    EXPECT_FALSE(expected.empty());  // the package has one of each
    CheckOptions only;
    for (ProblemKind other : AllProblemKinds())
      if (other != kind) only.off.insert(other);
    EXPECT_EQ(Lines(CheckPackage(records, set, facts, Page(), only)), Lines(expected));
    CheckOptions without;
    without.off = {kind};
    EXPECT_EQ(CheckPackage(records, set, facts, Page(), without).size(),
              all.size() - expected.size());
  }
}

// The window shows how far the check is and what it found so far, and can stop it.
TEST_F(AnalysisTest, TheCheckReportsProgressAndStopsWhenAsked) {
  std::vector<R> specs;
  for (int k = 0; k < 10; ++k) specs.push_back({"Same", ":" + std::to_string(k)});
  const auto records = MakeRecords(specs);
  ExpressionSet set(WordChars());
  std::vector<std::pair<int, size_t>> calls;  // done, problems found by then
  CheckOptions options;
  // Expressions such as ":3" fire on times in the ordinary text, which would add to the duplicate
  // names counted below.
  options.off = {ProblemKind::kOrdinaryText};
  // Calls come after records 3, 6 and 9, and once more at the end for the tenth.
  options.progressEvery = 3;
  options.progress = [&](int done, int total, const std::vector<Problem>& found) {
    EXPECT_EQ(total, 10);
    calls.emplace_back(done, found.size());
    return true;
  };
  const auto all = CheckPackage(records, set, {}, Page(), options);
  // Every record after the first has the first one's name.
  EXPECT_EQ(calls, (std::vector<std::pair<int, size_t>>{{3, 2}, {6, 5}, {9, 8}, {10, 9}}));
  EXPECT_EQ(all.size(), 9u);

  // Returning false at 6 ends the check, but what was found is kept: records 1 to 5 repeat the
  // first name, which makes five problems.
  options.progress = [](int done, int, const std::vector<Problem>&) { return done < 6; };
  const auto stopped = CheckPackage(records, set, {}, Page(), options);
  ASSERT_EQ(stopped.size(), 5u);
  EXPECT_EQ(stopped.back().record, 5);
}

TEST_F(AnalysisTest, TheWindowsGifDecoderDecidesWhatCanBeRead) {
  // The 16x16 GIF below passes with the default reader, so the one problem can only come from this
  // one. The exception's message ends up in the problem text.
  struct Refusing : GifReader {
    Size Read(std::string_view) const override { throw std::runtime_error("Bad pixels"); }
  } refusing;
  CheckOptions options;
  // The options hold only a pointer, so the reader must outlive the check.
  options.gifs = &refusing;
  ExpressionSet set(WordChars());
  const auto problems =
      CheckPackage(MakeRecords({{"G", ":gif:", "", "", 0, Gif(16, 16)}}), set, {}, Page(), options);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].text, "Animated image cannot be read: Bad pixels");
}

TEST(KindIds, RoundTrip) {
  for (ProblemKind kind : AllProblemKinds()) {
    // KindFromId returns an optional, and an empty one equals no kind, so an id that is not
    // recognised fails here too.
    EXPECT_EQ(KindFromId(KindId(kind)), kind);
    EXPECT_FALSE(KindCaption(kind).empty());
  }
  EXPECT_FALSE(KindFromId("nonsense").has_value());
}

}  // namespace
}  // namespace gp::analysis
