/*
 * Checks the strip of equally sized images that records refer to by index. The first tests feed
 * pictures of several kinds into a bare ImageList and look at how they are fitted, cut, refused
 * and made transparent. The next ones work through a document: removing an image renumbers the
 * records, the selector entry follows, and assigning an image marks the document as modified. The
 * last ones write images to BMP files and read them back. Masks are read as one value per pixel,
 * row by row, so pixel (x, y) of a 25-wide image is at y * 25 + x.
 */
#include "editing/strip_images.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editing/package_document.h"
#include "fake_window.h"
#include "image_package.h"
#include "platform/imagelist/bmp_codec.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

using namespace gp;
using gp::testing::RecordSpec;

namespace {

// Opaque ARGB colours with alpha in the top byte.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

PixelImage Solid(int w, int h, uint32_t argb) { return PixelImage(w, h, argb); }

// Gives a refusal back as its message, so that a test can compare the text and go on to check what
// the strip holds afterwards.
std::string AddError(ImageList& strip, const StripPicture& picture) {
  try {
    AddPictureToStrip(strip, picture);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "added";
}

// The mask is what lets the tests count transparent pixels with GetTransparency.
ImageList Strip25() { return ImageList(25, 25, ImageList::ilcColor32 | ImageList::ilcMask); }

// For a 25 by 25 strip, a 75-wide bitmap is exactly three images, while 60 is not a multiple of 25
// and a height of 30 or 26 is wrong. Icons follow another rule: 48x48 fits because an icon is
// scaled to one image, and 16x16 is too small for that.
TEST(StripAdd, OnlyPicturesOfTheStripsHeightAndWholeWidthsFitAsTheyAre) {
  struct Case {
    StripPictureKind kind;
    int w, h;
    bool fits;
  } cases[] = {
      {StripPictureKind::Bitmap, 25, 25, true},  {StripPictureKind::Bitmap, 75, 25, true},
      {StripPictureKind::Bitmap, 60, 25, false}, {StripPictureKind::Bitmap, 50, 30, false},
      {StripPictureKind::Gif, 24, 25, false},    {StripPictureKind::AlphaPicture, 25, 26, false},
      {StripPictureKind::Icon, 48, 48, true},    {StripPictureKind::Icon, 16, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(FitsStrip({c.kind, Solid(c.w, c.h, kRed), {}}, 25, 25), c.fits);
  }
}

TEST(StripAdd, PicturesTakeTheirKindsTransparencyAsAlpha) {
  PixelImage bitmap = Solid(4, 4, kRed);
  bitmap.SetPixel(0, 3, kBlue);  // the bottom-left colour, wherever it is
  bitmap.SetPixel(2, 0, kBlue);
  const PixelImage fromBitmap = StripPictureArgb({StripPictureKind::Bitmap, bitmap, {}});
  EXPECT_EQ(AlphaOf(fromBitmap.Pixel(2, 0)), 0u);
  EXPECT_EQ(fromBitmap.Pixel(1, 1), kRed);

  // The transparent colour comes without alpha and is matched on red, green and blue alone, so
  // 0x00FF0000 clears the opaque red pixels. The bottom-left blue stays, unlike in the bitmap case
  // above.
  const PixelImage fromGif = StripPictureArgb({StripPictureKind::Gif, bitmap, 0x00FF0000u});
  EXPECT_EQ(AlphaOf(fromGif.Pixel(1, 1)), 0u);
  EXPECT_EQ(fromGif.Pixel(0, 3), kBlue);
  EXPECT_EQ(StripPictureArgb({StripPictureKind::Gif, bitmap, std::nullopt}), bitmap);

  PixelImage alpha = Solid(4, 4, 0x80102030u);
  EXPECT_EQ(StripPictureArgb({StripPictureKind::AlphaPicture, alpha, {}}), alpha);
}

// The number of images is the width divided by 25, rounded down: 60 gives 2 with 10 columns left
// over, and 74 gives 2 with 24 left over. Rows below the 25th are dropped as well. A picture short
// by one pixel in either direction holds no whole image and is refused.
TEST(StripAdd, WideBitmapsAreCutAndSmallOnesRefused) {
  struct Case {
    int w, h;
    int images;  // -1: refused
  } cases[] = {{50, 25, 2}, {60, 30, 2}, {25, 25, 1}, {74, 25, 2}, {24, 25, -1}, {25, 24, -1}};
  for (const Case& c : cases) {
    ImageList strip = Strip25();
    PixelImage picture = Solid(c.w, c.h, kRed);
    // Red on the left and green on the right tell the two pieces of the 50-wide picture apart,
    // since the colours change exactly at the cut, column 25.
    for (int y = 0; y < c.h; ++y)
      for (int x = c.w / 2; x < c.w; ++x) picture.SetPixel(x, y, kGreen);
    // The bottom-left colour of a bitmap is the transparent one. Painting that row blue keeps red
    // and green opaque.
    for (int x = 0; x < c.w; ++x) picture.SetPixel(x, c.h - 1, kBlue);  // the transparent row
    if (c.images < 0) {
      EXPECT_EQ(AddError(strip, {StripPictureKind::Bitmap, picture, {}}), "Invalid image size")
          << c.w << "x" << c.h;
      // A refused picture must leave no partial images behind.
      EXPECT_EQ(strip.Count(), 0);
      continue;
    }
    EXPECT_EQ(AddPictureToStrip(strip, {StripPictureKind::Bitmap, picture, {}}), c.images);
    ASSERT_EQ(strip.Count(), c.images) << c.w << "x" << c.h;
    if (c.w == 50) {
      EXPECT_EQ(strip.GetImage(0).Pixel(3, 3), kRed) << "left half";
      EXPECT_EQ(strip.GetImage(1).Pixel(3, 3), kGreen) << "right half";
    }
    if (c.h == 30) {
      // Only the top 25 rows: the blue bottom row of the picture is not in the strip.
      EXPECT_EQ(strip.GetImage(0).Pixel(3, 24), kRed);
      // Row 24 is the last one in the strip. Had the picture been scaled down or taken from the
      // bottom, the transparent blue would show up here.
      EXPECT_EQ(strip.GetTransparency(0)[24 * 25 + 3], 0);
    }
  }
}

// The corner (0, 24) sets the colour, and the two other blue pixels match it. The final count of 3
// shows that no red pixel was masked along with them.
TEST(StripAdd, TheBottomLeftColourIsTransparentWhereverItIs) {
  ImageList strip = Strip25();
  PixelImage picture = Solid(25, 25, kRed);
  picture.SetPixel(0, 24, kBlue);
  picture.SetPixel(12, 3, kBlue);
  picture.SetPixel(24, 0, kBlue);
  AddPictureToStrip(strip, {StripPictureKind::Bitmap, picture, {}});
  const auto t = strip.GetTransparency(0);
  EXPECT_EQ(t[24 * 25 + 0], 1);
  EXPECT_EQ(t[3 * 25 + 12], 1);
  EXPECT_EQ(t[0 * 25 + 24], 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), 1), 3);
}

// A picture that would cut into more images than a package can store is refused before any of
// them goes in; one that fits exactly is taken.
TEST(StripAdd, APictureThatWouldOutgrowAPackageIsRefusedWhole) {
  // Images of one pixel reach the limit on their number long before the limit on pixels. With 30
  // in the strip, 65501 more would make 65531, one too many, while 65500 more make exactly 65530.
  ImageList strip(1, 1, ImageList::ilcColor16 | ImageList::ilcMask);
  AddPictureToStrip(strip, {StripPictureKind::Bitmap, Solid(30, 1, kRed), {}});
  try {
    AddPictureToStrip(strip, {StripPictureKind::Bitmap, Solid(65501, 1, kRed), {}});
    ADD_FAILURE() << "added";
  } catch (const EImageListError& e) {
    EXPECT_STREQ(e.what(),
                 "Too many images: the image strip would hold 65531 images of 1 by 1 pixels, "
                 "more than a package can store (65530 images, 67108864 pixels)");
  }
  // Still the 30 from before, so the check comes ahead of the first image added.
  EXPECT_EQ(strip.Count(), 30);
  EXPECT_EQ(AddPictureToStrip(strip, {StripPictureKind::Bitmap, Solid(65500, 1, kRed), {}}), 65500);
}

// Green fills two pixels, one of them at the bottom left. With no transparent colour nothing is
// masked, so a GIF does not fall back on its corner colour, and a colour that is absent from the
// frame masks nothing either.
TEST(StripAdd, GifFrameZeroTakesItsTransparentColourAsTheMask) {
  PixelImage frame = Solid(25, 25, kRed);
  frame.SetPixel(5, 5, kGreen);
  frame.SetPixel(0, 24, kGreen);
  struct Case {
    std::optional<uint32_t> transparent;
    int transparentPixels;
  } cases[] = {{0x00FF00u, 2}, {std::nullopt, 0}, {0x123456u, 0}};
  for (const Case& c : cases) {
    ImageList strip = Strip25();
    AddPictureToStrip(strip, {StripPictureKind::Gif, frame, c.transparent});
    const auto t = strip.GetTransparency(0);
    EXPECT_EQ(std::count(t.begin(), t.end(), 1), c.transparentPixels);
    if (c.transparentPixels) {
      EXPECT_EQ(t[5 * 25 + 5], 1);
    }
  }
}

TEST(StripAdd, AlphaPicturesKeepTheirTransparency) {
  PixelImage picture = Solid(25, 25, kRed);
  for (int x = 0; x < 25; ++x) picture.SetPixel(x, 0, 0x00FF0000u);  // clear top row
  picture.SetPixel(3, 3, 0x80FF0000u);                               // half
  // Masked strip: clear pixels are masked out, the rest shown.
  ImageList masked(25, 25, ImageList::ilcColor16 | ImageList::ilcMask);
  AddPictureToStrip(masked, {StripPictureKind::AlphaPicture, picture, {}});
  auto t = masked.GetTransparency(0);
  // The 25 masked pixels are the clear top row. A mask knows just shown or hidden, and the
  // half-transparent pixel at (3, 3) counts as shown.
  EXPECT_EQ(std::count(t.begin(), t.end(), 1), 25);
  EXPECT_EQ(t[3 * 25 + 3], 0);
  // A 32-bit strip without a mask keeps the alpha itself.
  ImageList alpha(25, 25, ImageList::ilcColor32);
  AddPictureToStrip(alpha, {StripPictureKind::AlphaPicture, picture, {}});
  EXPECT_EQ(AlphaOf(alpha.GetImage(0).Pixel(3, 0)), 0u);
  // Without a mask the strip has to return 0x80 unchanged, neither rounded to clear nor to opaque.
  EXPECT_EQ(AlphaOf(alpha.GetImage(0).Pixel(3, 3)), 0x80u);
  EXPECT_EQ(AlphaOf(alpha.GetImage(0).Pixel(3, 4)), 255u);
}

// A larger icon shrinks into a single image and one of the strip's own size goes in as it is. A
// smaller one is refused and adds nothing, hence the final count of 2.
TEST(StripAdd, IconsAreScaledToOneImage) {
  ImageList strip = Strip25();
  EXPECT_EQ(AddPictureToStrip(strip, {StripPictureKind::Icon, Solid(48, 48, kBlue), {}}), 1);
  EXPECT_EQ(AddPictureToStrip(strip, {StripPictureKind::Icon, Solid(25, 25, kBlue), {}}), 1);
  EXPECT_EQ(AddError(strip, {StripPictureKind::Icon, Solid(16, 16, kBlue), {}}),
            "Invalid image size");
  EXPECT_EQ(strip.Count(), 2);
}

// The expected flags combine the colour depth, 0x20 for 32 bits or 0x10 for 16, with 1 for the
// mask.
TEST(StripRecreate, ThirtyTwoBitOrSixteenBitWithAMaskAndEmpty) {
  struct Case {
    bool rgba32;
    uint16_t flags;
  } cases[] = {{true, 0x21}, {false, 0x11}};
  for (const Case& c : cases) {
    gp::testing::DocumentFixture f;
    // A 32-wide picture in a strip of 16 by 25 images gives two. They are there so that recreating
    // the strip has something to drop while the image size stays.
    f.doc.AddStripPictures({{StripPictureKind::AlphaPicture, Solid(32, 25, kRed), {}}},
                           PictureFit::Scale, PackageDocument::StripSize{16, 25});
    ASSERT_EQ(f.doc.Strip().Count(), 2);
    f.doc.RecreateStrip(c.rgba32);
    EXPECT_EQ(f.doc.Strip().Flags(), c.flags);
    EXPECT_EQ(f.doc.Strip().Count(), 0);
    EXPECT_EQ(f.doc.Strip().Width(), 16);
    EXPECT_EQ(f.doc.Strip().Height(), 25);
  }
}

// The removed index becomes -1, higher ones move down by one and lower ones stay: with image 2
// gone, 3 becomes 2 and 1 remains 1. An unassigned -1 is kept as it is.
TEST(StripRemove, RecordsAreRenumbered) {
  struct Case {
    int index, removed, expected;
  } cases[] = {{1, 2, 1}, {2, 2, -1}, {3, 2, 2}, {-1, 2, -1}, {0, 0, -1}, {4, 0, 3}, {7, 2, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(RenumberedImageIndex(c.index, c.removed), c.expected)
        << c.index << " - " << c.removed;
}

TEST(StripRemove, RemovingImageTwoOfFiveRewritesEveryRecord) {
  gp::testing::DocumentFixture f;
  f.doc.LoadPackage(gp::testing::WriteImagePackage(
      "remove.xgp", {{"a", 1, {}}, {"b", 2, {}}, {"c", 3, {}}, {"d", std::nullopt, {}}}));
  // Five images with indices 0 to 4. Blue is the one removed, and the red at 3 should then be
  // found at 2.
  for (uint32_t c : {kRed, kGreen, kBlue, kRed, kGreen})
    f.doc.AddStripPicture({StripPictureKind::AlphaPicture, Solid(25, 25, c), {}});
  struct Changes : DocumentListener {
    const PackageDocument& doc;
    int count = 0;
    explicit Changes(const PackageDocument& d) : doc(d) {}
    void StripChanged() override {
      ++count;
      // Listeners hear of the strip's change before drawing of the list is suppressed for
      // rewriting the records, so they must not count on finding the new indices in them yet.
      EXPECT_FALSE(doc.ListDrawSuppressed()) << "the strip's change event runs before the rows";
    }
  } changes(f.doc);
  f.doc.AddListener(changes);
  // Neither the load nor the added pictures may have set the flag, so that it shows the effect of
  // the removal.
  ASSERT_FALSE(f.doc.Modified());

  EXPECT_EQ(RemoveStripImage(f.doc, 2), (std::vector<int>{1, -1, 2, -1}));
  EXPECT_EQ(f.doc.Strip().Count(), 4);
  EXPECT_EQ(changes.count, 1);
  // The listener is declared after the fixture and so is destroyed before it; it is detached while
  // both still exist.
  f.doc.RemoveListener(changes);
  std::vector<std::string> stored;
  // Reads the attributes back from the records, since the returned list alone would not prove that
  // they were rewritten. The record that had no attribute now stores -1.
  for (const auto& row : f.doc.Rows())
    stored.push_back(ReadAttribute(*row.Record, kImageIndexAttribute, SettingValue()).Text());
  EXPECT_EQ(stored, (std::vector<std::string>{"1", "-1", "2", "-1"}));
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_FALSE(f.doc.ListDrawSuppressed());
  EXPECT_EQ(f.doc.Strip().GetImage(2).Pixel(0, 0), kRed) << "later images moved down";
}

// A removal is recognised by the selector still having one entry more than the strip, 5 against 4.
// The image selected in the view is then taken as the one that went, and the entry is adjusted by
// comparing the two.
TEST(StripSelector, FollowsARemoval) {
  struct Case {
    int entry, viewSelected, selectorCount, stripCount, expected;
  } cases[] = {
      {3, 1, 5, 4, 2},    // a lower image went: same image, new index
      {3, 3, 5, 4, -1},   // the shown image went
      {3, 4, 5, 4, 3},    // a higher one went
      {3, 1, 4, 4, 3},    // no removal (an add, a read): unchanged
      {3, -1, 5, 4, 3},   // no single selected image in the view
      {-1, 0, 5, 4, -1},  // nothing selected stays so
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdjustedSelectorEntry(c.entry, c.viewSelected, c.selectorCount, c.stripCount),
              c.expected)
        << c.entry << "," << c.viewSelected;
}

TEST(StripSelector, ChoosingTheRecordsOwnImageChangesNothing) {
  gp::testing::DocumentFixture f;
  f.doc.LoadPackage(gp::testing::WriteImagePackage("assign.xgp", {{"a", 1, {}}, {"b", {}, {}}}));
  // The selector offers both strip images, so that showing a record keeps its index.
  f.view.selectorCount = 2;
  f.Click(0);
  EXPECT_FALSE(AssignRecordImage(f.doc, 1));
  EXPECT_FALSE(f.doc.Modified());
  {
    // While the guard lives, a choice is ignored. It ends with this block, so the same call below
    // succeeds, which shows that the guard and not the index was the reason.
    auto guard = f.doc.SuppressChanges();
    EXPECT_FALSE(AssignRecordImage(f.doc, 0));
  }
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_TRUE(AssignRecordImage(f.doc, 0));
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[0].Record), 0);
  // A record without the attribute gets it even for image 0... and -1 is not a choice.
  f.Click(1);
  EXPECT_FALSE(AssignRecordImage(f.doc, -1));
  EXPECT_TRUE(AssignRecordImage(f.doc, 0));
}

// Three digits are a minimum, so 1000 keeps all four. A folder that already ends in the separator,
// like a drive root, does not get a second one.
TEST(StripSave, FileNamesArePaddedToThreeDigits) {
  struct Case {
    int n;
    char separator;
    const char* folder;
    const char* expected;
  } cases[] = {{0, '/', "/x", "/x/000.bmp"},
               {9, '/', "/x", "/x/009.bmp"},
               {11, '/', "/x", "/x/011.bmp"},
               {99, '/', "/x", "/x/099.bmp"},
               {100, '/', "/x", "/x/100.bmp"},
               {1000, '/', "/x", "/x/1000.bmp"},
               {7, '\\', "C:\\img", "C:\\img\\007.bmp"},
               {7, '\\', "C:\\", "C:\\007.bmp"}};
  for (const Case& c : cases)
    EXPECT_EQ(SaveAllImageFileName(c.folder, c.n, c.separator), c.expected);
}

TEST(StripSave, TwelveImagesGiveTwelveFilesWithTransparentPartsInMagenta) {
  // The folder is emptied first, so files left by an earlier run cannot satisfy the checks.
  const std::string dir = gp::testing::ScratchDir("save-all");
  ImageList strip = Strip25();
  for (int i = 0; i < 12; ++i) {
    // The red part, 10 * i, differs for each image, so a file written under the wrong number would
    // be noticed.
    PixelImage picture = Solid(25, 25, MakeArgb(255, 10 * i, 100, 50));
    // Blue at the bottom left makes both blue pixels transparent; in the files they must appear as
    // 0xFE01FE.
    picture.SetPixel(0, 24, kBlue);
    picture.SetPixel(10, 10, kBlue);
    AddPictureToStrip(strip, {StripPictureKind::Bitmap, picture, {}});
  }
  const auto names = SaveAllImages(strip, dir, '/');
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), dir + "/000.bmp");
  EXPECT_EQ(names.back(), dir + "/011.bmp");
  for (int i = 0; i < 12; ++i) {
    const BmpImage bmp = ReadBmp(gp::testing::ReadBytes(SaveAllImageFileName(dir, i, '/')));
    EXPECT_EQ(bmp.BitsPerPixel, 32);
    ASSERT_EQ(bmp.Image.Width, 25);
    EXPECT_EQ(RgbOf(bmp.Image.Pixel(0, 24)), 0xFE01FEu);
    EXPECT_EQ(RgbOf(bmp.Image.Pixel(10, 10)), 0xFE01FEu);
    EXPECT_EQ(RgbOf(bmp.Image.Pixel(5, 5)), RgbOf(MakeArgb(255, 10 * i, 100, 50)));
  }
  // A strip without images gives an empty list of names.
  EXPECT_TRUE(SaveAllImages(ImageList(25, 25, ImageList::ilcMask), dir + "/none", '/').empty());

  // Saving one image: the same picture in a 24-bit file.
  WriteImageFile(dir + "/one.bmp", StripImageBitmap(strip, 3), 24);
  const BmpImage one = ReadBmp(gp::testing::ReadBytes(dir + "/one.bmp"));
  EXPECT_EQ(one.BitsPerPixel, 24);
  EXPECT_EQ(RgbOf(one.Image.Pixel(10, 10)), 0xFE01FEu);
  // Image 3 was made with a red part of 10 * 3 = 30, which confirms that the requested image was
  // saved.
  EXPECT_EQ(RgbOf(one.Image.Pixel(1, 1)), RgbOf(MakeArgb(255, 30, 100, 50)));
}

}  // namespace
