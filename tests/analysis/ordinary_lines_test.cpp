// The ordinary lines are each page's own text: none of a page's sentences loses a character.

#include "analysis/ordinary_lines.h"

#include <gtest/gtest.h>

#include "platform/codepage/code_page.h"

namespace gp::analysis {
namespace {

TEST(OrdinaryLines, EveryPageHoldsItsOwnSentences) {
  for (int number : CodePage::Supported()) {
    SCOPED_TRACE(number);
    const CodePage& page = *CodePage::Find(number);
    const auto lines = OrdinaryLines(page);
    const auto own = LanguageLines(number);
    EXPECT_FALSE(own.empty());
    ASSERT_EQ(lines.size(), EveryPageLines().size() + own.size());
    // Back in UTF-8 each sentence reads as written.
    for (size_t i = 0; i < own.size(); ++i)
      EXPECT_EQ(page.ToUtf8(lines[EveryPageLines().size() + i]), own[i]);
  }
}

}  // namespace
}  // namespace gp::analysis
