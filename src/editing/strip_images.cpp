/*
 * Moves pictures into and out of the image strip and keeps the records' image indexes in step with
 * it. A picture's kind decides how its transparency is found, both when it is added and when it is
 * turned into ARGB for resizing. Removing or choosing an image goes through the document: the old
 * values are captured first, then the change is made, and last a command holding the old state is
 * handed over.
 */
#include "editing/strip_images.h"

#include <cstdio>
#include <stdexcept>

#include "editing/commands/edit_record_command.h"
#include "editing/commands/remove_strip_image_command.h"
#include "editing/guard_scope.h"
#include "editing/package_document.h"
#include "platform/imagelist/bmp_codec.h"
#include "storage/file_system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

namespace gp {

uint32_t BottomLeftColor(const PixelImage& image) {
  // Without this, the row below would be -1.
  if (image.Empty()) return 0;
  return RgbOf(image.Pixel(0, image.Height - 1));
}

PixelImage GifFrameMask(const PixelImage& frame, std::optional<uint32_t> transparentColor) {
  PixelImage mask(frame.Width, frame.Height, Opaque(0));
  if (!transparentColor) return mask;
  const uint32_t key = RgbOf(*transparentColor);
  // Only the colour is compared, so the alpha of either side has no say in the match.
  for (size_t i = 0; i < frame.Pixels.size(); ++i)
    if (RgbOf(frame.Pixels[i]) == key) mask.Pixels[i] = Opaque(0xFFFFFF);
  return mask;
}

int AddPictureToStrip(ImageList& strip, const StripPicture& picture) {
  const int before = strip.Count();
  // A wide picture gives an image per strip width; refuse one that would give more than a
  // package can store before cutting it.
  const bool cut = picture.Kind != StripPictureKind::Icon;
  // The division rounds down: a picture 100 wide in a strip 32 wide asks room for 3 images. The
  // width test guards that division, and an icon skips the check because it becomes one image.
  if (cut && strip.Width() > 0) strip.RequireRoomFor(picture.Image.Width / strip.Width());
  switch (picture.Kind) {
    case StripPictureKind::Icon:
      strip.AddIcon(picture.Image);
      break;
    case StripPictureKind::AlphaPicture:
      strip.AddWithAlpha(picture.Image);
      break;
    case StripPictureKind::Bitmap:
      strip.AddMasked(picture.Image, BottomLeftColor(picture.Image));
      break;
    case StripPictureKind::Gif:
      strip.Add(picture.Image, GifFrameMask(picture.Image, picture.TransparentColor));
      break;
  }
  // Counted from the strip itself, since one wide picture may have been cut into several images.
  return strip.Count() - before;
}

bool FitsStrip(const StripPicture& picture, int width, int height) {
  const PixelImage& image = picture.Image;
  if (picture.Kind == StripPictureKind::Icon) return image.Width >= width && image.Height >= height;
  // For a 32x16 strip, 96x16 fits as three images, while 40x16 and 96x20 do not. The width
  // comparison also turns away an empty picture, as 0 % 32 is 0.
  return image.Height == height && image.Width >= width && image.Width % width == 0;
}

PixelImage StripPictureArgb(const StripPicture& picture) {
  PixelImage image = picture.Image;
  std::optional<uint32_t> key;
  if (picture.Kind == StripPictureKind::Bitmap) key = BottomLeftColor(image);
  if (picture.Kind == StripPictureKind::Gif) key = picture.TransparentColor;
  if (picture.Kind == StripPictureKind::Bitmap || picture.Kind == StripPictureKind::Gif) {
    for (uint32_t& pixel : image.Pixels)
      pixel = key && RgbOf(pixel) == RgbOf(*key) ? RgbOf(pixel) : Opaque(pixel);
  }
  return image;
}

int RenumberedImageIndex(int index, int removed) {
  if (index == removed) return -1;
  // With image 2 removed, 5 becomes 4 and 1 stays 1.
  if (index != -1 && index > removed) return index - 1;
  return index;
}

int AdjustedSelectorEntry(int entry, int viewSelected, int selectorCount, int stripCount) {
  // A selector longer than the strip has not followed the removal yet, so the view's selected item
  // is taken as the one that went. With entry 4, item 2 selected and counts 5 and 4, the result is
  // 3; when the counts agree, the entry is left alone.
  if (viewSelected >= 0 && selectorCount > stripCount) {
    if (viewSelected < entry) return entry - 1;
    if (viewSelected == entry) return -1;
  }
  return entry;
}

StripImageRemoval TakeStripImage(PackageDocument& document, int k) {
  StripImageRemoval removal;
  // Must come before the indexes are rewritten below, because the old ones cannot be worked out
  // afterwards: a removed image's records all end at -1, like those that had none.
  removal.Before = document.StoredIndexes();
  removal.Image = document.TakeStripImages(k, 1);
  // Held until the function returns, so it covers the report to the listeners as well as the
  // writes.
  auto guard = document.SuppressListDraw();
  for (const RecordRow& row : document.Rows()) {
    const int a = RenumberedImageIndex(PackageDocument::RecordImageIndex(*row.Record), k);
    document.WriteImageIndex(*row.Record, a);
  }
  document.ReportRecordsChanged(0, document.RowCount());
  return removal;
}

std::vector<int> RemoveStripImage(PackageDocument& document, int k) {
  StripImageRemoval removal = TakeStripImage(document, k);
  document.SetModified();
  std::vector<int> indices;
  for (const RecordRow& row : document.Rows())
    indices.push_back(PackageDocument::RecordImageIndex(*row.Record));
  // The removed image and the old indexes move into the command, so `removal` must not be read
  // after this.
  document.CommandDone(std::make_unique<RemoveStripImageCommand>(std::move(removal.Image),
                                                                 std::move(removal.Before)));
  return indices;
}

bool AssignRecordImage(PackageDocument& document, int entry) {
  // A negative entry is refused, so a record's image cannot be cleared through here.
  if (document.ChangesSuppressed() || document.IsClosing() || entry < 0 ||
      !document.CurrentRecord())
    return false;
  const XmlNode& record = *document.CurrentRecord();
  // Choosing the image the record already has leaves no command and no modified flag.
  if (PackageDocument::RecordImageIndex(record) == entry) return false;
  // `record` refers to the live element, so its values are taken before the write changes them.
  const RecordValues before = PackageDocument::StoredValues(record);
  document.WriteImageIndex(record, entry);
  document.ReportRecordChanged(record);
  document.SetModified();
  document.CommandDone(std::make_unique<EditRecordCommand>(kChooseImageText, record, before,
                                                           PackageDocument::StoredValues(record)));
  return true;
}

PixelImage StripImageBitmap(const ImageList& strip, int index) {
  PixelImage bitmap(strip.Width(), strip.Height(), Opaque(kSavedImageBackground));
  strip.GetBitmap(index, bitmap);
  return bitmap;
}

std::string SaveAllImageFileName(const std::string& folder, int n, char separator) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  // A folder given with its trailing separator (a drive's root) gets no second one.
  if (!folder.empty() && folder.back() == separator) return folder + number + ".bmp";
  return folder + separator + number + ".bmp";
}

void WriteImageFile(const std::string& path, const PixelImage& image, int bitsPerPixel) {
  BmpWriteOptions options;
  options.BitsPerPixel = bitsPerPixel;
  // Works on a copy because the caller's image is read-only here; with alpha forced to opaque, a
  // 32-bit file carries no transparency.
  PixelImage opaque = image;
  for (uint32_t& pixel : opaque.Pixels) pixel = Opaque(pixel);
  fs::WritePictureFile(path, WriteBmp(opaque, options));
}

std::vector<std::string> SaveAllImages(const ImageList& strip, const std::string& folder,
                                       char separator) {
  std::vector<std::string> names;
  for (int n = 0; n < strip.Count(); ++n) {
    // A failed write raises out of the loop: the files already written stay on disk and no names
    // are returned.
    names.push_back(SaveAllImageFileName(folder, n, separator));
    WriteImageFile(names.back(), StripImageBitmap(strip, n), 32);
  }
  return names;
}

}  // namespace gp
