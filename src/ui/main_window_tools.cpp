// The dialogs the main window opens besides the package options: the expression tool and About.

#include <QLineEdit>

#include "regex_tool/reg_expr_tool.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

void TfrmMain::actnAboutExecute() {
  Run([this] { ShowAbout(AppSettings.get()); });
}

void TfrmMain::actnRegExpToolExecute() {
  Run([this] {
    // Setting the text runs the box's own change handling, as if the user had typed it.
    if (auto expression = gp::RunRegExprTool(this, eExpression->text(), AppSettings.get()))
      eExpression->setText(*expression);
  });
}
