#pragma once
// The static image strip's commands, without a widget: how a picture enters the strip, how the
// image selector follows a removal, how records are renumbered when an image goes, and the
// bitmaps that the image-saving commands write.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/document_edits.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"

namespace gp {

class PackageDocument;

enum class StripPictureKind { Icon, AlphaPicture, Bitmap, Gif };

struct StripPicture {
  StripPictureKind Kind = StripPictureKind::Bitmap;
  // Icon, AlphaPicture: ARGB with the picture's alpha. Bitmap: opaque. Gif: frame 0's bitmap,
  // opaque, the transparent pixels in the transparent colour.
  PixelImage Image;
  std::optional<uint32_t> TransparentColor;  // Gif: frame 0's, 0xRRGGBB
};

// The colour of the picture's bottom-left pixel (x 0, y height-1), 0xRRGGBB.
uint32_t BottomLeftColor(const PixelImage& image);

// The two-colour mask of a GIF frame: white exactly where the pixel has the transparent colour;
// without one, no pixel is white.
PixelImage GifFrameMask(const PixelImage& frame, std::optional<uint32_t> transparentColor);

// Adds the picture by the rule of its kind and returns how many images it added:
//  - Icon: AddIcon (scaled to the strip's size, one image);
//  - AlphaPicture: its alpha is kept (a mask in a masked strip, alpha in a 32-bit strip);
//  - Bitmap: AddMasked with the bottom-left pixel's colour;
//  - Gif: frame 0 with the mask of its transparent colour.
// Raises "Invalid image size" for a picture narrower or lower than the strip, and the image
// list's room error, before anything is added, for one that would give more images or pixels
// than a package can store.
int AddPictureToStrip(ImageList& strip, const StripPicture& picture);

// True when the picture goes into a strip of width x height by its own rule: an icon at least
// that large (AddIcon scales it down), any other picture exactly that high and as wide as a whole
// number of images (a wide one is cut into several). Other sizes are the user's choice to make
// (picture_fit.h).
bool FitsStrip(const StripPicture& picture, int width, int height);
// The picture with its transparency in the alpha, as AddPictureToStrip's rule of its kind would
// let the background show: for bringing it to another size before it goes in.
PixelImage StripPictureArgb(const StripPicture& picture);

// A record's image index after image `removed` left the strip: the removed one becomes -1,
// higher ones move down by one, -1 stays.
int RenumberedImageIndex(int index, int removed);

// The image selector's entry to keep after the strip changed (StripViewsFollowStrip, step 1).
// `entry`: the selector's selected entry (-1 none); `viewSelected`: the strip view's single
// selected item (-1 when none or several).
int AdjustedSelectorEntry(int entry, int viewSelected, int selectorCount, int stripCount);

// Remove Image's change to the package, told to nobody: strip image k leaves the strip and is
// handed over, and every record is renumbered (its attribute as it was kept in Before).
struct StripImageRemoval {
  TakenImages Image;
  StoredImageIndexes Before;
};
StripImageRemoval TakeStripImage(PackageDocument& document, int k);

// Remove Image: deletes strip image k (its change event runs at once), then rewrites every
// record's ImageIndex with SuppressListDraw set, sets the modified flag and tells the recorder.
// Returns the new index of every row, in row order.
std::vector<int> RemoveStripImage(PackageDocument& document, int k);

// StaticImageChosen: the user picked selector entry `entry` for the current record. Returns
// true when the record's ImageIndex changed (and the modified flag was set).
bool AssignRecordImage(PackageDocument& document, int entry);

// Strip image `index` drawn through its mask over RGB 254, 1, 254, the strip's size, opaque.
PixelImage StripImageBitmap(const ImageList& strip, int index);
inline constexpr uint32_t kSavedImageBackground = 0xFE01FE;

// The file of image n in Save all images: the folder, the separator and the index zero-padded
// to three digits (wider numbers as they are), ".bmp".
std::string SaveAllImageFileName(const std::string& folder, int n, char separator);

// Writes a 24-bit bitmap file (Save image) or, for Save all, 32-bit ones; raises on failure.
void WriteImageFile(const std::string& path, const PixelImage& image, int bitsPerPixel);
// Save all images: one file per strip image; returns the names written.
std::vector<std::string> SaveAllImages(const ImageList& strip, const std::string& folder,
                                       char separator);

}  // namespace gp
