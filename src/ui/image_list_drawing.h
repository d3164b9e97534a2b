#pragma once
// Drawing the pictures of an image list (ImageList, Qt-free) with Qt: through their
// transparency when enabled, and by the one grey rule when disabled (DoDraw).

#include <QColor>
#include <QIcon>
#include <QImage>

class QPainter;
class ImageList;

namespace gp {

// Image `index` with its transparency as alpha (ARGB32); null for an index outside the list.
QImage ImageListImage(const ImageList& list, int index);

// The disabled cell of image `index`: the image drawn through its mask over white, then every
// pixel of the key colour (the cell's bottom-left pixel) in `fill`, every other one in its
// GrayColor. Opaque and the list's size; null for an index outside the list.
QImage DisabledImageListImage(const ImageList& list, int index, QColor fill);

// Draws image `index` at (x, y): through its transparency, or the disabled cell with the
// painter's brush colour as fill. An index outside the list draws nothing.
void DrawImageListImage(QPainter& painter, const ImageList& list, int x, int y, int index,
                        bool enabled);

// An icon of image `index` whose disabled look is the disabled cell over `background`.
QIcon ImageListIcon(const ImageList& list, int index, QColor background);

}  // namespace gp
