/*
 * Lays a report out as plain text: the summary first, then a counted section for each list that
 * isn't empty, so two skipped items give "Skipped (2):" and two indented lines.
 */
#include "themes/theme_report.h"

namespace gp {
namespace {

void AppendList(std::string& text, const char* title, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  text += std::string("\n") + title + " (" + std::to_string(lines.size()) + "):";
  for (const std::string& line : lines) text += "\n  " + line;
}

}  // namespace

std::string ThemeReport::Text() const {
  std::string text = Summary;
  AppendList(text, "Skipped", Skipped);
  AppendList(text, "Notes", Notes);
  return text;
}

}  // namespace gp
