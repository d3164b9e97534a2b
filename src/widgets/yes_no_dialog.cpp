/*
 * Lays out a modal dialog with an empty body above a row of buttons and ties OK and Cancel to
 * accept and reject. The constructor builds the parts and then calls Loaded; showEvent calls it
 * again, which takes in buttons that a derived constructor added later. The first show also moves
 * the dialog to the middle of the screen.
 */
#include "widgets/yes_no_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "widgets/gray_image.h"
#include "widgets/theme_icon.h"
#include "widgets/yes_no_dialog_parts.h"

namespace {

// A check mark for OK: the icon theme has no picture that means "accept".
QImage OkGlyph() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0x4e, 0x9a, 0x06), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  path.moveTo(2.5, 8.5);
  path.lineTo(6.0, 12.0);
  path.lineTo(13.5, 3.5);
  p.drawPath(path);
  return image;
}

}  // namespace

YesNoDialog::YesNoDialog(QWidget* parent) : QDialog(parent) {
  namespace parts = gp::yes_no_dialog_parts;
  setObjectName(parts::kWindow);
  setWindowTitle("Base Yes-No Form");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  mainLayout_ = new QVBoxLayout(this);
  mainLayout_->setContentsMargins(10, 10, 10, 8);
  body_ = new QWidget(this);
  body_->setObjectName(parts::kBody);
  body_->setMinimumSize(376, 290);
  mainLayout_->addWidget(body_, 1);

  buttonRow_ = new QHBoxLayout();
  buttonRow_->addStretch(1);
  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName(parts::kOkButton);
  okButton_->setDefault(true);
  okButton_->setMinimumSize(67, 26);
  okButton_->setIcon(QIcon(QPixmap::fromImage(OkGlyph())));
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName(parts::kCancelButton);
  cancelButton_->setMinimumSize(67, 26);
  // A null image means the theme has no such picture; the button then shows its text alone.
  const QImage cancel = gp::ThemeIcon("process-stop");
  if (!cancel.isNull()) cancelButton_->setIcon(QIcon(QPixmap::fromImage(cancel)));
  buttonRow_->addWidget(okButton_);
  buttonRow_->addWidget(cancelButton_);
  mainLayout_->addLayout(buttonRow_);
  // Fixed size: whatever the content needs, and no resizing by the user.
  mainLayout_->setSizeConstraint(QLayout::SetFixedSize);

  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  // A virtual call in a constructor reaches only this class's version anyway; the qualified name
  // says so. A derived override first runs from showEvent.
  YesNoDialog::Loaded();
}

void YesNoDialog::Loaded() { gp::PrepareDisabledGlyphs(this, false); }

void YesNoDialog::showEvent(QShowEvent* event) {
  Loaded();
  // Spontaneous events come from the window system, such as a restore after minimising. With
  // centred_ they keep a dialog the user has moved from jumping back.
  if (!event->spontaneous() && !centred_) {
    // The middle of the desktop, not of the window that opened the dialog.
    centred_ = true;
    QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (s) {
      const QRect area = s->availableGeometry();
      // The frame is included, so the title bar counts towards the centring.
      const QSize outer = frameGeometry().size();
      move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
  }
  QDialog::showEvent(event);
}
