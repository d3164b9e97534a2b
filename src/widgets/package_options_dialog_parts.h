#pragma once
// The object names of the package options dialog's parts, as the program has always named them:
// tests and style sheets find the parts by these names. The OK and Cancel buttons are the dialog
// base's (yes_no_dialog_parts.h).

namespace gp::package_options_dialog_parts {

inline constexpr char kWindow[] = "frmOptions";
inline constexpr char kNameLabel[] = "Label1";
inline constexpr char kNameField[] = "eName";
inline constexpr char kAuthorLabel[] = "Label6";
inline constexpr char kAuthorField[] = "eAuthor";
inline constexpr char kNotesLabel[] = "Label4";
inline constexpr char kNotesBox[] = "eNotes";
inline constexpr char kImageSettings[] = "GroupBox1";  // the static images' size and kind
inline constexpr char kWidthLabel[] = "Label2";
inline constexpr char kHeightLabel[] = "Label3";
inline constexpr char kWidthField[] = "eWidth";
inline constexpr char kHeightField[] = "eHeight";
inline constexpr char kClearWarning[] = "Label5";  // changing the size clears the static images
inline constexpr char kXPIconsSwitch[] = "chXPIcons";

}  // namespace gp::package_options_dialog_parts
