#include <QApplication>

#include "app_info.h"
#include "base_main_form.h"
#include "main_window.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "theme_icon.h"

int main(int argc, char** argv) {
  // Before any window or expression engine exists: the code page's letters count as word
  // characters for \w and \b.
  ExtendWordChars(gp::ActiveCodePage());
  QApplication app(argc, argv);
  gp::SetApplicationTitle("Grinpack Tool");
  gp::SetUpIconTheme();
  auto form = gp::CreateForm<TfrmMain>();
  form->show();
  // A bare X server has no window manager to hand the new window the keyboard.
  form->activateWindow();
  return app.exec();
}
