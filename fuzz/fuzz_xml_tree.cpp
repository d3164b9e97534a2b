// The tree reader on any text: it must accept everything but a text without tokens, and what the
// writer makes of the result must read back to a tree that writes the same text again.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tree_writable.h"
#include "storage/storage_errors.h"
#include "storage/xml_tree.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TvelXMLTree tree;
  try {
    tree.SetText(input);
  } catch (const gp::ListIndexError&) {
    GP_FUZZ_CHECK(tree.ChildCount() == 0);
    return 0;
  }
  const std::string first = tree.GetText();
  if (!gp::fuzz::TreeWritable(tree)) return 0;

  TvelXMLTree again;
  if (first.empty()) return 0;  // only a root value: nothing is written, nothing to read
  again.SetText(first);
  const std::string second = again.GetText();
  if (second != first) {
    std::fprintf(stderr, "first:\n%s\nsecond:\n%s\n", first.c_str(), second.c_str());
  }
  GP_FUZZ_CHECK(second == first);
  return 0;
}
