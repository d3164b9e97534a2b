// The tree reader on any text: it must accept everything but a text without tokens or one nested
// deeper than the limit, and whatever it makes of the text, the writer puts into a text that
// reads back to the same tree.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "storage/storage_errors.h"
#include "storage/xml_tree.h"
#include "tree_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  XmlTree tree;
  try {
    tree.SetText(input);
  } catch (const gp::ListIndexError&) {
    GP_FUZZ_CHECK(tree.ChildCount() == 0);
    return 0;
  } catch (const gp::NestingTooDeepError&) {
    GP_FUZZ_CHECK(tree.ChildCount() == 0);
    return 0;
  }
  const std::string first = tree.GetText();
  if (first.empty()) {
    // Only a root value: nothing is written, nothing to read.
    GP_FUZZ_CHECK(tree.ChildCount() == 0);
    return 0;
  }
  XmlTree again;
  again.SetText(first);
  const std::string want = gp::test::ExactDump(tree);
  const std::string got = gp::test::ExactDump(again);
  if (got != want) std::fprintf(stderr, "read:\n%s\nread back:\n%s\n", want.c_str(), got.c_str());
  GP_FUZZ_CHECK(got == want);
  GP_FUZZ_CHECK(again.GetText() == first);
  // A text this program wrote holds nothing that it reports as damage.
  GP_FUZZ_CHECK(!again.ReadDamage().Any());
  return 0;
}
