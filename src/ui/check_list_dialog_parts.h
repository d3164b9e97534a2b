#pragma once
// The object names of the "Check Package" window's parts, as the program has always named them:
// tests and style sheets find the parts by these names.

namespace gp::check_list_dialog_parts {

inline constexpr char kWindow[] = "frmCheck";
inline constexpr char kSummary[] = "lblSummary";  // how many problems, how many switched off
inline constexpr char kProblemList[] = "lstProblems";
inline constexpr char kCheckAgainButton[] = "btnCheckAgain";
// A kind's switch is named this and the kind's id ("chkgif-size"); see KindSwitchName.
inline constexpr char kKindSwitchPrefix[] = "chk";

}  // namespace gp::check_list_dialog_parts
