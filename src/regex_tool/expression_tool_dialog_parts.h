#pragma once
// The object names of the expression tool's parts, as the program has always named them: tests
// and style sheets find the parts by these names. The OK and Cancel buttons are the dialog base's
// (widgets/yes_no_dialog_parts.h).

namespace gp::expression_tool_dialog_parts {

inline constexpr char kWindow[] = "frmRegExprTool";
inline constexpr char kExpressionLabel[] = "Label1";
inline constexpr char kExpressionField[] = "eExpression";
inline constexpr char kSampleLabel[] = "Label2";
inline constexpr char kSampleBox[] = "eTest";
inline constexpr char kStatusLine[] = "lStatus";  // whether and how the expression matched
// The steps through the whole match (entry 0) and the sub-expressions' captures, and the buttons
// that show them, in the order of the button row.
inline constexpr char kFirstAction[] = "actnFirst";
inline constexpr char kPreviousAction[] = "actnPrev";
inline constexpr char kNextAction[] = "actnNext";
inline constexpr char kLastAction[] = "actnLast";
inline constexpr char kFirstButton[] = "SpeedButton1";
inline constexpr char kPreviousButton[] = "SpeedButton2";
inline constexpr char kNextButton[] = "SpeedButton3";
inline constexpr char kLastButton[] = "SpeedButton4";

}  // namespace gp::expression_tool_dialog_parts
