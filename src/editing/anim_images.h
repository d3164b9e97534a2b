#pragma once
// A record's animated image, without a widget: the size rule of Add, storing and clearing the
// record's GIF, the thumbnails beside the record list's rows and the animated-image column's
// size. Decoding GIF data is the picture layer's; it reaches this code through AnimImageDecoder.

#include <string>
#include <string_view>

#include "platform/imagelist/pixel_image.h"

class XmlNode;

namespace gp {

class PackageDocument;

inline constexpr const char* kGifSizeMessage = "Image size must be in range from 8x8 to 64x64!";
inline constexpr const char* kListLabelWithAnim = "Anim. Img.   Static Img.";
inline constexpr const char* kListLabelStaticOnly = "Static Image";
inline constexpr const char* kNoAnimImageCaption = "No Img.";
inline constexpr int kMinGifSize = 8;
inline constexpr int kMaxGifSize = 64;

class AnimImageDecoder {
 public:
  virtual ~AnimImageDecoder() = default;
  // Frame 0's bitmap of the GIF data: opaque, its transparent pixels in the transparent colour.
  // Throws the GIF image's error ("Unknown GIF version", "GIF encoded data is corrupt").
  virtual PixelImage FirstFrameBitmap(std::string_view gif) const = 0;
};

// The window's side of the animated images: the animator and the user.
class AnimImageHost : public AnimImageDecoder {
 public:
  // The animator shows the GIF: its caption is emptied and its hint becomes width "x" height.
  // Throws the GIF image's error, and the animator is left empty then.
  virtual void ShowAnimImage(std::string_view gif) = 0;
  // A stored GIF could not be shown.
  virtual void ReportAnimImageError(const std::string& message) = 0;
};

// Add/replace accepts a GIF whose frame 0 is 8 to 64 pixels wide and high, both inclusive.
bool GifSizeAcceptable(int width, int height);
// The label above the record list: with or without the animated-image column.
const char* ListLabelText(int animColumnWidth);
// The animator's hint: "32x32"; empty for no image.
std::string AnimatorHint(int width, int height);

// A row's thumbnail: frame 0's bitmap with the colour of its bottom-left pixel left out (alpha
// 0), which is how the list draws it. Every row keeps its thumbnail for as long as the package is
// open, so a frame larger than kMaxThumbnailSide (no emoticon is; a package from elsewhere may
// declare thousands of pixels in a few bytes) is scaled down to fit, keeping its proportions.
inline constexpr int kMaxThumbnailSide = 128;
PixelImage MakeThumbnail(const PixelImage& firstFrameBitmap);

// The GIF data stored in the record's Image element; empty when it has none.
std::string RecordGifBytes(const XmlNode& record);

// RebuildThumbnails: one entry per row, always. A record whose stored GIF cannot be read gets an
// empty entry like a record without one; returns how many such records there were.
int RebuildThumbnails(PackageDocument& document, const AnimImageDecoder& decoder);

// LoadAnimImage: the current record's stored GIF goes to the animator; a record without one
// leaves the animator as it is. A stored GIF that cannot be read leaves the animator empty and
// is reported once; the record is still shown, so that its GIF can be replaced or cleared.
void LoadAnimImage(PackageDocument& document, AnimImageHost& host);

// StoreAnimImage for the current record, whose own row gets the thumbnail (in the
// all-expressions view the panel keeps its record while other rows are selected): `gif` empty
// stores "no animated image". `firstFrameBitmap` is the new GIF's frame 0 (ignored when `gif` is
// empty). Returns false when nothing changed (no GIF before and none now).
bool StoreAnimImage(PackageDocument& document, std::string_view gif,
                    const PixelImage& firstFrameBitmap);

// ClearAnimatedImage after the animator was emptied: `shownWidth` x `shownHeight` is the size of
// the GIF the animator showed before (0 x 0 when none). The column is recomputed when that GIF
// was as wide or as high as the column.
void ClearAnimImage(PackageDocument& document, int shownWidth, int shownHeight);

}  // namespace gp
