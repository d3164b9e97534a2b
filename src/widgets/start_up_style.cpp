#include "widgets/start_up_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

#include "widgets/deferred_icon.h"

namespace gp {
namespace {

// A double chevron pointing right (or down) in the palette's text colour, at 16 and 32 pixels.
QIcon ExtensionArrow(bool down, const QColor& colour) {
  QIcon icon;
  for (int size : {16, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (down) p.translate(size, 0), p.rotate(90);
    const qreal s = size / 16.0;
    for (qreal x : {4.0, 8.5})
      p.drawPolyline(QPolygonF{{x * s, 4 * s}, {(x + 3.5) * s, 8 * s}, {x * s, 12 * s}});
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The clear button of a search field: a white cross on a grey disc, at 16 and 32 pixels.
QIcon ClearButton(const QColor& disc) {
  QIcon icon;
  for (int size : {16, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(2 * s, 2 * s, 12 * s, 12 * s));
    p.setPen(QPen(Qt::white, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5 * s, 5.5 * s), QPointF(10.5 * s, 10.5 * s));
    p.drawLine(QPointF(10.5 * s, 5.5 * s), QPointF(5.5 * s, 10.5 * s));
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon StartUpStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
    const QPalette palette = option   ? option->palette
                             : widget ? widget->palette()
                                      : standardPalette();
    const bool down = icon == SP_ToolBarVerticalExtensionButton;
    const QColor colour = palette.color(QPalette::ButtonText);
    // Drawn when first shown: a tool bar shows its arrow only when its buttons do not fit.
    return DeferredIcon([down, colour] { return ExtensionArrow(down, colour); });
  }
  if (icon == SP_LineEditClearButton) {
    const QPalette palette = option   ? option->palette
                             : widget ? widget->palette()
                                      : standardPalette();
    const QColor disc = palette.color(QPalette::Mid);
    // Drawn when first shown: the button shows only once the field holds text.
    return DeferredIcon([disc] { return ClearButton(disc); });
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}

void StartUpStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  // Fusion's frame, a light line inside a darker one with rounded corners, without its picture.
  if (element == PE_FrameGroupBox &&
      baseStyle()->name().compare("fusion", Qt::CaseInsensitive) == 0) {
    const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->palette.color(QPalette::Window).darker(140));
    painter->drawRoundedRect(r, 2, 2);
    painter->setPen(option->palette.color(QPalette::Window).lighter(108));
    painter->drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace gp
