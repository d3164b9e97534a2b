/*
 * Groups the 256 bytes of a code page into case classes with a union-find and keeps the result per
 * page number, so later requests for the same page get the stored classes by reference.
 */
#include "platform/regexpr/case_classes.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/codepage/code_page.h"

namespace gp::regexpr {
namespace {

// Case classes of the page: bytes linked by ToUpper or ToLower share one canonical byte.
CaseClasses MakeCaseClasses(const gp::CodePage& page) {
  std::array<int, 256> parent;
  for (int b = 0; b < 256; ++b) parent[b] = b;
  auto find = [&](int b) {
    while (parent[b] != b) b = parent[b] = parent[parent[b]];
    return b;
  };
  auto unite = [&](int x, int y) {
    x = find(x);
    y = find(y);
    // The smaller root wins, so the canonical byte is the lowest of its class: once 65 and 97 are
    // linked, both fold to 65.
    if (x != y) parent[std::max(x, y)] = std::min(x, y);
  };
  for (int b = 0; b < 256; ++b) {
    unite(b, page.ToUpper(static_cast<uint8_t>(b)));
    unite(b, page.ToLower(static_cast<uint8_t>(b)));
  }
  CaseClasses classes{};
  std::array<int, 256> members{};
  for (int b = 0; b < 256; ++b) ++members[classes.fold[b] = static_cast<uint8_t>(find(b))];
  for (int b = 0; b < 256; ++b)
    if (members[classes.fold[b]] > 1) classes.caseless.Add(static_cast<uint8_t>(b));
  return classes;
}

}  // namespace

const CaseClasses& CaseClassesOf(const gp::CodePage& page) {
  static std::mutex mutex;
  static std::map<int, CaseClasses> pages;
  // Held over lookup and insertion; the returned reference outlives the lock because map entries
  // stay put and none is erased.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = pages.find(page.Number());
  if (it == pages.end()) it = pages.emplace(page.Number(), MakeCaseClasses(page)).first;
  return it->second;
}

}  // namespace gp::regexpr
