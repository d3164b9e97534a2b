#pragma once
// A record's literal forms (platform/regexpr/literal_forms.h) packed into one string, so that a
// package of a million one-character records holds them without an allocation each: most fit in
// the string's own buffer. Each form is its length, a flags byte (bit 0: caseless marks follow;
// bits 1 to 7: how many conditions), its bytes, one caseless mark per byte when flagged, and two
// bytes per condition (offset, anchor).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regexpr/literal_forms.h"

namespace gp::analysis {

// Empty when some form cannot be packed (too long, too many conditions): the engine runs then.
std::string PackForms(const std::vector<regexpr::LiteralForm>& forms);

// One packed form, read in place.
struct PackedForm {
  std::string_view bytes;
  std::string_view caseless;    // empty, or one mark (0 or 1) per byte
  std::string_view conditions;  // two bytes each
  // The form's key for searching: every byte folded to its case class.
  std::string Key(const regexpr::MatchTables& tables) const;
  bool FitsAt(const regexpr::MatchTables& tables, std::string_view text, int pos) const;
};

// The form packed at offset `at`; *next is where the following one starts.
PackedForm FormAt(std::string_view packed, size_t at, size_t* next);

// The length of the first form (in the engine's order) that fits text at pos; 0 when none does.
int FirstFit(std::string_view packed, const regexpr::MatchTables& tables, std::string_view text,
             int pos);

}  // namespace gp::analysis
