#pragma once

// What the tests of the expression tool share: running checks on the tool while its modal loop
// runs.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "regex_tool/expression_tool_dialog.h"
#include "regex_tool/expression_tool_dialog_parts.h"
#include "widgets/testing/window_part.h"
#include "widgets/yes_no_dialog_parts.h"

namespace gp::testing {

// The tool's parts, found by their object names.
inline QLineEdit* ExpressionField(const ExpressionToolDialog& tool) {
  return Part<QLineEdit>(tool, expression_tool_dialog_parts::kExpressionField);
}
inline QPlainTextEdit* SampleBox(const ExpressionToolDialog& tool) {
  return Part<QPlainTextEdit>(tool, expression_tool_dialog_parts::kSampleBox);
}
inline QLabel* StatusLine(const ExpressionToolDialog& tool) {
  return Part<QLabel>(tool, expression_tool_dialog_parts::kStatusLine);
}
inline QPushButton* OkButton(const ExpressionToolDialog& tool) {
  return Part<QPushButton>(tool, yes_no_dialog_parts::kOkButton);
}
inline QPushButton* CancelButton(const ExpressionToolDialog& tool) {
  return Part<QPushButton>(tool, yes_no_dialog_parts::kCancelButton);
}

// Runs action on the tool once its modal loop runs; *seen tells whether the tool was showing.
inline void WhenShown(std::function<void(ExpressionToolDialog&)> action, bool* seen) {
  QTimer::singleShot(0, [action, seen] {
    auto* tool = qobject_cast<ExpressionToolDialog*>(QApplication::activeModalWidget());
    *seen = tool != nullptr;
    if (tool == nullptr) return;
    action(*tool);
    // A failed check must not leave the test waiting for a person.
    if (tool->isVisible()) tool->done(-1);
  });
}

}  // namespace gp::testing
