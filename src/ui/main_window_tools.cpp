// The dialogs the main window opens besides the package options: the expression tool and About.

#include <QLineEdit>

#include "regex_tool/expression_tool_dialog.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

void MainWindow::OpenAbout() {
  Run([this] { ShowAbout(AppSettings()); });
}

void MainWindow::OpenExpressionTool() {
  Run([this] {
    // Setting the text runs the box's own change handling, as if the user had typed it.
    if (auto expression = gp::RunRegExprTool(this, expressionField_->text(), AppSettings()))
      expressionField_->setText(*expression);
  });
}
