#pragma once
// The object names of the dialog base's parts, as the program has always named them: tests and
// style sheets find the parts by these names.

namespace gp::yes_no_dialog_parts {

inline constexpr char kWindow[] = "frmYesNo";
inline constexpr char kBody[] = "Body";  // a derived dialog's controls
inline constexpr char kOkButton[] = "btnOk";
inline constexpr char kCancelButton[] = "btnCancel";

}  // namespace gp::yes_no_dialog_parts
