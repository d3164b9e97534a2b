#pragma once
// ImageList: an ordered list of pictures of one width and height, each with its transparency,
// that saves itself as the common-controls image-list stream which the messaging client reads.
//
// Transparency is kept the way the list's colour flags say the stream keeps it:
//  - 32-bit lists (ilcColor32, with or without the mask bit) hold an 8-bit alpha per pixel;
//  - other lists with the mask bit (ilcMask) hold a 1-bit mask: a pixel is either shown or not;
//  - other lists without a mask have no transparency: every pixel is shown.
// Colours are reduced to the list's depth when they are added or read (5-5-5 for 16 bits, the
// platform's fixed colour tables for 4 and 8 bits), so what a list holds is what its stream gives
// back, here and in the platform's own reader.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imagelist/image_list_error.h"
#include "platform/imagelist/pixel_image.h"

class ImageList {
 public:
  // Colour flags, as the stream stores them.
  enum : uint16_t {
    ilcMask = 0x0001,
    ilcColor = 0x0000,  // default colour: kept and written as 4 bits per pixel
    ilcColor4 = 0x0004,
    ilcColor8 = 0x0008,
    ilcColor16 = 0x0010,
    ilcColor24 = 0x0018,
    ilcColor32 = 0x0020,
    ilcColorDDB = 0x00FE,  // device colour: kept and written as 32 bits per pixel
  };
  static constexpr int kGrowBy = 4;
  // The most images a stream can state: its 16-bit capacity field runs up to six ahead of the
  // count, so a longer list could be read but never written back.
  static constexpr int kMaxCount = 65530;
  // Pixels of all images together that a list takes from a stream or lets a command add: 65530
  // images of 32 by 32 (the largest strip the editor makes) fit, and it bounds what a few bytes
  // of a crafted stream can make us allocate.
  static constexpr int64_t kMaxPixels = int64_t{64} << 20;

  // An empty 16 by 16 list with device colour and a mask.
  ImageList();
  ImageList(int width, int height, uint16_t flags);
  // Copies the images, size and flags; change listeners are not copied.
  ImageList(const ImageList& other);
  ImageList& operator=(const ImageList& other);
  // Takes other's images, size and flags (other is left empty); change listeners stay as they
  // were, and they are told once.
  ImageList& operator=(ImageList&& other) noexcept;
  ~ImageList();

  // A new, empty underlying list of that size and those flags replaces the current one.
  void Recreate(int width, int height, uint16_t flags);

  int Count() const;
  int Width() const;
  int Height() const;
  // A different value empties the list and keeps its flags.
  void SetWidth(int);
  void SetHeight(int);
  uint16_t Flags() const;
  bool Masked() const;
  // Bits per pixel of the stored colours and of the written stream: 4, 8, 16, 24 or 32.
  int BitsPerPixel() const;

  // Each add appends and returns the index of the first image it added. A picture narrower or
  // lower than the list raises "Invalid image size"; a wider one gives one image per whole list
  // width, from the left; extra height is ignored.
  //
  // `mask`: a white pixel (RGB FFFFFF) is transparent, any other colour opaque. A mask smaller
  // than the picture leaves the pixels outside it opaque; without a mask every pixel is opaque.
  int Add(const gp::PixelImage& image, const gp::PixelImage& mask);
  int Add(const gp::PixelImage& image);
  // Pixels whose RGB equals `rgb` (0xRRGGBB; alpha ignored) are transparent.
  int AddMasked(const gp::PixelImage& image, uint32_t rgb);
  // The picture's own alpha: it stays alpha in a 32-bit list; in another masked list alpha below
  // 128 becomes transparent; other lists show every pixel.
  int AddWithAlpha(const gp::PixelImage& image);
  // The icon (with its alpha) is scaled down to the list's size; adds exactly one image. An icon
  // smaller than the list is refused like every other picture.
  int AddIcon(const gp::PixelImage& icon);
  // Copies of other's images, reduced to this list's depth and transparency.
  void AddImages(const ImageList& other);
  int AddImage(const ImageList& other, int index);

  // Replaces image `index` by the first list-sized part of the picture, as Add takes it.
  void Replace(int index, const gp::PixelImage& image, const gp::PixelImage& mask);
  void ReplaceWithAlpha(int index, const gp::PixelImage& image);

  // Later images move down by one. An index not below Count raises "Invalid ImageList Index".
  void Delete(int index);
  void Clear();

  struct Entry;
  // Images first .. first + count - 1 leave the list exactly as held and are handed over; a range
  // outside the list raises "Invalid ImageList Index". InsertImages puts such images back before
  // image `index` (Count() for the end); they must come from a list of this size and depth.
  std::vector<Entry> TakeImages(int first, int count);
  void InsertImages(int index, std::vector<Entry> images);
  // Exchanges images, size and flags with `other`; each list keeps its own change listeners, and
  // both report a change.
  void SwapContents(ImageList& other);

  // Sizes `bitmap` to the list (the overlapping old pixels are kept, new ones are white) and
  // draws the image through its transparency over the bitmap's pixels.
  void GetBitmap(int index, gp::PixelImage& bitmap) const;
  // Image `index` as ARGB with its transparency in the alpha (0 for masked-out pixels, whose
  // colour is 0 in masked lists and kept in 32-bit lists without a mask).
  gp::PixelImage GetImage(int index) const;
  // 1 where image `index` lets the background show at all (alpha below 255), else 0.
  std::vector<uint8_t> GetTransparency(int index) const;
  // Draws image `index` at (x, y) onto `canvas` through its transparency, clipped.
  void Draw(gp::PixelImage& canvas, int x, int y, int index) const;

  // The whole list as one image-list stream, at the list's own depth.
  // Raises "Failed to write ImageList data to stream" when the list does not fit the format.
  std::string WriteData() const;
  // Replaces images, width, height and flags by the stream's. On failure raises
  // "Failed to read ImageList data from stream" and the list is left as it was.
  void ReadData(std::string_view bytes);
  // For a reader that only writes the stream back as it stands. When bytes are exactly what
  // WriteData would give again after ReadData of them, takes the stream's size and flags but none
  // of its images (they are checked where they lie, not made) and returns how many it holds;
  // otherwise returns 0 and leaves the list as it is (ReadData then tells why, if anything is
  // wrong). Only 32-bit lists are judged this way; others always give 0.
  int ReadShapeOfWrittenStream(std::string_view bytes);

  // Raises EImageListError naming the count and size when `more` images of the list's size would
  // take it past kMaxCount or kMaxPixels. Adding does not check: commands that let a file or a
  // picture decide how many images come check first, before anything changes.
  void RequireRoomFor(int64_t more) const;

  // Changes with every change of the list, and no two lists share one: while a list shows the
  // stamp taken after reading it, it holds exactly what was read.
  uint64_t ChangeStamp() const { return stamp_; }

  // Between BeginUpdate and the matching EndUpdate the listeners are not called; EndUpdate calls
  // them once if anything changed meanwhile. Commands that add or remove many images at once
  // use this, so that whoever shows the list rebuilds it once and not once per image.
  void BeginUpdate();
  void EndUpdate();

  // Called after every change (add, replace, delete, clear, size change, re-creation, read).
  std::function<void(ImageList&)> OnChange;
  // More listeners, for the cases where one is not enough. Returns an id for removal.
  int AddChangeListener(std::function<void(ImageList&)> listener);
  void RemoveChangeListener(int id);

  struct Entry {
    // ARGB reduced to the list's depth. Alpha is 0 to 255 in 32-bit lists, 0 or 255 in other
    // masked lists, 255 elsewhere; a masked-out pixel of a masked list is 0 (black, as the stream
    // stores it).
    gp::PixelImage Colour;
    std::vector<uint8_t> Mask;  // reserved; transparency lives in the alpha
  };

 private:
  void Changed();
  void CheckIndex(int index) const;
  // Brings a picture whose alpha says what should show to what this list can hold.
  gp::PixelImage Normalize(gp::PixelImage argb) const;
  // Appends one image per whole list width (or just the first when `cut` is false).
  int AppendParts(const gp::PixelImage& argb, bool cut);
  gp::PixelImage FirstPart(const gp::PixelImage& argb) const;
  friend struct ImageListStream;

  int width_ = 16;
  int height_ = 16;
  uint16_t flags_ = ilcColorDDB | ilcMask;
  std::vector<Entry> images_;
  static uint64_t NextStamp();

  uint64_t stamp_ = NextStamp();
  int updateDepth_ = 0;
  bool changedDuringUpdate_ = false;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, std::function<void(ImageList&)>>> listeners_;
};

// BeginUpdate for one scope; EndUpdate on every way out, so that images added before a failure
// are still shown.
class ImageListUpdate {
 public:
  explicit ImageListUpdate(ImageList& list) : list_(list) { list_.BeginUpdate(); }
  ~ImageListUpdate() { list_.EndUpdate(); }
  ImageListUpdate(const ImageListUpdate&) = delete;
  ImageListUpdate& operator=(const ImageListUpdate&) = delete;

 private:
  ImageList& list_;
};

namespace gp {

// "<count> images of <width> by <height> pixels"
std::string ImageCountText(int64_t count, int width, int height);

}  // namespace gp
