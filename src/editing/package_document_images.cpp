// The document's side of the static strip and the animated images: re-creating the strip, the
// thumbnails parallel to the rows and the animated-image column's size.

#include <algorithm>

#include "editing/anim_images.h"
#include "editing/package_document.h"

namespace gp {

void PackageDocument::RecreateImageList(bool rgba32) {
  const uint16_t colour = rgba32 ? TImageList::ilcColor32 : TImageList::ilcColor16;
  ilEmotions.Recreate(ilEmotions.Width(), ilEmotions.Height(), colour | TImageList::ilcMask);
}

void PackageDocument::RebuildThumbnails() {
  if (AnimImages) {
    gp::RebuildThumbnails(*this, *AnimImages);
    AnimImages->AnimColumnChanged();
    return;
  }
  Thumbnails.assign(rows_.size(), Thumbnail{});
  ReportRecordsChanged(0, RowCount());
  UpdateAnimColumnSize();
}

void PackageDocument::UpdateAnimColumnSize() {
  AnimWidth = 0;
  AnimHeight = 0;
  for (const Thumbnail& thumbnail : Thumbnails) {
    if (thumbnail.Empty()) continue;
    AnimWidth = std::max(AnimWidth, thumbnail.Width);
    AnimHeight = std::max(AnimHeight, thumbnail.Height);
  }
  // The list's label says whether the column is there: removing the last record with an
  // animated image takes the column away as surely as clearing it does.
  if (AnimImages) AnimImages->AnimColumnChanged();
}

void PackageDocument::LoadAnimImage() {
  if (AnimImages) gp::LoadAnimImage(*this, *AnimImages);
}

}  // namespace gp
