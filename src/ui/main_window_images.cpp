// The static image strip and the animated images in the window: the strip view, the image
// selector, their tool buttons, the animator and its three buttons. What the commands do to the
// package is in strip_images.h and anim_images.h; decoding pictures is gp_pictures'.

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMovie>
#include <QToolButton>

#include "editing/anim_images.h"
#include "editing/picture_fit.h"
#include "editing/strip_images.h"
#include "pictures/gif_image.h"
#include "pictures/picture_readers.h"
#include "pictures/strip_picture.h"
#include "ui/image_list_drawing.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "ui/strip_model.h"
#include "ui/theme_prompts.h"
#include "ui/wait_cursor.h"
#include "widgets/user_prompts.h"

namespace parts = gp::main_window_parts;

namespace {

using gp::WaitCursor;

QColor MoneyGreen() { return QColor(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]); }

}  // namespace

// The window's side of the animated images, and the state the designer's components held: the
// picture readers, the animator's GIF and its player.
struct MainWindow::ImageParts : gp::AnimImageHost {
  explicit ImageParts(MainWindow& window)
      : window_(window), readers_(gp::PictureReaders::Standard()) {}

  MainWindow& window_;
  gp::PictureReaders readers_;
  GifImage shown_;          // the animator's image
  QPointer<QMovie> movie_;  // plays shown_, owned by the animator label

  // The animator's image counts as empty once the window has cleared the label (HideEditor).
  const GifImage& Shown() {
    if (!shown_.Empty() && (!movie_ || window_.animatedImage_->movie() != movie_)) shown_.Clear();
    return shown_;
  }

  void Show(const GifImage& gif) {
    QLabel* animator = window_.animatedImage_;
    Stop();
    shown_ = gif;
    auto* movie = new QMovie(animator);
    auto* buffer = new QBuffer(movie);
    buffer->setData(QByteArray(gif.Bytes().data(), static_cast<qsizetype>(gif.Bytes().size())));
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    movie->setFormat("gif");
    movie->setCacheMode(QMovie::CacheAll);
    animator->setMovie(movie);
    movie->start();
    movie_ = movie;
    animator->setToolTip(QString::fromStdString(gp::AnimatorHint(gif.Width(), gif.Height())));
  }

  // "No Img." shows through, no hint, no image.
  void Stop() {
    QLabel* animator = window_.animatedImage_;
    if (movie_) {
      movie_->stop();
      movie_->deleteLater();
    }
    movie_ = nullptr;
    shown_.Clear();
    animator->clear();
    animator->setText(gp::kNoAnimImageCaption);
    animator->setToolTip(QString());
  }

  // --- gp::AnimImageHost ------------------------------------------------------------------------
  gp::PixelImage FirstFrameBitmap(std::string_view gif) const override {
    GifImage image;
    image.LoadFromBytes(gif);
    return gp::ToPixelImage(image.Frame0Bitmap());
  }
  void ShowAnimImage(std::string_view bytes) override {
    GifImage gif;
    try {
      gif.LoadFromBytes(bytes);
    } catch (...) {
      Stop();
      throw;
    }
    Show(gif);
  }
  void ReportAnimImageError(const std::string& message) override {
    window_.Prompts().ShowError(QString::fromStdString(message));
  }
};

gp::PictureReaders& MainWindow::PictureReaders() { return images_->readers_; }

const GifImage& MainWindow::AnimatorImage() const { return images_->Shown(); }

void MainWindow::CreateImageParts() {
  images_ = std::make_shared<ImageParts>(*this);
  document_->SetAnimImages(images_.get());
  stripModel_ =
      new gp::StripModel(document_->Strip(), MoneyGreen(), palette().color(QPalette::Base), this);
  stripModel_->setObjectName(parts::kStripModel);
  stripView_->setModel(stripModel_);
  staticImageSelector_->setModel(new gp::StripSelectorModel(*stripModel_, staticImageSelector_));
  // After the record list's model, so that the rows are in place when the window hears.
  document_->AddListener(*this);
  connect(stripView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::UpdateStripActions);
  connect(staticImageSelector_, &QComboBox::currentIndexChanged, this,
          &MainWindow::AssignChosenStripImage);
  columnTitles_->setText(gp::ListLabelText(document_->AnimWidth()));
}

// --- what the document changed ------------------------------------------------------------------

void MainWindow::StripChanged() {
  // The rows are as high as the strip's images; also while the views wait (ChangesSuppressed).
  RelayoutRows();
  StripViewsFollowStrip();
}

void MainWindow::AnimColumnChanged() {
  columnTitles_->setText(gp::ListLabelText(document_->AnimWidth()));
  // The rows are as high as the column's images.
  RelayoutRows();
}

// --- keeping the selector and the strip view in step -------------------------------------------

void MainWindow::StripViewsFollowStrip() {
  gp::PackageDocument& doc = *document_;
  if (doc.ChangesSuppressed() || doc.IsClosing()) return;
  FollowStrip(gp::AdjustedSelectorEntry(staticImageSelector_->currentIndex(), SelectedStripImage(),
                                        staticImageSelector_->count(), doc.Strip().Count()));
}

void MainWindow::StripRecreated() { FollowStrip(-1); }

void MainWindow::FollowStrip(int entry) {
  const ImageList& strip = document_->Strip();
  const QSize iconSize(strip.Width(), strip.Height());
  // The view keeps the number of its selected image selected, as the commands on it expect
  // (after Remove Image, the image that took the removed one's place).
  const int selected = SelectedStripImage();
  {
    // Choosing an entry from here is not the user's choice.
    QSignalBlocker blockSelector(staticImageSelector_);
    stripModel_->Follow();
    staticImageSelector_->setIconSize(iconSize);
    staticImageSelector_->setCurrentIndex(entry < staticImageSelector_->count() ? entry : -1);
  }
  stripView_->setIconSize(iconSize);
  QItemSelectionModel* selection = stripView_->selectionModel();
  if (selected >= 0 && selected < stripModel_->rowCount())
    selection->setCurrentIndex(stripModel_->index(selected), QItemSelectionModel::ClearAndSelect);
  else
    selection->clearSelection();
  UpdateStripActions();
}

int MainWindow::SelectedStripImage() const {
  const QModelIndexList selected = stripView_->selectionModel()->selectedIndexes();
  return selected.size() == 1 ? selected.front().row() : -1;
}

void MainWindow::UpdateStripActions() {
  removeImageAction_->setEnabled(SelectedStripImage() >= 0);
  saveImageAction_->setEnabled(SelectedStripImage() >= 0);
  // On the button's action: the button takes the action's state whenever the action changes.
  if (saveAllImagesButton_)
    saveAllImagesButton_->defaultAction()->setEnabled(document_->Strip().Count() > 0);
}

void MainWindow::AssignChosenStripImage() {
  Run([this] { gp::AssignRecordImage(*document_, staticImageSelector_->currentIndex()); });
}

// --- static images -------------------------------------------------------------------------------

void MainWindow::AddImageFile(const QString& fileName) {
  WaitCursor wait;
  const gp::Picture picture = images_->readers_.LoadFile(PathBytes(fileName));
  const ImageList& strip = document_->Strip();
  document_->AddStripPicture(gp::ToStripPicture(picture, strip.Width(), strip.Height()));
}

void MainWindow::AddStaticImages() {
  gp::FileRequest request;
  request.title = "Open Image";
  request.filter =
      QString::fromStdString(gp::PictureReaders::BarFilterText(images_->readers_.OpenFilter()));
  request.mustExist = true;
  AddImageFiles(Prompts().OpenFiles(request));
}

void MainWindow::AddImageFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  Run([&] {
    // Every file is read before any goes in, so that one question covers all the pictures of
    // another size. A failing file ends the command; the files read before it still go in, and
    // count as a change that can be taken back like the others.
    std::vector<gp::StripPicture> pictures;
    std::vector<gp::SizeMismatch> mismatches;
    std::exception_ptr failure;
    const ImageList& strip = document_->Strip();
    {
      WaitCursor wait;
      for (const QString& file : files) {
        try {
          const gp::Picture picture = images_->readers_.LoadFile(PathBytes(file));
          pictures.push_back(gp::ToStripPicture(picture, strip.Width(), strip.Height()));
        } catch (...) {
          failure = std::current_exception();
          break;
        }
        const gp::StripPicture& added = pictures.back();
        if (!gp::FitsStrip(added, strip.Width(), strip.Height()))
          mismatches.push_back(
              {PathBytes(QFileInfo(file).fileName()), added.Image.Width, added.Image.Height});
      }
    }
    // Pictures of another size: one question for all of them.
    gp::PictureFit fit = gp::PictureFit::Scale;
    std::optional<gp::PackageDocument::StripSize> firstSize;
    bool add = !pictures.empty();
    if (add && !mismatches.empty()) {
      std::optional<std::pair<int, int>> offered;
      if (strip.Count() == 0)
        offered = std::make_pair(gp::ClampStripSide(pictures.front().Image.Width),
                                 gp::ClampStripSide(pictures.front().Image.Height));
      const int choice = Prompts().Choose(
          gp::PictureSizeRequest("Add Image", mismatches, strip.Width(), strip.Height(), offered));
      add = choice >= 0;
      if (choice == gp::kSizePadOrCrop) fit = gp::PictureFit::PadOrCrop;
      if (choice == gp::kSizeFirstPicture)
        firstSize = gp::PackageDocument::StripSize{offered->first, offered->second};
    }
    // The strip view and the selector are rebuilt once for the command.
    if (add) document_->AddStripPictures(pictures, fit, firstSize);
    if (failure) std::rethrow_exception(failure);
  });
}

void MainWindow::RemoveSelectedImages() {
  const int k = SelectedStripImage();
  if (k < 0) return;
  Run([&] { gp::RemoveStripImage(*document_, k); });
}

void MainWindow::SaveSelectedImage() {
  const int index = SelectedStripImage();
  if (index < 0) return;
  gp::FileRequest request;
  request.title = "Save image as";
  request.filter = "Bitmaps (*.bmp)|*.bmp";
  request.defaultExtension = "bmp";
  request.fileName = QString::number(index);
  request.overwritePrompt = true;
  const std::optional<QString> file = Prompts().SaveFile(request);
  if (!file) return;
  Run([&] {
    gp::WriteImageFile(PathBytes(*file), gp::StripImageBitmap(document_->Strip(), index), 24);
  });
}

void MainWindow::SaveAllStaticImages() {
  const std::optional<QString> folder = Prompts().ChooseFolder(QString());
  if (!folder) return;
  Run([&] {
    WaitCursor wait;
    gp::SaveAllImages(document_->Strip(), PathBytes(QDir::toNativeSeparators(*folder)),
                      QDir::separator().toLatin1());
  });
}

// --- animated images -----------------------------------------------------------------------------

void MainWindow::AddAnimatedImage() {
  gp::FileRequest request;
  request.title = "Open Image";
  request.filter =
      QString::fromStdString(gp::PictureReaders::BarFilterText(gp::PictureReaders::GifFilter()));
  request.mustExist = true;
  if (const std::optional<QString> file = Prompts().OpenFile(request)) AddGifFile(*file);
}

void MainWindow::AddGifFile(const QString& file) {
  Run([&] {
    GifImage gif;
    gif.LoadFromFile(PathBytes(file));
    if (!gp::GifSizeAcceptable(gif.Width(), gif.Height())) {
      Prompts().Ask(gp::WarningRequest(gp::kGifSizeMessage));
      return;
    }
    images_->Show(gif);
    gp::StoreAnimImage(*document_, gif.Bytes(), gp::ToPixelImage(gif.Frame0Bitmap()));
  });
}

void MainWindow::ClearAnimatedImage() {
  Run([this] {
    const GifImage& shown = images_->Shown();
    const int width = shown.Width(), height = shown.Height();
    images_->Stop();
    gp::ClearAnimImage(*document_, width, height);
  });
}

void MainWindow::SaveAnimatedImage() {
  if (images_->Shown().Empty()) return;
  gp::FileRequest request;
  request.title = "Save image as";
  request.filter =
      QString::fromStdString(gp::PictureReaders::BarFilterText(gp::PictureReaders::GifFilter()));
  request.defaultExtension = "gif";
  request.fileName = QString::number(CurrentRow());
  request.overwritePrompt = true;
  const std::optional<QString> file = Prompts().SaveFile(request);
  if (!file) return;
  Run([&] { images_->Shown().SaveToFile(PathBytes(*file)); });
}
