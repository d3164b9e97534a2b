/*
 * Exercises ImageList, which cuts pictures into images of one size and keeps them at a colour
 * depth, with or without transparency. The tests build small lists, feed them pixels chosen so
 * that one rule shows, and read the outcome back as images, masks, bitmaps or written streams.
 * Numbered supplies recognisable pictures and ExpectError checks the exact text of a refusal.
 * Further tests count change notices, compare change stamps and pass a drawn image through the BMP
 * codec.
 */
#include "platform/imagelist/image_list.h"

#include <gtest/gtest.h>

namespace {

using gp::PixelImage;

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kMagenta = 0xFFFF00FFu;

// Every pixel different, so that a wrong cell or offset shows.
PixelImage Numbered(int w, int h, uint32_t seed = 0) {
  // Red grows by 8 per column and green by 8 per row, while seed shifts red and sets blue. Values
  // wrap at 256, so seed 20 adds 20 to red and gives blue 320 & 255 = 64. In a 75-pixel picture
  // the cells at x = 0, 25 and 50 start with red 0, 200 and 144.
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y, gp::MakeArgb(255, (x * 8 + seed) & 255, (y * 8) & 255, (seed * 16) & 255));
  return img;
}

// Passes only if f throws EImageListError with exactly this text. A normal return is a failure,
// and an exception of another type is not caught here.
template <typename F>
void ExpectError(F&& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no error, expected \"" << text << "\"";
  } catch (const gp::EImageListError& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

struct CutCase {
  int W, H;
  int Images;  // -1: refused
};

class AddCut : public testing::TestWithParam<CutCase> {};

TEST_P(AddCut, CutsWholeListWidthsFromTheLeftAndIgnoresExtraHeight) {
  const CutCase c = GetParam();
  const PixelImage picture = Numbered(c.W, c.H);
  for (int way = 0; way < 3; ++way) {
    ImageList list(25, 25, ImageList::ilcColor24 | ImageList::ilcMask);
    // None of the three ways makes a pixel transparent, so the images compare equal to plain
    // copies: the mask is all black, no channel of 0x123456 is a multiple of 8 as those of the
    // picture are, and the picture's alpha is 255 throughout.
    auto add = [&] {
      if (way == 0) return list.Add(picture, PixelImage(c.W, c.H, kBlack));
      if (way == 1) return list.AddMasked(picture, 0x123456);
      return list.AddWithAlpha(picture);
    };
    if (c.Images < 0) {
      ExpectError(add, "Invalid image size");
      EXPECT_EQ(list.Count(), 0);
      continue;
    }
    EXPECT_EQ(add(), 0);
    ASSERT_EQ(list.Count(), c.Images) << "way " << way;
    for (int i = 0; i < c.Images; ++i)
      EXPECT_EQ(list.GetImage(i), picture.Copy(i * 25, 0, 25, 25)) << i;
  }
}

// 60 x 30 gives 60 / 25 = 2 images and drops the last 10 columns and 5 rows; 74 still gives 2, and
// 75 gives 3. The refused sizes are one pixel short, wide enough but too low, or empty.
INSTANTIATE_TEST_SUITE_P(Imagelist, AddCut,
                         testing::Values(CutCase{25, 25, 1}, CutCase{50, 25, 2}, CutCase{60, 30, 2},
                                         CutCase{74, 25, 2}, CutCase{75, 26, 3},
                                         CutCase{24, 25, -1}, CutCase{25, 24, -1},
                                         CutCase{100, 10, -1}, CutCase{0, 0, -1}));

// Only exact white in the mask means transparent: 0xFFFEFFFF, one step off in red, stays opaque.
// GetTransparency reports 1 for transparent, and GetBitmap leaves the magenta background in that
// place.
TEST(ImageList, AddTakesWhiteMaskPixelsAsTransparentAndOthersAsOpaque) {
  ImageList list(3, 1, ImageList::ilcColor24 | ImageList::ilcMask);
  PixelImage picture(3, 1);
  picture.Pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u};
  PixelImage mask(3, 1);
  mask.Pixels = {kWhite, 0xFFFEFFFFu, kBlack};
  list.Add(picture, mask);
  EXPECT_EQ(list.GetTransparency(0), (std::vector<uint8_t>{1, 0, 0}));
  PixelImage bitmap(3, 1, kMagenta);
  list.GetBitmap(0, bitmap);
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint32_t>{kMagenta, 0xFF405060u, 0xFF708090u}));
}

TEST(ImageList, AddMaskedMakesEveryPixelOfThatColourTransparent) {
  ImageList list(4, 2, ImageList::ilcColor32 | ImageList::ilcMask);
  PixelImage picture(4, 2, 0xFF00FF00u);
  picture.SetPixel(0, 1, 0xFFFF00FFu);
  picture.SetPixel(3, 0, 0x80FF00FFu);  // alpha does not matter, only the colour
  picture.SetPixel(2, 0, 0xFFFF00FEu);  // one step off is not the colour
  list.AddMasked(picture, 0xFF00FF);
  // One byte per pixel, row by row: (3, 0) is entry 3 and (0, 1) is entry 1 * 4 + 0 = 4.
  EXPECT_EQ(list.GetTransparency(0), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0}));
}

// A 32-bit list keeps the alpha values with or without a mask. At the other depths a mask knows
// only on and off, with 0x40 falling to transparent and 0x80 to opaque; without a mask each pixel
// comes back opaque.
TEST(ImageList, AddWithAlphaKeepsAlphaIn32BitListsAndThresholdsItElsewhere) {
  PixelImage picture(4, 1);
  picture.Pixels = {0x00112233u, 0x40112233u, 0x80112233u, 0xFF112233u};
  struct Case {
    uint16_t Flags;
    std::vector<uint32_t> Alpha;
  } cases[] = {
      {ImageList::ilcColor32, {0, 0x40, 0x80, 0xFF}},
      {ImageList::ilcColor32 | ImageList::ilcMask, {0, 0x40, 0x80, 0xFF}},
      {ImageList::ilcColor24 | ImageList::ilcMask, {0, 0, 0xFF, 0xFF}},
      {ImageList::ilcColorDDB | ImageList::ilcMask, {0, 0, 0xFF, 0xFF}},
      {ImageList::ilcColor24, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    ImageList list(4, 1, c.Flags);
    list.AddWithAlpha(picture);
    const PixelImage image = list.GetImage(0);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(gp::AlphaOf(image.Pixel(x, 0)), c.Alpha[x]) << "flags " << c.Flags << " x " << x;
  }
}

// At 16 bits each channel keeps its top five bits and fills the low three with a copy of its
// highest three: 0x87 is 10000 111 and becomes 10000 100 = 0x84, and 0x65 becomes 01100 011 =
// 0x63. The 32-bit, 24-bit and DDB lists return the colour unchanged.
TEST(ImageList, ColoursAreReducedToTheListDepth) {
  PixelImage picture(1, 1, 0xFF87654Bu);
  struct Case {
    uint16_t Flags;
    uint32_t Stored;
  } cases[] = {
      {ImageList::ilcColor32, 0xFF87654Bu},  {ImageList::ilcColor24, 0xFF87654Bu},
      {ImageList::ilcColorDDB, 0xFF87654Bu}, {ImageList::ilcColor16, 0xFF84634Au},
      {ImageList::ilcColor4, 0xFF808080u},   {ImageList::ilcColor8, 0xFF806040u},
  };
  for (const Case& c : cases) {
    ImageList list(1, 1, c.Flags);
    list.Add(picture);
    EXPECT_EQ(list.GetImage(0).Pixel(0, 0), c.Stored) << "flags " << c.Flags;
  }
}

// The icon is transparent from column 16 on, so after halving the border lies at column 8. Columns
// 3 and 12 are well clear of it, where smoothing at the border does not reach. An icon smaller
// than the list size is refused, not enlarged.
TEST(ImageList, AddIconScalesToTheListSizeAndKeepsAlpha) {
  ImageList list(16, 16, ImageList::ilcColor32);
  PixelImage icon(32, 32, 0xFF0000FFu);
  for (int y = 0; y < 32; ++y)
    for (int x = 16; x < 32; ++x) icon.SetPixel(x, y, 0x00000000u);
  EXPECT_EQ(list.AddIcon(icon), 0);
  ASSERT_EQ(list.Count(), 1);
  const PixelImage image = list.GetImage(0);
  EXPECT_EQ(image.Pixel(3, 3), 0xFF0000FFu);
  EXPECT_EQ(gp::AlphaOf(image.Pixel(12, 3)), 0u);
  ExpectError([&] { list.AddIcon(PixelImage(8, 8)); }, "Invalid image size");
}

TEST(ImageList, DeleteMovesLaterImagesDownAndChecksTheIndex) {
  ImageList list(2, 2, ImageList::ilcColor24 | ImageList::ilcMask);
  for (uint32_t i = 0; i < 5; ++i) list.Add(Numbered(2, 2, i * 10));
  list.Delete(2);
  ASSERT_EQ(list.Count(), 4);
  const uint32_t seeds[] = {0, 10, 30, 40};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetImage(i), Numbered(2, 2, seeds[i])) << i;
  for (int bad : {4, 5, -1, 1000}) {
    ExpectError([&] { list.Delete(bad); }, "Invalid ImageList Index");
    ExpectError([&] { list.GetImage(bad); }, "Invalid ImageList Index");
    PixelImage bitmap;
    ExpectError([&] { list.GetBitmap(bad, bitmap); }, "Invalid ImageList Index");
    ImageList other(2, 2, ImageList::ilcColor24);
    ExpectError([&] { other.AddImage(list, bad); }, "Invalid ImageList Index");
  }
  EXPECT_EQ(list.Count(), 4);
}

// What Undo relies on: images taken out and put back, or a whole list swapped out and in, give
// the very stream the list wrote before.
TEST(ImageList, TakenImagesPutBackGiveTheSameStream) {
  ImageList list(2, 2, ImageList::ilcColor32 | ImageList::ilcMask);
  for (uint32_t i = 0; i < 5; ++i) list.AddWithAlpha(Numbered(2, 2, 0x40000000u + i * 10));
  const std::string stream = list.WriteData();
  int changes = 0;
  // Set after the five adds, so only the takes and inserts below count, two of each and 4 in all;
  // WriteData must not add to them.
  list.OnChange = [&](ImageList&) { ++changes; };

  std::vector<ImageList::Entry> taken = list.TakeImages(1, 3);
  ASSERT_EQ(taken.size(), 3u);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetImage(1), Numbered(2, 2, 0x40000000u + 40));
  list.InsertImages(1, std::move(taken));
  EXPECT_EQ(list.WriteData(), stream);
  std::vector<ImageList::Entry> last = list.TakeImages(4, 1);
  list.InsertImages(list.Count(), std::move(last));
  EXPECT_EQ(list.WriteData(), stream);
  EXPECT_EQ(changes, 4);

  // In {4, 2} the start is valid but the range runs past the five images. The captures are written
  // first = first because a C++17 lambda cannot capture a structured binding by name.
  for (auto [first, count] : {std::pair{4, 2}, {-1, 1}, {5, 1}})
    ExpectError([&, first = first, count = count] { list.TakeImages(first, count); },
                "Invalid ImageList Index");
  // The argument is evaluated first, so InsertImages meets a list of 4 images, where 4 is the
  // place for appending and 6 lies beyond it.
  ExpectError([&] { list.InsertImages(6, list.TakeImages(0, 1)); }, "Invalid ImageList Index");
}

TEST(ImageList, SwapContentsExchangesImagesSizeAndFlagsButNotListeners) {
  ImageList list(2, 2, ImageList::ilcColor32 | ImageList::ilcMask);
  list.AddWithAlpha(Numbered(2, 2, 7));
  const std::string stream = list.WriteData();
  ImageList other(4, 3, ImageList::ilcColor16 | ImageList::ilcMask);
  int listChanges = 0, otherChanges = 0;
  list.OnChange = [&](ImageList&) { ++listChanges; };
  other.AddChangeListener([&](ImageList&) { ++otherChanges; });

  list.SwapContents(other);
  EXPECT_EQ(list.Width(), 4);
  EXPECT_EQ(list.Height(), 3);
  EXPECT_EQ(list.Flags(), ImageList::ilcColor16 | ImageList::ilcMask);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(other.WriteData(), stream);
  list.SwapContents(other);
  EXPECT_EQ(list.WriteData(), stream);
  EXPECT_EQ(listChanges, 2);
  EXPECT_EQ(otherChanges, 2);
}

TEST(ImageList, SizeChangeEmptiesTheListAndKeepsItsFlags) {
  ImageList list(4, 4, ImageList::ilcColor32 | ImageList::ilcMask);
  list.Add(Numbered(8, 4));
  list.SetWidth(4);
  EXPECT_EQ(list.Count(), 2);  // the same value changes nothing
  list.SetWidth(5);
  EXPECT_EQ(list.Count(), 0);
  list.Add(Numbered(5, 4));
  list.SetHeight(6);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 5);
  EXPECT_EQ(list.Height(), 6);
  EXPECT_EQ(list.Flags(), ImageList::ilcColor32 | ImageList::ilcMask);
  list.Add(Numbered(5, 6));
  list.Recreate(25, 25, ImageList::ilcColor16 | ImageList::ilcMask);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 25);
  EXPECT_EQ(list.Flags(), 0x11);
}

TEST(ImageList, OnChangeFiresAfterEveryChange) {
  ImageList list(2, 2, ImageList::ilcColor24 | ImageList::ilcMask);
  ImageList source(2, 2, ImageList::ilcColor24 | ImageList::ilcMask);
  source.Add(Numbered(4, 2));
  int calls = 0, listenerCalls = 0, countSeen = -1;
  list.OnChange = [&](ImageList& changed) {
    ++calls;
    countSeen = changed.Count();
  };
  const int id = list.AddChangeListener([&](ImageList&) { ++listenerCalls; });
  const std::string stream = source.WriteData();
  // The steps share one list, so their order matters: Replace and Delete need images added before
  // them, and Recreate brings back 2 x 2 after the size changes. Add cuts two images here but must
  // still report once.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"Add", [&] { list.Add(Numbered(4, 2)); }},
      {"AddMasked", [&] { list.AddMasked(Numbered(2, 2), 0); }},
      {"AddWithAlpha", [&] { list.AddWithAlpha(Numbered(2, 2)); }},
      {"AddIcon", [&] { list.AddIcon(Numbered(2, 2)); }},
      {"AddImages", [&] { list.AddImages(source); }},
      {"AddImage", [&] { list.AddImage(source, 1); }},
      {"Replace", [&] { list.Replace(0, Numbered(2, 2, 5), PixelImage()); }},
      {"Delete", [&] { list.Delete(0); }},
      {"Clear", [&] { list.Clear(); }},
      {"SetWidth", [&] { list.SetWidth(3); }},
      {"SetHeight", [&] { list.SetHeight(3); }},
      {"Recreate", [&] { list.Recreate(2, 2, 0x21); }},
      {"ReadData", [&] { list.ReadData(stream); }},
  };
  for (const auto& [name, step] : steps) {
    const int before = calls;
    step();
    EXPECT_EQ(calls, before + 1) << name;
    EXPECT_EQ(countSeen, list.Count()) << name << ": the handler sees the changed list";
  }
  EXPECT_EQ(listenerCalls, calls);
  // The removed listener misses the Clear that OnChange still hears, hence one call fewer.
  list.RemoveChangeListener(id);
  list.Clear();
  EXPECT_EQ(listenerCalls, calls - 1);
  // Failed operations change nothing and say nothing.
  const int before = calls;
  EXPECT_THROW(list.Add(PixelImage(1, 1)), gp::EImageListError);
  EXPECT_THROW(list.Delete(99), gp::EImageListError);
  EXPECT_THROW(list.ReadData("junk"), gp::EImageListError);
  EXPECT_EQ(calls, before);
}

TEST(ImageList, AddImagesCopiesIntoTheTargetsDepthAndTransparency) {
  ImageList source(2, 1, ImageList::ilcColor32);
  PixelImage picture(2, 1);
  picture.Pixels = {0x30FF8001u, 0xFF0A0B0Cu};
  source.AddWithAlpha(picture);
  source.AddWithAlpha(picture);
  ImageList target(2, 1, ImageList::ilcColor16 | ImageList::ilcMask);
  target.AddImages(source);
  ASSERT_EQ(target.Count(), 2);
  // Alpha 0x30 falls to transparent in the masked 16-bit target, and the pixel comes back as zero,
  // colour included. 0x0A, 0x0B and 0x0C share the top five bits 00001 and widen to 0x08.
  EXPECT_EQ(target.GetImage(1).Pixels, (std::vector<uint32_t>{0x00000000u, 0xFF080808u}));
  ImageList smaller(1, 1, ImageList::ilcColor24);
  smaller.AddImages(source);  // a larger source gives its top-left part
  EXPECT_EQ(smaller.GetImage(0).Pixel(0, 0), 0xFFFF8001u);
  ImageList larger(3, 1, ImageList::ilcColor24);
  ExpectError([&] { larger.AddImages(source); }, "Invalid image size");
}

// GetBitmap grows 1 x 1 to 2 x 2, keeps the old pixel and makes the new ones white before it
// draws. Alpha 0x80 = 128 leaves 255 * 127 / 255 = 127 = 0x7F of the white in green and blue,
// while red stays 255.
TEST(ImageList, GetBitmapSizesTheBitmapAndDrawsOverItsPixels) {
  ImageList list(2, 2, ImageList::ilcColor32);
  PixelImage picture(2, 2);
  picture.Pixels = {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x00FFFFFFu};
  list.AddWithAlpha(picture);
  PixelImage bitmap(1, 1, 0xFF0000FFu);  // the old pixel stays under the transparent corner
  list.GetBitmap(0, bitmap);
  ASSERT_EQ(bitmap.Width, 2);
  ASSERT_EQ(bitmap.Height, 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0xFFFF7F7Fu);  // half red over the new white
  EXPECT_EQ(bitmap.Pixel(0, 1), 0xFF00FF00u);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0xFFFFFFFFu);
}

TEST(ImageList, CopyTakesImagesButNotListeners) {
  ImageList list(2, 2, 0x21);
  int calls = 0;
  list.OnChange = [&](ImageList&) { ++calls; };
  list.Add(Numbered(2, 2));
  ImageList copy(list);
  copy.Clear();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace

#include "platform/imagelist/bmp_codec.h"

namespace {

TEST(ImageList, SavedBitmapShowsTheBackgroundColourWhereTheImageIsTransparent) {
  // What the image-saving commands do: draw over RGB 254, 1, 254 and write a plain bitmap file.
  for (uint16_t flags : {uint16_t{0x11}, uint16_t{0x21}}) {
    ImageList list(25, 25, flags);
    PixelImage picture = Numbered(25, 25);
    // Numbered never yields this colour, so just these two pixels turn transparent. One lies in
    // the bottom row and the other in row 3, so rows read back upside down would show.
    picture.SetPixel(0, 24, 0xFF123456u);
    picture.SetPixel(7, 3, 0xFF123456u);
    list.AddMasked(picture, 0x123456);
    PixelImage bitmap(25, 25, 0xFFFE01FEu);
    list.GetBitmap(0, bitmap);
    const gp::PixelImage saved = gp::ReadBmp(gp::WriteBmpFile(bitmap)).Image;
    EXPECT_EQ(saved.Pixel(0, 24), 0xFFFE01FEu);
    EXPECT_EQ(saved.Pixel(7, 3), 0xFFFE01FEu);
    // Compared with the list's image, not with the picture, because the 16-bit list has already
    // reduced the colour.
    EXPECT_EQ(saved.Pixel(1, 24), list.GetImage(0).Pixel(1, 24));
  }
}

}  // namespace

namespace {

// The stamp says "unchanged since": reading a list leaves it, any change and any other list
// (a copy included) shows another one.
TEST(ImageList, TheChangeStampMovesWithEveryChangeAndNoTwoListsShareOne) {
  ImageList list(8, 8, ImageList::ilcColor24 | ImageList::ilcMask);
  list.Add(Numbered(16, 8));
  const uint64_t before = list.ChangeStamp();
  (void)list.WriteData();
  (void)list.GetImage(1);
  PixelImage bitmap;
  list.GetBitmap(0, bitmap);
  EXPECT_EQ(list.ChangeStamp(), before);

  const ImageList copy(list);
  ImageList other;
  EXPECT_NE(copy.ChangeStamp(), list.ChangeStamp());
  EXPECT_NE(other.ChangeStamp(), list.ChangeStamp());

  // Putting an image back is a change of its own, so the stamp must move again although the list
  // then holds the same images as before the take.
  std::vector<ImageList::Entry> taken = list.TakeImages(0, 1);
  const uint64_t afterTake = list.ChangeStamp();
  EXPECT_NE(afterTake, before);
  list.InsertImages(0, std::move(taken));
  EXPECT_NE(list.ChangeStamp(), afterTake);
  const uint64_t beforeSwap = list.ChangeStamp(), otherBeforeSwap = other.ChangeStamp();
  list.SwapContents(other);
  EXPECT_NE(list.ChangeStamp(), beforeSwap);
  EXPECT_NE(other.ChangeStamp(), otherBeforeSwap);
}

}  // namespace
