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
  setObjectName("frmYesNo");
  setWindowTitle("Base Yes-No Form");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  MainLayout = new QVBoxLayout(this);
  MainLayout->setContentsMargins(10, 10, 10, 8);
  Body = new QWidget(this);
  Body->setObjectName("Body");
  Body->setMinimumSize(376, 290);
  MainLayout->addWidget(Body, 1);

  ButtonRow = new QHBoxLayout();
  ButtonRow->addStretch(1);
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnOk->setMinimumSize(67, 26);
  btnOk->setIcon(QIcon(QPixmap::fromImage(OkGlyph())));
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setMinimumSize(67, 26);
  const QImage cancel = gp::ThemeIcon("process-stop");
  if (!cancel.isNull()) btnCancel->setIcon(QIcon(QPixmap::fromImage(cancel)));
  ButtonRow->addWidget(btnOk);
  ButtonRow->addWidget(btnCancel);
  MainLayout->addLayout(ButtonRow);
  // Fixed size: whatever the content needs, and no resizing by the user.
  MainLayout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  YesNoDialog::Loaded();
}

void YesNoDialog::Loaded() { gp::PrepareDisabledGlyphs(this, false); }

void YesNoDialog::showEvent(QShowEvent* event) {
  Loaded();
  if (!event->spontaneous() && !centred_) {
    // The middle of the desktop, not of the window that opened the dialog.
    centred_ = true;
    QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (s) {
      const QRect area = s->availableGeometry();
      const QSize outer = frameGeometry().size();
      move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
  }
  QDialog::showEvent(event);
}
