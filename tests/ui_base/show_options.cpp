// Shows the package options dialog alone, filled as for a package with a 48 pixel wide strip,
// so its layout and the invalid-size colour can be looked at (and photographed).

#include <QApplication>

#include "widgets/package_options_dialog.h"
#include "widgets/theme_icon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  gp::SetUpIconTheme();
  PackageOptionsDialog dialog;
  dialog.SetPackageName("Smileys");
  dialog.SetAuthor("Ann Example");
  dialog.SetNotes("A small set.\r\nSecond line of notes.");
  dialog.SetImageSize(48, 25);
  dialog.SetXPIconsEnabled(true);
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
