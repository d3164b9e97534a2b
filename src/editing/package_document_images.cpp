// The document's side of the static strip and the animated images: re-creating the strip, adding
// pictures to it, the thumbnails parallel to the rows and the animated-image column's size.

#include <algorithm>

#include "editing/anim_images.h"
#include "editing/package_document.h"

namespace gp {

void PackageDocument::RecreateImageList(bool rgba32) {
  const uint16_t colour = rgba32 ? TImageList::ilcColor32 : TImageList::ilcColor16;
  ilEmotions_.Recreate(ilEmotions_.Width(), ilEmotions_.Height(), colour | TImageList::ilcMask);
}

int PackageDocument::AddStripPictures(const std::vector<StripPicture>& pictures, PictureFit fit,
                                      std::optional<StripSize> emptyStripSize) {
  const int before = ilEmotions_.Count();
  // Declared before the update, so that listeners hear of the strip before the edit is noted;
  // on every way out, a failing picture included.
  struct NoteAdded {
    PackageDocument& document;
    int before;
    ~NoteAdded() {
      const int added = document.ilEmotions_.Count() - before;
      if (added == 0) return;
      document.SetModified();
      if (document.recorder_) document.recorder_->StripImagesAdded(before, added);
    }
  } note{*this, before};
  TImageListUpdate update(ilEmotions_);
  if (emptyStripSize && ilEmotions_.Count() == 0) {
    ilEmotions_.SetWidth(emptyStripSize->Width);
    ilEmotions_.SetHeight(emptyStripSize->Height);
  }
  const int width = ilEmotions_.Width(), height = ilEmotions_.Height();
  for (const StripPicture& picture : pictures) {
    if (FitsStrip(picture, width, height))
      AddPictureToStrip(ilEmotions_, picture);
    else
      ilEmotions_.AddWithAlpha(FitPicture(StripPictureArgb(picture), width, height, fit));
  }
  return ilEmotions_.Count() - before;
}

int PackageDocument::AddStripPicture(const StripPicture& picture) {
  return AddPictureToStrip(ilEmotions_, picture);
}

void PackageDocument::RebuildThumbnails() {
  if (animImages_) {
    gp::RebuildThumbnails(*this, *animImages_);
    return;
  }
  ReplaceThumbnails(std::vector<Thumbnail>(rows_.size()));
}

void PackageDocument::ReplaceThumbnails(std::vector<Thumbnail> thumbnails) {
  thumbnails_ = std::move(thumbnails);
  // One entry per row, whatever was handed in: the list draws each row with its entry.
  thumbnails_.resize(rows_.size());
  ReportRecordsChanged(0, RowCount());
  UpdateAnimColumnSize();
}

void PackageDocument::SetThumbnail(int row, Thumbnail thumbnail) {
  if (row < 0 || row >= static_cast<int>(thumbnails_.size())) return;
  const bool grows = thumbnail.Width > animWidth_ || thumbnail.Height > animHeight_;
  animWidth_ = std::max(animWidth_, thumbnail.Width);
  animHeight_ = std::max(animHeight_, thumbnail.Height);
  thumbnails_[static_cast<std::size_t>(row)] = std::move(thumbnail);
  ReportRecordsChanged(row, 1);
  if (grows) Notify(&DocumentListener::AnimColumnChanged);
}

void PackageDocument::UpdateAnimColumnSize() {
  animWidth_ = 0;
  animHeight_ = 0;
  for (const Thumbnail& thumbnail : thumbnails_) {
    if (thumbnail.Empty()) continue;
    animWidth_ = std::max(animWidth_, thumbnail.Width);
    animHeight_ = std::max(animHeight_, thumbnail.Height);
  }
  // The list's label says whether the column is there: removing the last record with an
  // animated image takes the column away as surely as clearing it does.
  Notify(&DocumentListener::AnimColumnChanged);
}

void PackageDocument::LoadAnimImage() {
  if (animImages_) gp::LoadAnimImage(*this, *animImages_);
}

}  // namespace gp
