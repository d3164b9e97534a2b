#pragma once
// The object names of the About dialog's parts, as the program has always named them: tests and
// style sheets find the parts by these names.

namespace gp::about_dialog_parts {

inline constexpr char kTitle[] = "lTitle";  // the application title
inline constexpr char kVersion[] = "lVersion";
inline constexpr char kProgramBy[] = "Label3";  // "a program by"
inline constexpr char kAuthorLink[] = "Label1";
inline constexpr char kModifiedBy[] = "Label6";  // "modified by"
inline constexpr char kModifierLink[] = "Label7";
inline constexpr char kThanks[] = "Label5";  // "special thanks to" and the name
inline constexpr char kSyntaxHelpLink[] = "Label4";
inline constexpr char kLicenceText[] = "Memo1";
inline constexpr char kOkButton[] = "BitBtn1";

}  // namespace gp::about_dialog_parts
