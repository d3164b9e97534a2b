/*
 * Makes the grey pictures that disabled buttons show, by two routes. BuildDisabledImageList runs
 * DisabledToolImage over a whole tool list, drawing each picture on magenta before greying it.
 * PrepareDisabledGlyph instead takes a button's current icon, greys it through AddGrayGlyph and
 * sets it again with the grey picture for the disabled mode. Both routes compute their greys in
 * GrayColor and ask UsesAlpha whether the alpha channel or a colour marks transparency. Pixels are
 * handled as ARGB32, because the loops read each row as an array of QRgb.
 */
#include "widgets/gray_image.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

namespace gp {

namespace {

constexpr QRgb kMagenta = qRgb(255, 0, 255);
// Set on a button once its icon carries our grey picture, so a second showing leaves it alone.
constexpr char kPreparedProperty[] = "gpGrayGlyph";

QImage AsArgb(const QImage& image) {
  return image.format() == QImage::Format_ARGB32 ? image
                                                 : image.convertToFormat(QImage::Format_ARGB32);
}

// The grey version of a picture of the same size: transparent (or key-coloured) pixels unchanged.
QImage GrayOf(const QImage& source) {
  QImage out = AsArgb(source);
  // AsArgb may return an image that shares its pixels with the caller's, and the loop below writes
  // in place.
  out.detach();
  const bool alpha = UsesAlpha(out);
  const QRgb key = KeyColor(out);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (alpha ? qAlpha(line[x]) != 0 : line[x] != key) line[x] = GrayColor(line[x]);
  }
  return out;
}

}  // namespace

// Squeezes brightness into the range 126 to 211 and keeps alpha, so no clamping is needed. Black
// has a = 0, h = 63, v = 63 and gives 126; white has a = 255, h = -64, v = 191 and gives 211; pure
// red has a = 85, h = 21, v = 106 and gives 154.
QRgb GrayColor(QRgb c) {
  const int s = qRed(c) + qGreen(c) + qBlue(c);
  const int a = s / 3;
  const int d = 127 - a;
  const int h = d / 2;  // C++ division rounds toward zero, as the rule wants
  const int v = a + h;
  const int y = (2 * v) / 3 + 84;
  return qRgba(y, y, y, qAlpha(c));
}

// An image that has an alpha channel but only opaque pixels gives false, so it is treated by key
// colour.
bool UsesAlpha(const QImage& image) {
  if (image.isNull() || !image.hasAlphaChannel()) return false;
  const QImage argb = AsArgb(image);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return true;
  }
  return false;
}

// The key is the bottom-left pixel, (0, 15) in a 16 x 16 picture.
QRgb KeyColor(const QImage& image) {
  if (image.isNull() || image.width() == 0 || image.height() == 0) return 0;
  return AsArgb(image).pixel(0, image.height() - 1);
}

// An empty source leaves target untouched; DisabledToolImage relies on this to notice an empty
// size.
void GrayBitmap(const QImage& source, QImage& target) {
  if (source.isNull() || source.width() == 0 || source.height() == 0) return;
  target = GrayOf(source);
}

// Doubles the width: a 16 x 16 glyph becomes 32 x 16, with the normal picture on the left and the
// grey one on the right.
void AddGrayGlyph(QImage& glyph) {
  if (glyph.isNull() || glyph.width() == 0 || glyph.height() == 0) return;
  const QImage left = AsArgb(glyph);
  const QImage right = GrayOf(left);
  const int w = left.width();
  QImage wide(2 * w, left.height(), QImage::Format_ARGB32);
  wide.fill(Qt::transparent);
  QPainter p(&wide);
  // Source mode copies pixels together with their alpha instead of blending them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, left);
  p.drawImage(w, 0, right);
  p.end();
  glyph = wide;
}

QImage DisabledToolImage(const QImage& image, QSize size) {
  QImage scratch(size, QImage::Format_ARGB32);
  scratch.fill(kMagenta);
  {
    // The inner block ends the painter before the pixels of scratch are read.
    QPainter p(&scratch);
    p.drawImage(0, 0, image);
  }
  if (UsesAlpha(image)) {
    // The picture's own transparency is the key: a half-covered edge pixel is visible and turns
    // grey over the magenta it was blended with; only what nothing covers stays transparent.
    const QImage source = AsArgb(image);
    for (int y = 0; y < scratch.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
      // The picture may be smaller than size. Rows below it have no cover, and columns beyond its
      // width are tested in the loop, so neither is read out of bounds.
      const auto* cover =
          y < source.height() ? reinterpret_cast<const QRgb*>(source.constScanLine(y)) : nullptr;
      for (int x = 0; x < scratch.width(); ++x) {
        const bool covered = cover && x < source.width() && qAlpha(cover[x]) != 0;
        // The grey comes from the blended pixel in scratch, which is opaque. Black at half cover
        // over magenta is about (127, 0, 127) and turns into an opaque 154.
        line[x] = covered ? GrayColor(line[x]) : 0;
      }
    }
    return scratch;
  }
  QImage gray;
  GrayBitmap(scratch, gray);
  if (gray.isNull()) return scratch;  // an empty size: nothing to grey
  // Added with magenta as the transparent colour.
  for (int y = 0; y < gray.height(); ++y) {
    // Where the bottom-left pixel of scratch is magenta, greying has left the magenta pixels
    // alone, and they become transparent here. The mask keeps alpha out of the comparison.
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
    for (int x = 0; x < gray.width(); ++x)
      if ((line[x] & RGB_MASK) == (kMagenta & RGB_MASK)) line[x] = 0;
  }
  return gray;
}

namespace {

// A missing picture becomes a transparent one, so it still takes up an index. Other sizes are
// stretched without keeping their proportions, and smooth scaling may change the format, hence the
// second conversion.
QImage ToolPicture(const QImage& image, QSize size) {
  QImage img = AsArgb(image);
  if (img.isNull()) {
    img = QImage(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
  } else if (img.size() != size) {
    img = img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_ARGB32);
  }
  return img;
}

}  // namespace

int ToolImageList::Add(const QImage& image, const QImage& large) {
  images_.push_back(ToolPicture(image, size_));
  // A null entry stands in for a missing large picture, so one index serves both lists.
  large_.push_back(large.isNull() ? QImage() : ToolPicture(large, size_ * 2));
  return Count() - 1;
}

// Pictures are added in the order of source, because TBaseMainForm::ApplyActionImages looks up
// both lists with the same index. The two arguments must be different lists, since disabled is
// reset before source is read.
void BuildDisabledImageList(const ToolImageList& source, ToolImageList& disabled) {
  disabled.Reset(source.Size());
  for (int i = 0; i < source.Count(); ++i) {
    const QImage& large = source.Large(i);
    disabled.Add(DisabledToolImage(source.Image(i), source.Size()),
                 large.isNull() ? QImage() : DisabledToolImage(large, source.Size() * 2));
  }
}

QIcon IconWithDisabled(const QImage& normal, const QImage& disabled, const QImage& largeNormal,
                       const QImage& largeDisabled) {
  QIcon icon;
  auto add = [&icon](const QImage& shown, const QImage& grey) {
    const QPixmap n = QPixmap::fromImage(shown);
    const QPixmap d = QPixmap::fromImage(grey);
    // Without a picture for the disabled mode, QIcon would derive one through the style; setting
    // both states keeps checked buttons on the same grey.
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
      icon.addPixmap(n, QIcon::Normal, state);
      icon.addPixmap(n, QIcon::Active, state);
      icon.addPixmap(n, QIcon::Selected, state);
      icon.addPixmap(d, QIcon::Disabled, state);
    }
  };
  add(normal, disabled);
  if (!largeNormal.isNull() && !largeDisabled.isNull()) add(largeNormal, largeDisabled);
  return icon;
}

void PrepareDisabledGlyph(QAbstractButton* button) {
  if (!button || button->property(kPreparedProperty).toBool() || button->icon().isNull()) return;
  if (auto* tool = qobject_cast<QToolButton*>(button)) {
    // Buttons that show an action take the action's icon, which carries its own grey picture.
    if (tool->defaultAction() || qobject_cast<QToolBar*>(tool->parentWidget())) return;
  }
  const QSize size = button->iconSize();
  // A pixel ratio of 1.0 keeps the picture in plain pixels, whatever the screen's scaling.
  const QImage normal = button->icon().pixmap(size, 1.0).toImage();
  if (normal.isNull() || normal.width() == 0 || normal.height() == 0) return;
  QImage glyph = normal;
  AddGrayGlyph(glyph);
  // Cuts the grey half back out: for a 16-pixel glyph, columns 16 to 31.
  const QImage gray = glyph.copy(normal.width(), 0, normal.width(), normal.height());
  button->setIcon(IconWithDisabled(AsArgb(normal), gray));
  button->setProperty(kPreparedProperty, true);
}

// Only push buttons and tool buttons are prepared; check boxes and radio buttons are also
// QAbstractButtons but are passed over.
void PrepareDisabledGlyphs(QWidget* parent, bool recursive) {
  if (!parent) return;
  const auto options = recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
  for (QAbstractButton* b : parent->findChildren<QAbstractButton*>(QString(), options))
    if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) PrepareDisabledGlyph(b);
}

}  // namespace gp
