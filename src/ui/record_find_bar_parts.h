#pragma once
// The object names of the find bar's parts, as the program has always named them: tests and
// style sheets find the parts by these names.

namespace gp::record_find_bar_parts {

inline constexpr char kBar[] = "pnlFind";
inline constexpr char kFindField[] = "eFind";
inline constexpr char kFiresButton[] = "btnFindFires";  // two-state: "Expression matches"

}  // namespace gp::record_find_bar_parts
