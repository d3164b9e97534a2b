/*
 * Keeps a list of equally sized ARGB pictures and reduces each incoming one to what the list's
 * flags can hold. The adding and replacing methods first turn a mask, a key colour or the
 * picture's own alpha into alpha, then cut out list-sized parts and pass them through Normalize
 * before they reach images_. TakeImages, InsertImages and SwapContents skip that step and move
 * entries as already held. Methods that alter the list finish in Changed, which takes a new stamp
 * and calls the listeners, or leaves the call to the outermost EndUpdate.
 */
#include "platform/imagelist/image_list.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <unordered_map>

#include "platform/imagelist/bmp_codec.h"

using gp::PixelImage;

namespace {

constexpr int kMaxSide = 0xFFFF;  // the stream stores sizes as 16-bit numbers

// Takes a value of 0 to 31 and repeats its top bits in the low ones, so that both ends of the
// range are reached: 0 stays 0, 16 becomes 132 and 31 becomes 255.
uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

// The platform's 8-bit lists look colours up by their top five bits per channel, taking the
// table entry nearest to the middle of that 8 x 8 x 8 block; the fixtures' 8-bit stream agrees
// pixel for pixel. Filled as colours come, one table per thread.
uint32_t Nearest256(uint32_t rgb) {
  // -1 marks a colour block that has not been looked up yet. Being per thread, the table needs no
  // lock.
  thread_local std::vector<int16_t> table(32768, -1);
  // Five bits per channel give a key below 32768, the table's size: FF8000 gives 31, 16 and 0, so
  // 31744 + 512 = 32256.
  const uint32_t key =
      ((gp::RedOf(rgb) >> 3) << 10) | ((gp::GreenOf(rgb) >> 3) << 5) | (gp::BlueOf(rgb) >> 3);
  int16_t& index = table[key];
  if (index < 0) {
    // Searching from the block's middle rather than from `rgb` makes the answer independent of
    // which colour of the block came first: channel values 80 to 87 hex all become 84.
    const uint32_t centre = (((gp::RedOf(rgb) & 0xF8) | 4) << 16) |
                            (((gp::GreenOf(rgb) & 0xF8) | 4) << 8) | ((gp::BlueOf(rgb) & 0xF8) | 4);
    index = static_cast<int16_t>(gp::NearestPaletteIndex(gp::HalftonePalette256(), centre));
  }
  // The top byte is cleared because Normalize puts the pixel's alpha there with an OR.
  return gp::HalftonePalette256()[static_cast<size_t>(index)] & 0xFFFFFFu;
}

}  // namespace

ImageList::ImageList() = default;

// Changed is not called: the stamp comes from the member's initializer and no listener can be
// registered yet.
ImageList::ImageList(int width, int height, uint16_t flags) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw gp::EImageListError(gp::kInvalidImageSize);
  width_ = width;
  height_ = height;
  flags_ = flags;
}

// Members not named here take their initial values, so the copy has its own stamp and is not
// inside an update even if `other` is.
ImageList::ImageList(const ImageList& other)
    : width_(other.width_), height_(other.height_), flags_(other.flags_), images_(other.images_) {}

ImageList& ImageList::operator=(const ImageList& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    flags_ = other.flags_;
    images_ = other.images_;
    Changed();
  }
  return *this;
}

ImageList& ImageList::operator=(ImageList&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    flags_ = other.flags_;
    images_ = std::move(other.images_);
    // A moved-from vector is only promised to be valid, so this makes sure that `other` ends up
    // empty.
    other.images_.clear();
    Changed();
  }
  return *this;
}

ImageList::~ImageList() = default;

// Empties the list even when size and flags are the same as before, unlike SetWidth and SetHeight.
// The check comes first, so a refused size leaves the list untouched.
void ImageList::Recreate(int width, int height, uint16_t flags) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw gp::EImageListError(gp::kInvalidImageSize);
  width_ = width;
  height_ = height;
  flags_ = flags;
  images_.clear();
  Changed();
}

int ImageList::Count() const { return static_cast<int>(images_.size()); }
int ImageList::Width() const { return width_; }
int ImageList::Height() const { return height_; }
uint16_t ImageList::Flags() const { return flags_; }
bool ImageList::Masked() const { return (flags_ & ilcMask) != 0; }

int ImageList::BitsPerPixel() const {
  // Drops the mask bit, so a masked 32-bit list (0x21) is judged as 0x20.
  switch (flags_ & 0xFE) {
    case ilcColor:
    case ilcColor4:
      return 4;
    case ilcColor8:
      return 8;
    case ilcColor16:
      return 16;
    case ilcColor24:
      return 24;
    default:
      return 32;  // ilcColor32, device colour and anything newer
  }
}

void ImageList::SetWidth(int width) {
  // Setting the present width keeps the images and tells nobody; a real change must drop them, as
  // each entry has the list's old size.
  if (width == width_) return;
  if (width < 1 || width > kMaxSide) throw gp::EImageListError(gp::kInvalidImageSize);
  width_ = width;
  images_.clear();
  Changed();
}

void ImageList::SetHeight(int height) {
  if (height == height_) return;
  if (height < 1 || height > kMaxSide) throw gp::EImageListError(gp::kInvalidImageSize);
  height_ = height;
  images_.clear();
  Changed();
}

PixelImage ImageList::Normalize(PixelImage argb) const {
  const int bpp = BitsPerPixel();
  // Device colour also has 32 bits per pixel but does not count here: its alpha is reduced to
  // shown or not shown like that of the lower depths.
  const bool alphaList = (flags_ & 0xFE) == ilcColor32;
  const bool masked = Masked();
  // Nearest-colour searches are slow and strips repeat their colours: remember them, within reason.
  thread_local std::unordered_map<uint32_t, uint32_t> nearest16;
  // Checked once per picture, so a single picture with many colours can still take the cache past
  // this limit.
  if (nearest16.size() > (1u << 16)) nearest16.clear();
  bool anyAlpha = false;
  for (uint32_t& p : argb.Pixels) {
    uint32_t a = gp::AlphaOf(p);
    // With a mask, alpha 127 becomes 0 and 128 becomes 255; without one every pixel becomes
    // opaque.
    if (!alphaList) a = masked ? (a >= 128 ? 255 : 0) : 255;
    // An unmasked 32-bit list does not enter here, so its fully transparent pixels keep their
    // colour.
    if (a == 0 && (masked || !alphaList)) {
      p = 0;  // masked-out pixels are black in the stream, so that drawing through the mask works
      continue;
    }
    anyAlpha = anyAlpha || a != 0;
    uint32_t rgb = gp::RgbOf(p);
    // Depths 24 and 32 match none of these branches and keep the colour as it is.
    if (bpp == 16) {
      rgb = (Widen5(gp::RedOf(rgb) >> 3) << 16) | (Widen5(gp::GreenOf(rgb) >> 3) << 8) |
            Widen5(gp::BlueOf(rgb) >> 3);
    } else if (bpp == 4) {
      auto it = nearest16.find(rgb);
      if (it == nearest16.end())
        it = nearest16
                 .emplace(
                     rgb,
                     gp::StandardPalette16()[gp::NearestPaletteIndex(gp::StandardPalette16(), rgb)])
                 .first;
      // A 4-bit list is not an alpha list, so `a` is 255 here and whatever the palette entry has
      // in its top byte cannot alter the pixel.
      rgb = it->second;
    } else if (bpp == 8) {
      rgb = Nearest256(rgb);
    }
    p = (a << 24) | rgb;
  }
  // A 32-bit list without a mask has no way to store an image that is transparent everywhere:
  // readers take an image whose alpha is all 0 for one without alpha, and show it opaque. One
  // nearly invisible pixel keeps it transparent.
  if (!anyAlpha && alphaList && !masked && !argb.Pixels.empty())
    argb.Pixels[0] = 0x01000000u | gp::RgbOf(argb.Pixels[0]);
  return argb;
}

PixelImage ImageList::FirstPart(const PixelImage& argb) const {
  if (argb.Width < width_ || argb.Height < height_)
    throw gp::EImageListError(gp::kInvalidImageSize);
  return argb.Copy(0, 0, width_, height_);
}

// With `cut`, a 50 pixel wide picture in a 16 pixel wide list gives 3 images and its last 2
// columns are dropped. Without it only the top left part is taken, however wide the picture is.
int ImageList::AppendParts(const PixelImage& argb, bool cut) {
  if (argb.Width < width_ || argb.Height < height_)
    throw gp::EImageListError(gp::kInvalidImageSize);
  const int parts = cut ? argb.Width / width_ : 1;
  const int first = Count();
  // The parts are built aside, so an exception while copying or normalizing leaves the list as it
  // was.
  std::vector<Entry> added;
  added.reserve(static_cast<size_t>(parts));
  for (int i = 0; i < parts; ++i)
    added.push_back(Entry{Normalize(argb.Copy(i * width_, 0, width_, height_)), {}});
  images_.insert(images_.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
  Changed();
  return first;
}

namespace {

// The picture with alpha 0 where the mask is white, 255 elsewhere.
PixelImage WithMask(const PixelImage& image, const PixelImage* mask) {
  PixelImage out = image;
  for (int y = 0; y < out.Height; ++y) {
    for (int x = 0; x < out.Width; ++x) {
      const bool transparent =
          mask && x < mask->Width && y < mask->Height && gp::RgbOf(mask->Pixel(x, y)) == 0xFFFFFFu;
      // The picture's own alpha is discarded. The colour stays even under transparent pixels;
      // Normalize blackens it where the list is masked.
      out.SetPixel(x, y, (transparent ? 0u : 0xFF000000u) | gp::RgbOf(out.Pixel(x, y)));
    }
  }
  return out;
}

}  // namespace

int ImageList::Add(const PixelImage& image, const PixelImage& mask) {
  return AppendParts(WithMask(image, &mask), true);
}

int ImageList::Add(const PixelImage& image) { return AppendParts(WithMask(image, nullptr), true); }

// The comparison uses the full colours, before Normalize reduces them, so a neighbouring colour
// that ends up equal to the key at a lower depth stays opaque.
int ImageList::AddMasked(const PixelImage& image, uint32_t rgb) {
  PixelImage argb = image;
  for (uint32_t& p : argb.Pixels)
    p = (gp::RgbOf(p) == (rgb & 0xFFFFFFu) ? 0u : 0xFF000000u) | gp::RgbOf(p);
  return AppendParts(argb, true);
}

int ImageList::AddWithAlpha(const PixelImage& image) { return AppendParts(image, true); }

int ImageList::AddIcon(const PixelImage& icon) {
  // This has to come before scaling: the scaled picture has the list's size, so the check in
  // AppendParts could no longer refuse a small icon.
  if (icon.Width < width_ || icon.Height < height_)
    throw gp::EImageListError(gp::kInvalidImageSize);
  return AppendParts(gp::ScaleImage(icon, width_, height_), false);
}

void ImageList::AddImages(const ImageList& other) {
  if (other.Count() == 0) return;
  if (other.width_ < width_ || other.height_ < height_)
    throw gp::EImageListError(gp::kInvalidImageSize);
  // Collecting the copies first also lets a list be added to itself, since images_ does not grow
  // while it is being walked. Larger images are cropped to their top left part, not scaled.
  std::vector<Entry> added;
  added.reserve(other.images_.size());
  for (const Entry& e : other.images_) added.push_back(Entry{Normalize(FirstPart(e.Colour)), {}});
  images_.insert(images_.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
  Changed();
}

int ImageList::AddImage(const ImageList& other, int index) {
  other.CheckIndex(index);
  // `other` may be this list: AppendParts copies the pixels before images_ grows, so the reference
  // is not used after a reallocation.
  return AppendParts(other.images_[static_cast<size_t>(index)].Colour, false);
}

void ImageList::Replace(int index, const PixelImage& image, const PixelImage& mask) {
  CheckIndex(index);
  // The new picture is complete before it is assigned, so one that is too small raises and the old
  // image stays.
  images_[static_cast<size_t>(index)].Colour = Normalize(FirstPart(WithMask(image, &mask)));
  Changed();
}

void ImageList::ReplaceWithAlpha(int index, const PixelImage& image) {
  CheckIndex(index);
  images_[static_cast<size_t>(index)].Colour = Normalize(FirstPart(image));
  Changed();
}

void ImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw gp::EImageListError(gp::kInvalidImageListIndex);
}

void ImageList::Delete(int index) {
  CheckIndex(index);
  images_.erase(images_.begin() + index);
  Changed();
}

void ImageList::Clear() {
  images_.clear();
  Changed();
}

std::vector<ImageList::Entry> ImageList::TakeImages(int first, int count) {
  if (count <= 0) return {};
  CheckIndex(first);
  // Checking both ends covers the range: first 2 and count 3 check 2 and 4. A count of 0 or less
  // has returned before either check.
  CheckIndex(first + count - 1);
  const auto begin = images_.begin() + first;
  std::vector<Entry> taken(std::make_move_iterator(begin), std::make_move_iterator(begin + count));
  // The entries were moved from, but their places remain until this closes the gap.
  images_.erase(begin, begin + count);
  Changed();
  return taken;
}

void ImageList::InsertImages(int index, std::vector<Entry> images) {
  if (images.empty()) return;
  // Count() itself is allowed and appends. The entries go in without Normalize, which is why they
  // must already suit this list.
  if (index != Count()) CheckIndex(index);
  images_.insert(images_.begin() + index, std::make_move_iterator(images.begin()),
                 std::make_move_iterator(images.end()));
  Changed();
}

void ImageList::SwapContents(ImageList& other) {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(flags_, other.flags_);
  images_.swap(other.images_);
  // Both lists are fully exchanged before either reports, so a listener that looks at the two sees
  // the finished state.
  Changed();
  other.Changed();
}

PixelImage ImageList::GetImage(int index) const {
  CheckIndex(index);
  return images_[static_cast<size_t>(index)].Colour;
}

std::vector<uint8_t> ImageList::GetTransparency(int index) const {
  CheckIndex(index);
  const PixelImage& colour = images_[static_cast<size_t>(index)].Colour;
  std::vector<uint8_t> out(colour.Pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = gp::AlphaOf(colour.Pixels[i]) < 255 ? 1 : 0;
  return out;
}

void ImageList::Draw(PixelImage& canvas, int x, int y, int index) const {
  CheckIndex(index);
  const PixelImage& colour = images_[static_cast<size_t>(index)].Colour;
  // Negative positions skip the part outside the canvas: with y = -3 drawing starts at image row
  // 3, on canvas row 0. An image wholly outside runs no steps.
  for (int row = std::max(0, -y); row < colour.Height && y + row < canvas.Height; ++row) {
    for (int col = std::max(0, -x); col < colour.Width && x + col < canvas.Width; ++col) {
      const uint32_t top = colour.Pixel(col, row);
      canvas.SetPixel(x + col, y + row, gp::BlendOver(top, canvas.Pixel(x + col, y + row)));
    }
  }
}

void ImageList::GetBitmap(int index, PixelImage& bitmap) const {
  CheckIndex(index);
  bitmap.Resize(width_, height_, 0xFFFFFFFFu);
  Draw(bitmap, 0, 0, index);
}

int ImageList::AddChangeListener(std::function<void(ImageList&)> listener) {
  // Ids only count up, so a removed listener's id is not handed out again.
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ImageList::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ImageList::RequireRoomFor(int64_t more) const {
  const int64_t count = Count() + std::max<int64_t>(more, 0);
  // The count is tested first, which keeps the 64-bit product small. 65530 images of 32 by 32 make
  // 67102720 pixels, just under the limit of 67108864.
  if (count <= kMaxCount && count * width_ * height_ <= kMaxPixels) return;
  throw gp::EImageListError("Too many images: the image strip would hold " +
                            gp::ImageCountText(count, width_, height_) + ", more than a package " +
                            "can store (" + std::to_string(kMaxCount) + " images, " +
                            std::to_string(kMaxPixels) + " pixels)");
}

void ImageList::BeginUpdate() { ++updateDepth_; }

void ImageList::EndUpdate() {
  // Only the outermost EndUpdate goes on, and only after a change; a call without a matching
  // BeginUpdate does nothing.
  if (updateDepth_ == 0 || --updateDepth_ > 0 || !changedDuringUpdate_) return;
  changedDuringUpdate_ = false;
  // The depth is 0 by now, so this reaches the listeners. It also takes another stamp, so one read
  // during the update no longer matches.
  Changed();
}

uint64_t ImageList::NextStamp() {
  static std::atomic<uint64_t> last{0};
  // One counter serves all lists and threads. Relaxed order is enough because only the uniqueness
  // of the number matters; the first stamp is 1.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ImageList::Changed() {
  // Taken even during an update and before any listener runs, so a listener already sees the new
  // stamp.
  stamp_ = NextStamp();
  if (updateDepth_ > 0) {
    changedDuringUpdate_ = true;
    return;
  }
  if (OnChange) OnChange(*this);
  // A listener may remove itself or others: walk a copy.
  const auto listeners = listeners_;
  for (const auto& entry : listeners)
    if (entry.second) entry.second(*this);
}

namespace gp {

std::string ImageCountText(int64_t count, int width, int height) {
  return std::to_string(count) + (count == 1 ? " image of " : " images of ") +
         std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

}  // namespace gp
