/*
 * Checks how GIF images kept in package records are accepted by size, turned into thumbnails,
 * stored and cleared. Most document tests write a small package, load it into the fixture's
 * document and rebuild the thumbnails through a fake decoder. They then click a row and store or
 * clear its image, because those calls take no row and act on the selected one. What they compare
 * is the record's GIF bytes, its thumbnail and the column size shared by all rows, read through
 * AnimWidth and AnimHeight.
 */
#include "editing/anim_images.h"

#include <gtest/gtest.h>

#include "editing/package_document.h"
#include "fake_window.h"
#include "image_package.h"
#include "storage/package_format.h"
#include "storage/xml_tree.h"

using namespace gp;

namespace {

// Stands in for the GIF decoder: "GIF:WxH" decodes to a W x H frame, anything else fails.
class FakeDecoder : public AnimImageDecoder {
 public:
  // Mutable because the decoding method is const. It is raised before the text is parsed, so
  // failed decodes count too.
  mutable int calls = 0;
  PixelImage FirstFrameBitmap(std::string_view gif) const override {
    ++calls;
    int w = 0, h = 0;
    // sscanf returns the number of values it filled in: "GIF:32x30" gives 2, while "not a gif"
    // fails at the first letter and gives 0, which ends in the exception.
    if (std::sscanf(std::string(gif).c_str(), "GIF:%dx%d", &w, &h) != 2)
      throw std::runtime_error("GIF encoded data is corrupt");
    PixelImage frame(w, h, 0xFF00FF00u);
    // One pixel in another colour keeps the frame from consisting wholly of its bottom-left
    // colour, which thumbnails leave out.
    frame.SetPixel(w / 2, h / 2, 0xFFFF0000u);
    return frame;
  }
};

std::string Gif(int w, int h) { return "GIF:" + std::to_string(w) + "x" + std::to_string(h); }

// Both limits are inclusive: 8x8 and 64x64 pass. One pixel beyond them on a single side is enough
// to refuse, as in 65x20, 20x7 and 8x65.
TEST(AnimImages, SizeRule) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{64, 8, true},  {8, 8, true},  {64, 64, true}, {32, 32, true}, {65, 20, false},
               {20, 7, false}, {7, 7, false}, {8, 65, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(GifSizeAcceptable(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

// A width of 0 means that no record has an animated image, so the label names just the static
// column and the hint is empty.
TEST(AnimImages, Texts) {
  EXPECT_STREQ(ListLabelText(0), "Static Image");
  EXPECT_STREQ(ListLabelText(32), "Anim. Img.   Static Img.");
  EXPECT_EQ(AnimatorHint(32, 32), "32x32");
  EXPECT_EQ(AnimatorHint(64, 8), "64x8");
  EXPECT_EQ(AnimatorHint(0, 0), "");
}

// The bottom-left pixel of this 4 by 3 frame is (0, 2), which is blue. Blue therefore turns clear
// everywhere, even in the opposite corner (3, 0), and the red pixel stays opaque.
TEST(AnimImages, ThumbnailLeavesOutTheBottomLeftColour) {
  PixelImage frame(4, 3, 0xFF0000FFu);
  frame.SetPixel(2, 1, 0xFFFF0000u);
  const PixelImage thumbnail = MakeThumbnail(frame);
  EXPECT_EQ(AlphaOf(thumbnail.Pixel(0, 2)), 0u);
  EXPECT_EQ(AlphaOf(thumbnail.Pixel(3, 0)), 0u);
  EXPECT_EQ(thumbnail.Pixel(2, 1), 0xFFFF0000u);
  EXPECT_TRUE(MakeThumbnail(PixelImage()).Empty());
}

TEST(AnimImages, ThumbnailsOfOversizedFramesAreScaledDownInProportion) {
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  // The longer side is limited to 128 and the other follows: 300x150 gives 150 * 128 / 300 = 64.
  // For 10x2000 the width works out at 0.64 and has to come out as 1, since a width of 0 would
  // leave no picture.
  for (const Case& c : {Case{64, 64, 64, 64}, Case{128, 20, 128, 20}, Case{1000, 1000, 128, 128},
                        Case{300, 150, 128, 64}, Case{10, 2000, 1, 128}}) {
    const PixelImage thumbnail = MakeThumbnail(PixelImage(c.width, c.height, 0xFF00FF00u));
    EXPECT_EQ(thumbnail.Width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(thumbnail.Height, c.expectedHeight) << c.width << "x" << c.height;
  }
}

struct AnimFixture : gp::testing::DocumentFixture {
  FakeDecoder decoder;
  // The rebuild follows the load so that thumbnails and column size match the new rows before a
  // test looks at them.
  void Load(const std::vector<gp::testing::RecordSpec>& records) {
    doc.LoadPackage(gp::testing::WriteImagePackage("anim.xgp", records));
    RebuildThumbnails(doc, decoder);
  }
  void Select(int row) { Click(row); }
};

TEST(AnimImages, RebuildGivesOneEntryPerRowEvenForUnreadableGifs) {
  AnimFixture f;
  f.doc.LoadPackage(gp::testing::WriteImagePackage(
      "rebuild.xgp",
      {{"a", {}, Gif(32, 30)}, {"b", {}, {}}, {"c", {}, "not a gif"}, {"d", {}, Gif(16, 40)}}));
  EXPECT_EQ(RebuildThumbnails(f.doc, f.decoder), 1);
  ASSERT_EQ(f.doc.Thumbnails().size(), 4u);
  EXPECT_EQ(f.doc.Thumbnails()[0].Width, 32);
  EXPECT_TRUE(f.doc.Thumbnails()[1].Empty());
  EXPECT_TRUE(f.doc.Thumbnails()[2].Empty());
  EXPECT_EQ(f.doc.Thumbnails()[3].Height, 40);
  // Width and height are separate maxima: 32 comes from the 32x30 GIF and 40 from the 16x40 one,
  // so no single image needs to be 32x40.
  EXPECT_EQ(f.doc.AnimWidth(), 32);
  EXPECT_EQ(f.doc.AnimHeight(), 40);
  EXPECT_EQ(f.decoder.calls, 3) << "only records with a GIF are decoded";
  EXPECT_EQ(f.doc.Rows()[1].Record->FindChild(kImageElement), nullptr) << "nothing created";
  // Loading a second package into the same document shows that the column size starts again from 0
  // instead of keeping the earlier maximum.
  f.doc.LoadPackage(gp::testing::WriteImagePackage("none.xgp", {{"a", {}, {}}}));
  RebuildThumbnails(f.doc, f.decoder);
  EXPECT_EQ(f.doc.AnimWidth(), 0);
  EXPECT_STREQ(ListLabelText(f.doc.AnimWidth()), "Static Image");
}

TEST(AnimImages, StoringWritesTheBytesAsCDataAndGrowsTheColumn) {
  AnimFixture f;
  f.Load({{"a", {}, Gif(32, 32)}, {"b", {}, {}}});
  f.Select(1);
  // Loading and selecting must leave the flag clear, or the later check would not prove that
  // storing sets it.
  ASSERT_FALSE(f.doc.Modified());
  const std::string gif = Gif(40, 40);
  ASSERT_TRUE(StoreAnimImage(f.doc, gif, f.decoder.FirstFrameBitmap(gif)));
  EXPECT_TRUE(f.doc.Modified());
  const XmlNode* image = f.doc.Rows()[1].Record->FindChild(kImageElement);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->CData());
  EXPECT_EQ(RecordGifBytes(*f.doc.Rows()[1].Record), gif);
  EXPECT_EQ(f.doc.AnimWidth(), 40);
  EXPECT_EQ(f.doc.AnimHeight(), 40);
  EXPECT_EQ(f.doc.Thumbnails()[1].Width, 40);
}

TEST(AnimImages, TheColumnGrowsOnAddAndShrinksOnlyWhenRecomputed) {
  AnimFixture f;
  f.Load({{"a", {}, Gif(32, 32)}, {"b", {}, {}}, {"c", {}, Gif(16, 16)}});
  ASSERT_EQ(f.doc.AnimWidth(), 32);
  // Selects the row first, since StoreAnimImage writes to the selected record.
  auto store = [&](int row, int w, int h) {
    f.Select(row);
    const std::string gif = Gif(w, h);
    StoreAnimImage(f.doc, gif, f.decoder.FirstFrameBitmap(gif));
  };
  store(1, 40, 40);
  EXPECT_EQ(f.doc.AnimWidth(), 40);
  // Replacing the 40 by 40 GIF by a 16 by 16 one keeps the column.
  store(1, 16, 16);
  EXPECT_EQ(f.doc.AnimWidth(), 40);
  // Clearing an image as large as the column recomputes it: only 32 and 16 are left.
  store(1, 40, 40);
  f.Select(1);
  // The size passed in is that of the image being cleared; it equals the column's 40 by 40, so the
  // remaining thumbnails are measured again.
  ClearAnimImage(f.doc, 40, 40);
  EXPECT_EQ(f.doc.AnimWidth(), 32);
  EXPECT_EQ(f.doc.AnimHeight(), 32);
  EXPECT_TRUE(f.doc.Thumbnails()[1].Empty());
  // Clearing the 16 by 16 GIF when the column is 32 by 32 leaves the column.
  f.Select(2);
  ClearAnimImage(f.doc, 16, 16);
  EXPECT_EQ(f.doc.AnimWidth(), 32);
  EXPECT_TRUE(f.doc.Thumbnails()[2].Empty());
  EXPECT_TRUE(RecordGifBytes(*f.doc.Rows()[2].Record).empty());
}

TEST(AnimImages, ClearingARecordWithoutGifChangesNothing) {
  AnimFixture f;
  f.Load({{"a", {}, {}}});
  f.Select(0);
  ClearAnimImage(f.doc, 0, 0);
  EXPECT_FALSE(f.doc.Modified());
  // Empty bytes are not an image to store: the call reports false and the column stays at 0.
  EXPECT_FALSE(StoreAnimImage(f.doc, {}, {}));
  EXPECT_EQ(f.doc.AnimWidth(), 0);
}

}  // namespace
