#pragma once

// What the tests of the expression tool share: running checks on the tool while its modal loop
// runs.

#include <QApplication>
#include <QTimer>
#include <functional>

#include "regex_tool/expression_tool_dialog.h"

namespace gp::testing {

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
