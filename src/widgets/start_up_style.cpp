#include "widgets/start_up_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <functional>

#include "widgets/deferred_icon.h"

namespace gp {
namespace {

// An icon at 16 and 32 pixels, each drawn by `draw` on a clear, antialiased pixmap; `s` is the
// size over 16, so that `draw` works on a 16-pixel grid.
QIcon TwoSizeIcon(const std::function<void(QPainter& p, qreal s)>& draw) {
  QIcon icon;
  for (int size : {16, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size / 16.0);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A double chevron pointing right (or down) in the palette's text colour.
QIcon ExtensionArrow(bool down, const QColor& colour) {
  return TwoSizeIcon([down, colour](QPainter& p, qreal s) {
    const qreal size = 16 * s;
    p.setPen(QPen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (down) p.translate(size, 0), p.rotate(90);
    for (qreal x : {4.0, 8.5})
      p.drawPolyline(QPolygonF{{x * s, 4 * s}, {(x + 3.5) * s, 8 * s}, {x * s, 12 * s}});
  });
}

// The clear button of a search field: a white cross on a grey disc.
QIcon ClearButton(const QColor& disc) {
  return TwoSizeIcon([disc](QPainter& p, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(2 * s, 2 * s, 12 * s, 12 * s));
    p.setPen(QPen(Qt::white, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5 * s, 5.5 * s), QPointF(10.5 * s, 10.5 * s));
    p.drawLine(QPointF(10.5 * s, 5.5 * s), QPointF(5.5 * s, 10.5 * s));
  });
}

QPalette PaletteFor(const QStyleOption* option, const QWidget* widget, const QStyle& style) {
  return option ? option->palette : widget ? widget->palette() : style.standardPalette();
}

}  // namespace

QIcon StartUpStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
    const bool down = icon == SP_ToolBarVerticalExtensionButton;
    const QColor colour = PaletteFor(option, widget, *this).color(QPalette::ButtonText);
    // Drawn when first shown: a tool bar shows its arrow only when its buttons do not fit.
    return DeferredIcon([down, colour] { return ExtensionArrow(down, colour); });
  }
  if (icon == SP_LineEditClearButton) {
    const QColor disc = PaletteFor(option, widget, *this).color(QPalette::Mid);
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
