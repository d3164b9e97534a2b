/*
 * Packs a record's fixed texts into one string and tests them against a line without unpacking
 * into separate objects. PackForms writes the forms one after another, FormAt reads one as views
 * and gives the offset of the next, and FirstFit walks them in that order.
 */
#include "analysis/record_forms.h"

namespace gp::analysis {
namespace {

// The length has one byte, and the number of conditions shares its byte with the caseless flag,
// which leaves seven bits.
constexpr size_t kMaxPackedLength = 255;
constexpr size_t kMaxPackedConditions = 127;

}  // namespace

// One form that cannot be packed empties the whole result, so a record is never searched with part
// of its texts. Empty forms are refused because FirstFit returns 0 for no match.
std::string PackForms(const std::vector<regexpr::LiteralForm>& forms) {
  std::string packed;
  for (const regexpr::LiteralForm& form : forms) {
    const size_t length = form.bytes.size();
    if (length == 0 || length > kMaxPackedLength || form.conditions.size() > kMaxPackedConditions)
      return {};
    const bool caseless = !form.caseless.empty();
    packed.push_back(static_cast<char>(length));
    // Three conditions and a caseless form give 3 * 2 + 1 = 7.
    packed.push_back(static_cast<char>((form.conditions.size() << 1) | (caseless ? 1 : 0)));
    packed += form.bytes;
    if (caseless) packed += form.caseless;
    for (const regexpr::LiteralForm::Condition& c : form.conditions) {
      packed.push_back(static_cast<char>(c.offset));
      packed.push_back(static_cast<char>(c.anchor));
    }
  }
  return packed;
}

// at must be the start of a form. The views point into packed, which has to outlive them. *next is
// written last and at is a copy, so callers may pass the address of their own offset.
PackedForm FormAt(std::string_view packed, size_t at, size_t* next) {
  const auto length = static_cast<uint8_t>(packed[at]);
  const auto flags = static_cast<uint8_t>(packed[at + 1]);
  PackedForm form;
  size_t p = at + 2;
  form.bytes = packed.substr(p, length);
  p += length;
  if (flags & 1) {
    form.caseless = packed.substr(p, length);
    p += length;
  }
  const size_t conditions = 2u * (flags >> 1);
  form.conditions = packed.substr(p, conditions);
  *next = p + conditions;
  return form;
}

std::string PackedForm::Key(const regexpr::MatchTables& tables) const {
  std::string key(bytes);
  for (char& c : key) c = static_cast<char>(tables.fold[static_cast<uint8_t>(c)]);
  return key;
}

// pos may be at most the length of the text, since the remaining length is computed unsigned.
bool PackedForm::FitsAt(const regexpr::MatchTables& tables, std::string_view text, int pos) const {
  if (pos < 0 || text.size() - static_cast<size_t>(pos) < bytes.size()) return false;
  const char* at = text.data() + pos;
  if (caseless.empty()) {
    if (text.compare(static_cast<size_t>(pos), bytes.size(), bytes) != 0) return false;
  } else {
    for (size_t k = 0; k < bytes.size(); ++k) {
      const auto t = static_cast<uint8_t>(at[k]);
      const auto b = static_cast<uint8_t>(bytes[k]);
      // Only the text's byte is folded, so a byte marked caseless must already be stored in its
      // folded form.
      if (caseless[k] ? tables.fold[t] != b : t != b) return false;
    }
  }
  for (size_t k = 0; k < conditions.size(); k += 2) {
    const int offset = static_cast<uint8_t>(conditions[k]);
    const auto anchor = static_cast<regexpr::Anchor>(conditions[k + 1]);
    // The offset counts from the start of the form, and the anchor is tested in the whole text, so
    // bytes around the match can decide.
    if (!regexpr::AnchorHolds(anchor, text, pos + offset, tables.word.data())) return false;
  }
  return true;
}

// Packed order decides, not length: the first form that fits wins over a longer one behind it.
int FirstFit(std::string_view packed, const regexpr::MatchTables& tables, std::string_view text,
             int pos) {
  for (size_t at = 0; at < packed.size();) {
    const PackedForm form = FormAt(packed, at, &at);
    if (form.FitsAt(tables, text, pos)) return static_cast<int>(form.bytes.size());
  }
  return 0;
}

}  // namespace gp::analysis
