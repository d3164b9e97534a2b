// The document's side of the static strip and the animated images: re-creating the strip, adding
// pictures to it, the thumbnails parallel to the rows and the animated-image column's size.

#include <algorithm>
#include <exception>

#include "editing/anim_images.h"
#include "editing/commands/add_strip_images_command.h"
#include "editing/guard_scope.h"
#include "editing/package_document.h"
#include "storage/package_format.h"

namespace gp {

namespace {

// Each picture by its kind's rule when it fits the strip's size, else brought to that size.
void AddFittedPictures(ImageList& strip, const std::vector<StripPicture>& pictures,
                       PictureFit fit) {
  const int width = strip.Width(), height = strip.Height();
  for (const StripPicture& picture : pictures) {
    if (FitsStrip(picture, width, height))
      AddPictureToStrip(strip, picture);
    else
      strip.AddWithAlpha(FitPicture(StripPictureArgb(picture), width, height, fit));
  }
}

}  // namespace

void PackageDocument::RecreateStrip(bool rgba32) {
  const uint16_t colour = rgba32 ? ImageList::ilcColor32 : ImageList::ilcColor16;
  strip_.Recreate(strip_.Width(), strip_.Height(), colour | ImageList::ilcMask);
}

SettingsEdit PackageDocument::MakeEmptyStripAnew(StripSize size, bool rgba32) {
  SettingsEdit edit;
  edit.Before = CurrentSettings();
  const uint16_t flags =
      rgba32 ? uint16_t(ImageList::ilcColor32 | ImageList::ilcMask) : strip_.Flags();
  // Made before anything changes: a size no strip can have raises here.
  edit.OtherStrip = std::make_unique<ImageList>(size.Width, size.Height, flags);
  GuardScope guard(suppressChanges_);
  if (rgba32) Write32BitIcons(*dataBase_, true);
  strip_.SwapContents(*edit.OtherStrip);
  edit.After = CurrentSettings();
  return edit;
}

int PackageDocument::AddStripPictures(const std::vector<StripPicture>& pictures, PictureFit fit,
                                      std::optional<StripSize> emptyStripSize) {
  const int before = strip_.Count();
  SettingsEdit strip;
  std::exception_ptr failure;
  {
    // Listeners hear of the strip once, before the edit is noted.
    ImageListUpdate update(strip_);
    if (emptyStripSize && before == 0) strip = MakeEmptyStripAnew(*emptyStripSize, false);
    try {
      AddFittedPictures(strip_, pictures, fit);
    } catch (...) {
      failure = std::current_exception();
    }
    // A size with no image in it is not worth an edit: the strip stays as it was.
    if (strip_.Count() == before && strip.OtherStrip) {
      strip_.SwapContents(*strip.OtherStrip);
      strip.OtherStrip.reset();
    }
  }
  const int added = strip_.Count() - before;
  if (added > 0) {
    SetModified();
    CommandDone(std::make_unique<AddStripImagesCommand>(before, added, std::move(strip)));
  }
  if (failure) std::rethrow_exception(failure);
  return added;
}

int PackageDocument::AddStripPicture(const StripPicture& picture) {
  return AddPictureToStrip(strip_, picture);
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

void PackageDocument::WriteImageIndex(const XmlNode& record, int index) {
  WriteAttribute(Writable(record), kImageIndexAttribute, SettingValue(static_cast<int32_t>(index)));
}

bool PackageDocument::WriteAnimImage(const XmlNode& record, std::string_view gif) {
  XmlNode* element = GetOrAddChild(Writable(record), kImageElement);
  if (gif.empty()) {
    if (element->Value().empty()) return false;
    element->SetValue(SettingValue(std::string()));
    return true;
  }
  WriteBinaryValue(*element, gif);
  element->SetCData(true);
  return true;
}

void PackageDocument::LoadAnimImage() {
  if (animImages_) gp::LoadAnimImage(*this, *animImages_);
}

}  // namespace gp
