// The packages opened or saved last, under the Menu, and Open with a file already chosen: an
// entry of that list, a package dropped on the window, a package named on the command line.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <string>

#include "storage/file_system.h"
#include "storage/setting_value.h"
#include "storage/xml_data_file.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "widgets/file_name.h"
#include "widgets/user_prompts.h"

namespace parts = gp::main_window_parts;

namespace {

// RecentFile1 (the newest) to RecentFile8 in the application settings file, as many as the list
// holds; a place that the list no longer fills is emptied, so no older entry comes back.
std::string RecentKey(int place) { return "RecentFile" + std::to_string(place + 1); }

QString PathText(const std::string& path) { return gp::FileNameText(path); }

}  // namespace

void MainWindow::CreateRecentMenu() {
  recentMenu_ = new QMenu("Recent Files", this);
  recentMenu_->setObjectName(parts::kRecentMenu);
  // Right below Open, where users look for it.
  const QList<QAction*> entries = mainMenu_->actions();
  const qsizetype open = entries.indexOf(openAction_);
  mainMenu_->insertMenu(open >= 0 && open + 1 < entries.size() ? entries[open + 1] : nullptr,
                        recentMenu_);
  recentMenu_->setEnabled(false);
}

void MainWindow::UpdateRecentMenu() {
  const std::vector<std::string>& files = document_->Recent().Files();
  if (!recentMenu_ || files == recentShown_) return;
  recentShown_ = files;
  recentMenu_->clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const QString path = QDir::toNativeSeparators(PathText(files[i]));
    QString text = path;
    text.replace('&', "&&");
    QAction* entry = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(text));
    entry->setObjectName(QString("actnRecentFile%1").arg(i + 1));
    entry->setToolTip(path);
    const std::string file = files[i];
    connect(entry, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  recentMenu_->setEnabled(!files.empty());
}

void MainWindow::OpenRecentFile(const std::string& file) {
  if (!gp::fs::FileExists(file)) {
    document_->ForgetRecentFile(file);
    UpdateRecentMenu();
    Prompts().Ask(gp::WarningRequest(
        QString("The file \"%1\" no longer exists and has been taken off the recent files.")
            .arg(QDir::toNativeSeparators(PathText(file)))));
    return;
  }
  Run([&] { document_->OpenPackageFile(file); });
}

void MainWindow::OpenPackageFile(const QString& file) {
  Run([&] { document_->OpenPackageFile(PathBytes(file)); });
}

void MainWindow::LoadRecentSettings() {
  std::vector<std::string> files;
  for (int place = 0; place < gp::RecentFiles::kMaxFiles; ++place)
    files.push_back(AppSettings()->ReadSetting(RecentKey(place), SettingValue("")).Text());
  document_->RestoreRecentFiles(files);
  UpdateRecentMenu();
}

void MainWindow::SaveRecentSettings() {
  const std::vector<std::string>& files = document_->Recent().Files();
  for (int place = 0; place < gp::RecentFiles::kMaxFiles; ++place) {
    const std::size_t i = static_cast<std::size_t>(place);
    SettingValue stored;
    if (i < files.size())
      AppSettings()->WriteSetting(RecentKey(place), SettingValue(files[i]));
    else if (AppSettings()->FindSetting(RecentKey(place), stored))
      AppSettings()->WriteSetting(RecentKey(place), SettingValue(""));
  }
}
