/*
 * Moves a record's GIF between its Image element, the animator and the thumbnails beside the rows.
 * Loading and rebuilding read the bytes through RecordGifBytes and catch decoder errors, so a bad
 * GIF does not stop the package from showing. Storing writes the element, then the row's
 * thumbnail, then hands the states before and after to an AnimImageCommand for undo. Clearing is a
 * store with empty data, followed where needed by a new column size.
 */
#include "editing/anim_images.h"

#include <algorithm>
#include <cstdio>

#include "editing/commands/anim_image_command.h"
#include "editing/package_document.h"
#include "storage/package_format.h"
#include "storage/xml_tree.h"

namespace gp {

bool GifSizeAcceptable(int width, int height) {
  return width >= kMinGifSize && width <= kMaxGifSize && height >= kMinGifSize &&
         height <= kMaxGifSize;
}

const char* ListLabelText(int animColumnWidth) {
  return animColumnWidth <= 0 ? kListLabelStaticOnly : kListLabelWithAnim;
}

std::string AnimatorHint(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  return std::to_string(width) + "x" + std::to_string(height);
}

PixelImage MakeThumbnail(const PixelImage& firstFrameBitmap) {
  PixelImage thumbnail = firstFrameBitmap;
  if (thumbnail.Empty()) return thumbnail;
  // The key is read before the loop, because the loop rewrites the pixels, this one included.
  const uint32_t key = RgbOf(thumbnail.Pixel(0, thumbnail.Height - 1));
  for (uint32_t& pixel : thumbnail.Pixels)
    pixel = RgbOf(pixel) == key ? RgbOf(pixel) : Opaque(pixel);
  const int longest = std::max(thumbnail.Width, thumbnail.Height);
  if (longest <= kMaxThumbnailSide) return thumbnail;
  // Integer scaling to the longest side: 256x64 becomes 128x32. For 1000x2 the height would come
  // to 2 * 128 / 1000 = 0, so it is held at 1.
  const int width = std::max(1, thumbnail.Width * kMaxThumbnailSide / longest);
  const int height = std::max(1, thumbnail.Height * kMaxThumbnailSide / longest);
  return ScaleImage(thumbnail, width, height);
}

std::string RecordGifBytes(const XmlNode& record) {
  const XmlNode* image = record.FindChild(kImageElement);
  if (!image || image->Value().empty()) return {};
  return ReadBinaryValue(*image);
}

int RebuildThumbnails(PackageDocument& document, const AnimImageDecoder& decoder) {
  std::vector<Thumbnail> thumbnails;
  thumbnails.reserve(document.Rows().size());
  int unreadable = 0;
  for (const RecordRow& row : document.Rows()) {
    PixelImage thumbnail;
    const std::string gif = RecordGifBytes(*row.Record);
    if (!gif.empty()) {
      try {
        thumbnail = MakeThumbnail(decoder.FirstFrameBitmap(gif));
      } catch (const std::exception&) {
        ++unreadable;  // the record's own showing reports it
      }
    }
    // Pushed even when empty, because thumbnails are matched to rows by position.
    thumbnails.push_back(std::move(thumbnail));
  }
  document.ReplaceThumbnails(std::move(thumbnails));
  return unreadable;
}

void LoadAnimImage(PackageDocument& document, AnimImageHost& host) {
  if (!document.CurrentRecord()) return;
  const std::string gif = RecordGifBytes(*document.CurrentRecord());
  if (gif.empty()) return;
  try {
    host.ShowAnimImage(gif);
  } catch (const std::exception& e) {
    host.ReportAnimImageError(e.what());
  }
}

bool StoreAnimImage(PackageDocument& document, std::string_view gif,
                    const PixelImage& firstFrameBitmap) {
  if (!document.CurrentRecord()) return false;
  const XmlNode& record = *document.CurrentRecord();
  const int row = document.RowOf(record);
  // Taken before the write, which overwrites the element; the state after is read once the new
  // thumbnail is set, since StoredAnimImage holds both.
  const StoredAnimImage before = document.StoredAnim(record);
  if (!document.WriteAnimImage(record, gif)) return false;
  document.SetModified();
  // The column only grows here; it shrinks when it is recomputed.
  document.SetThumbnail(row, gif.empty() ? PixelImage() : MakeThumbnail(firstFrameBitmap));
  document.ReportRecordChanged(record);
  document.CommandDone(
      std::make_unique<AnimImageCommand>(record, before, document.StoredAnim(record)));
  return true;
}

void ClearAnimImage(PackageDocument& document, int shownWidth, int shownHeight) {
  // Compared before the store, while the column still has the size that included this GIF. In a
  // 48x32 column, clearing a 20x32 GIF recomputes because the heights match; clearing a 20x20 one
  // does not.
  const bool wasWidest = shownWidth >= document.AnimWidth() || shownHeight >= document.AnimHeight();
  StoreAnimImage(document, {}, {});
  if (wasWidest) document.UpdateAnimColumnSize();
}

}  // namespace gp
