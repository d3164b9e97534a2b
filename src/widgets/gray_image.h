#pragma once

// The one grey rule for disabled pictures, and the pieces built on it: the grey copy of a
// picture, the disabled tool images, and the second (disabled) glyph of a button.
//
// What counts as "transparent": in a picture whose alpha channel is used (a pixel that is not
// fully opaque), its transparent pixels, so every visible pixel turns grey; in any other picture,
// the colour of its bottom-left pixel.

#include <QIcon>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <vector>

class QAbstractButton;
class QWidget;

namespace gp {

// The grey of one colour: all three channels y = (2 * v) / 3 + 84 with
// v = a + (127 - a) / 2 (rounded toward zero) and a = (r + g + b) / 3.
// Black gives 126, white 211, magenta 183. The alpha of c is kept.
QRgb GrayColor(QRgb c);

// True when some pixel of the picture is not fully opaque.
bool UsesAlpha(const QImage& image);

// The bottom-left pixel of a picture (a null or empty picture has none: 0).
QRgb KeyColor(const QImage& image);

// target := a copy of source in which every pixel that is not transparent (see above) is
// replaced by its GrayColor. An empty source leaves target alone.
void GrayBitmap(const QImage& source, QImage& target);

// Widens a glyph of w x h to 2w x h: the left half keeps it, the right half is its grey version
// (transparent pixels stay as they are). An empty glyph is left alone.
void AddGrayGlyph(QImage& glyph);

// The disabled picture of one tool image: drawn over magenta, greyed, magenta made transparent.
// An image with transparent pixels keeps exactly those transparent. In an opaque image the
// bottom-left colour is the key and keeps its colour wherever it is.
QImage DisabledToolImage(const QImage& image, QSize size);

// A list of tool images, all of one size (16 x 16 for tool bars). Each may carry a large
// picture of twice the size, for screens of twice the density; it follows the same rules.
class ToolImageList {
 public:
  explicit ToolImageList(QSize size = QSize(16, 16)) : size_(size) {}

  QSize Size() const { return size_; }
  int Count() const { return int(images_.size()); }
  // Converted to ARGB32 and scaled to the list's size (large: twice it) when it differs. A null
  // large picture means none.
  int Add(const QImage& image, const QImage& large = {});
  const QImage& Image(int index) const { return images_.at(size_t(index)); }
  // The large picture of that image; a null image when it has none.
  const QImage& Large(int index) const { return large_.at(size_t(index)); }
  void Clear() {
    images_.clear();
    large_.clear();
  }
  // Empties the list and gives it another size.
  void Reset(QSize size) {
    Clear();
    size_ = size;
  }

 private:
  QSize size_;
  std::vector<QImage> images_;
  std::vector<QImage> large_;
};

// Empties disabled, gives it source's size and fills it with DisabledToolImage of every image
// of source, in order, large pictures included.
void BuildDisabledImageList(const ToolImageList& source, ToolImageList& disabled);

// An icon that shows normal, and disabled when its owner is disabled (not Qt's own disabled look).
// With large pictures too, a screen of twice the density shows those instead of enlarging.
QIcon IconWithDisabled(const QImage& normal, const QImage& disabled, const QImage& largeNormal = {},
                       const QImage& largeDisabled = {});

// Gives a button whose icon has no disabled picture of ours yet a grey disabled picture made by
// AddGrayGlyph's rule. A button already prepared, or without an icon, is left alone.
void PrepareDisabledGlyph(QAbstractButton* button);

// PrepareDisabledGlyph for every push and tool button that is a direct child of parent
// (recursive: every button below parent).
void PrepareDisabledGlyphs(QWidget* parent, bool recursive);

}  // namespace gp
