// Export Items and Import Items.

#include "platform/system/system.h"
#include "ui/main_window.h"

void MainWindow::ExportSelectedRecords() {
  // The export date is written in the user's short date format, in the package's code page:
  // the system's own format, as grinpack export writes it, not Qt's idea of it.
  const QDate day = Today();
  const std::string today = FromScreen(
      QString::fromStdString(gp::sys::FormatShortDate(day.year(), day.month(), day.day())));
  Run([this, &today] { document_->ExportSelectedRecords(today); });
}

void MainWindow::ImportFromPackage() {
  Run([this] { document_->ImportFromPackage(); });
}
