// The static image strip and the animated images in the window: the strip view, the image
// selector and their tool buttons.

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QToolButton>

#include "main_window.h"

namespace {

QImage ToQImage(const gp::TPixelImage& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) image.setPixel(x, y, picture.Pixel(x, y));
  return image;
}

}  // namespace

void TfrmMain::CreateImageParts() {
  document_->ilEmotions.OnChange = [this](TImageList&) { ilEmotionsChange(); };
  connect(Images, &QListWidget::itemSelectionChanged, this, &TfrmMain::UpdateImageActions);
  connect(ImageSelector, &QComboBox::currentIndexChanged, this, &TfrmMain::ImageSelectorChange);
}

void TfrmMain::ilEmotionsChange() {
  gp::PackageDocument& doc = *document_;
  if (doc.SuppressChanges || doc.Closing) return;
  // One entry per strip image in both views, captioned with its index.
  const int selected = ImageSelector->currentIndex();
  QSignalBlocker blockSelector(ImageSelector);
  ImageSelector->clear();
  Images->clear();
  const TImageList& strip = doc.ilEmotions;
  ImageSelector->setIconSize(QSize(strip.Width(), strip.Height()));
  Images->setIconSize(QSize(strip.Width(), strip.Height()));
  for (int i = 0; i < strip.Count(); ++i) {
    const QIcon icon(QPixmap::fromImage(ToQImage(strip.GetImage(i))));
    ImageSelector->addItem(icon, QString::number(i));
    Images->addItem(new QListWidgetItem(icon, QString::number(i)));
  }
  ImageSelector->setCurrentIndex(selected < strip.Count() ? selected : -1);
  if (BtnSaveAllImgs) BtnSaveAllImgs->setEnabled(strip.Count() > 0);
  UpdateImageActions();
}

void TfrmMain::ImageViewsCleared() {
  QSignalBlocker blockSelector(ImageSelector);
  ImageSelector->clear();
  Images->clear();
  if (BtnSaveAllImgs) BtnSaveAllImgs->setEnabled(false);
}

bool TfrmMain::ImageSelected() const { return Images->selectedItems().size() == 1; }

void TfrmMain::UpdateImageActions() {
  actnRemoveImage->setEnabled(ImageSelected());
  actnSaveImage->setEnabled(ImageSelected());
}

void TfrmMain::ImageSelectorChange() {
  gp::PackageDocument& doc = *document_;
  if (doc.SuppressChanges || doc.Closing || !doc.CurrentRecord) return;
  doc.SetModified();
  UpdateActions();
}

void TfrmMain::actnAddImageExecute() {}
void TfrmMain::actnRemoveImageExecute() {}
void TfrmMain::actnSaveImageExecute() {}
void TfrmMain::BtnSaveAllImgsClick() {}
void TfrmMain::BtnAddGifClick() {}
void TfrmMain::BtnClearGifClick() {}
void TfrmMain::BtnSaveGifClick() {}
