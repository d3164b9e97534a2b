// Files dropped on the window: a package anywhere opens as Open does, picture files on the static
// image panel are added as Add Image adds them, picture files on the record list become records
// as Add Records from Pictures... makes them, a GIF on the animated-image frame is stored as
// Add/replace image stores it; another program's theme anywhere is imported. The command runs once
// the drop is over, so that the program the files came from is not held up by a question the
// command asks.

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "ui/main_window.h"

namespace {

// The local files of a drag; empty when it carries none.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

bool IsPackage(const QString& file) {
  return QFileInfo(file).suffix().compare("xgp", Qt::CaseInsensitive) == 0;
}

bool IsOnePackage(const QStringList& files) {
  return files.size() == 1 && IsPackage(files.front());
}

// Other programs' emoticon themes: folders holding a theme's list, or the list files.
bool AreThemes(const QStringList& files) {
  return !files.isEmpty() && std::all_of(files.begin(), files.end(), MainWindow::IsThemeSource);
}

// Pictures for the strip or the frame: at least `least` files, all of them files, and no package
// or theme among them.
bool ArePictures(const QStringList& files, qsizetype least, qsizetype most) {
  const auto picture = [](const QString& file) {
    return QFileInfo(file).isFile() && !IsPackage(file) && !MainWindow::IsThemeSource(file);
  };
  return files.size() >= least && files.size() <= most &&
         std::all_of(files.begin(), files.end(), picture);
}

// Takes the drags one widget accepts and hands their files on when they are dropped.
class FileDropFilter : public QObject {
 public:
  using Accepts = std::function<bool(const QStringList&)>;
  using Drop = std::function<void(const QStringList&)>;

  FileDropFilter(QWidget* target, Accepts accepts, Drop drop)
      : QObject(target), accepts_(std::move(accepts)), drop_(std::move(drop)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }

  // Drags this filter does not take go on to the widget itself, which may have its own.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    const bool dragging = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    if (!dragging && event->type() != QEvent::Drop) return false;
    auto* drag = static_cast<QDropEvent*>(event);
    const QStringList files = LocalFiles(drag->mimeData());
    if (!(drag->possibleActions() & Qt::CopyAction) || !accepts_(files)) return false;
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (!dragging)
      QMetaObject::invokeMethod(
          this, [this, files] { drop_(files); }, Qt::QueuedConnection);
    return true;
  }

 private:
  Accepts accepts_;
  Drop drop_;
};

}  // namespace

void MainWindow::SetUpDrops() {
  auto openPackage = [this](const QStringList& files) { OpenPackageFile(files.front()); };
  new FileDropFilter(this, IsOnePackage, openPackage);
  auto importThemes = [this](const QStringList& files) {
    for (const QString& theme : files) ImportTheme(theme);
  };
  new FileDropFilter(this, AreThemes, importThemes);
  new FileDropFilter(recordList_->viewport(), AreThemes, importThemes);
  // The record list's own drags (its rows) pass this filter by.
  new FileDropFilter(recordList_->viewport(), IsOnePackage, openPackage);
  new FileDropFilter(
      recordList_->viewport(),
      [](const QStringList& files) { return ArePictures(files, 1, files.size()); },
      [this](const QStringList& files) { AddRecordsFromPictures(files); });
  // A package is still a package when it lands on one of the image drop places.
  new FileDropFilter(
      stripPanel_,
      [](const QStringList& files) {
        return IsOnePackage(files) || ArePictures(files, 1, files.size());
      },
      [this, openPackage](const QStringList& files) {
        if (IsOnePackage(files))
          openPackage(files);
        else
          AddImageFiles(files);
      });
  new FileDropFilter(
      animatedImageFrame_,
      [this](const QStringList& files) {
        // The frame belongs to the record shown in the editing panel.
        return IsOnePackage(files) || (ArePictures(files, 1, 1) && editingPanel_->isVisible());
      },
      [this, openPackage](const QStringList& files) {
        if (IsOnePackage(files))
          openPackage(files);
        else
          AddGifFile(files.front());
      });
}
