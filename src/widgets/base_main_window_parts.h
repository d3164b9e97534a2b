#pragma once
// The object names of the base main window's parts, as the program has always named them: tests
// and style sheets find the parts by these names.

namespace gp::base_main_window_parts {

inline constexpr char kWindow[] = "BaseMainForm";
inline constexpr char kToolPanel[] = "Panel1";  // holds the tool bar, above the window's content
inline constexpr char kToolBar[] = "ToolBar";
inline constexpr char kMenuButton[] = "btnMenu";
inline constexpr char kMainMenu[] = "MainMenu";
inline constexpr char kActionList[] = "ActionList";  // owns the window's actions
inline constexpr char kQuitAction[] = "actnExit";

}  // namespace gp::base_main_window_parts
