/*
 * Checks GifImage on small streams built in memory by MakeGif: what a load tells about the screen,
 * the delays, the transparent colour and frame 0, which error a bad stream gives, and what is
 * written back. TwoFrameGif is the shared sample, and its pixel values and byte layout are built
 * into the tests that use it, so changing it means changing their numbers too. LoadError turns a
 * load into a string, which lets a table of inputs be compared with one message. A failed or empty
 * load is also checked for the state it leaves in the object.
 */
#include "pictures/gif_image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gif_maker.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"

using gp::testing::GifFrameSpec;
using gp::testing::MakeGif;
using gp::testing::SolidFrame;

namespace {

// 0xRRGGBB without alpha, as MakeGif takes its palette. QImage pixels carry alpha on top, so
// opaque red is compared as 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// 3 x 2 screen, frame 0: red with a transparent (green) pixel at (1, 0); frame 1: all blue.
std::string TwoFrameGif() {
  GifFrameSpec first = SolidFrame(3, 2, 0, 1);
  // Indices run row by row from the top, so in a frame 3 wide entry 1 is the pixel (1, 0). Palette
  // index 1 is green and also the frame's transparent index.
  first.Indices[1] = 1;
  first.DelayCs = 7;
  GifFrameSpec second = SolidFrame(3, 2, 2);
  second.DelayCs = 20;
  return MakeGif(3, 2, {kRed, kGreen, kBlue, kWhite}, {first, second}, true);
}

// Each call loads into a new GifImage, so no result depends on an earlier one. Only EGifError is
// caught: an exception of another type escapes and fails the calling test.
std::string LoadError(const std::string& bytes) {
  GifImage gif;
  try {
    gif.LoadFromBytes(bytes);
  } catch (const gp::EGifError& e) {
    return e.what();
  }
  return "loaded";
}

TEST(GifImage, FirstFrameWithItsTransparentColourAndTheStreamKeptAsRead) {
  const std::string bytes = TwoFrameGif();
  GifImage gif;
  gif.LoadFromBytes(bytes);
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.Width(), 3);
  EXPECT_EQ(gif.Height(), 2);
  EXPECT_TRUE(gif.Info().Loops);
  EXPECT_EQ(gif.Info().Frames[0].DelayCs, 7);
  EXPECT_EQ(gif.Info().Frames[1].DelayCs, 20);
  ASSERT_TRUE(gif.TransparentColor().has_value());
  EXPECT_EQ(*gif.TransparentColor(), kGreen);

  EXPECT_EQ(qAlpha(gif.Frame0().pixel(1, 0)), 0);
  EXPECT_EQ(gif.Frame0().pixel(0, 0), 0xFFFF0000u);
  const QImage bitmap = gif.Frame0Bitmap();
  EXPECT_EQ(bitmap.pixel(1, 0), 0xFF00FF00u) << "the transparent pixel in its own colour";
  EXPECT_EQ(bitmap.pixel(2, 1), 0xFFFF0000u) << "frame 0 only, not the blue frame 1";

  // Saving must give back the stream as read, not a new encoding of the decoded frames.
  EXPECT_EQ(gif.SaveToBytes(), bytes);
}

TEST(GifImage, WithoutTransparentColourEveryPixelIsOpaque) {
  GifImage gif;
  gif.LoadFromBytes(MakeGif(4, 4, {kRed, kGreen}, {SolidFrame(4, 4, 1)}));
  EXPECT_FALSE(gif.TransparentColor().has_value());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(gif.Frame0().pixel(x, y), 0xFF00FF00u);
}

TEST(GifImage, DataThatIsNotGifIsAnUnknownVersion) {
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  // The strings with zero bytes or a binary signature are given their length, since a plain
  // literal would end at the first zero. The GIF88a entry has a full 13-byte header and screen
  // descriptor, so its version is the only thing wrong with it.
  for (const std::string& bytes :
       {std::string(), std::string("GIF"), std::string("GIF88a\x01\x00\x01\x00\x00\x00\x00", 13),
        std::string("gif89a"), png, std::string("\xFF\xD8\xFF\xE0JFIF", 8)})
    EXPECT_EQ(LoadError(bytes), "Unknown GIF version") << bytes;
}

TEST(GifImage, DamagedDataIsCorrupt) {
  const std::string good = TwoFrameGif();
  // The offsets follow the sample's layout: a 6-byte signature, a 7-byte screen descriptor, then 4
  // colours of 3 bytes. So 9 ends inside the descriptor, 16 after the first colour, and 13 + 12 =
  // 25 just behind the table. 0x55 put there is no extension (0x21), image (0x2C) or trailer
  // (0x3B).
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the screen descriptor", good.substr(0, 9)},
      {"cut in the colour table", good.substr(0, 16)},
      {"no frame at all", good.substr(0, 13 + 12)},
      {"cut in the first frame's data", good.substr(0, good.size() / 2)},
      {"a block that does not exist", good.substr(0, 13 + 12) + "\x55"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadError(c.bytes), "GIF encoded data is corrupt") << c.what;
}

TEST(GifImage, AMissingTrailerIsTolerated) {
  std::string bytes = TwoFrameGif();
  // The last byte MakeGif writes is the trailer, a semicolon; both frames before it stay complete.
  bytes.pop_back();
  EXPECT_EQ(LoadError(bytes), "loaded");
}

TEST(GifImage, AFailedLoadKeepsWhatWasThereAndAnEmptyImageHasNothingToWrite) {
  GifImage gif;
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.Width(), 0);
  try {
    gif.SaveToBytes();
    ADD_FAILURE() << "an empty image was written";
  } catch (const gp::EGifError& e) {
    EXPECT_STREQ(e.what(), "No GIF Data to write");
  }
  const std::string bytes = TwoFrameGif();
  gif.LoadFromBytes(bytes);
  // A valid signature with nothing behind it gets past the version check and fails later. The
  // earlier stream must still be there to save.
  EXPECT_THROW(gif.LoadFromBytes("GIF89a"), gp::EGifError);
  EXPECT_EQ(gif.SaveToBytes(), bytes);
  gif.Clear();
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.Height(), 0);
}

TEST(GifImage, EveryCutOfAStreamLoadsOrFailsWithAGifError) {
  const std::string good = TwoFrameGif();
  // n runs from the empty string to the whole stream, both included.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::string bytes = good.substr(0, n);
    const std::string result = LoadError(bytes);
    EXPECT_TRUE(result == "loaded" || result == "Unknown GIF version" ||
                result == "GIF encoded data is corrupt")
        << n << ": " << result;
    // And with the rest of the stream garbled instead of missing.
    for (size_t i = n; i < good.size(); ++i) bytes += static_cast<char>(good[i] ^ 0x5A);
    (void)LoadError(bytes);
  }
}

TEST(GifImage, AHugeScreenIsRefusedWithoutBeingAllocated) {
  // A few dozen bytes that announce 65535 x 65535 pixels, about 17 GB at four bytes a pixel.
  auto frame = SolidFrame(1, 1, 0);
  EXPECT_EQ(LoadError(MakeGif(65535, 65535, {kRed, kGreen}, {frame})),
            "GIF encoded data is corrupt");
}

TEST(GifImage, AStreamWithoutFramesIsEmpty) {
  GifImage gif;
  // Unlike the cut before the first frame in DamagedDataIsCorrupt, this stream has its trailer, so
  // it loads without an error and leaves the image empty.
  gif.LoadFromBytes(MakeGif(10, 10, {kRed, kGreen}, {}));
  EXPECT_TRUE(gif.Empty());
  EXPECT_EQ(gif.Width(), 0);
  EXPECT_EQ(gif.Height(), 0);
}

TEST(GifImage, FileRoundTripWritesTheSameBytes) {
  const std::string in = std::string(GP_TEST_TMP) + "/round.gif";
  const std::string out = std::string(GP_TEST_TMP) + "/round-out.gif";
  const std::string bytes = TwoFrameGif();
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is loaded.
  std::ofstream(in, std::ios::binary) << bytes;
  GifImage gif;
  gif.LoadFromFile(in);
  gif.SaveToFile(out);
  std::ifstream back(out, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string written((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes);
}

// Save GIF on a full disk: the file that was there keeps its bytes and the message says why.
TEST(GifImage, SavingOnAFullDiskKeepsTheExistingFile) {
  const std::string out = std::string(GP_TEST_TMP) + "/full-disk.gif";
  std::ofstream(out, std::ios::binary) << "the user's GIF";
  GifImage gif;
  gif.LoadFromBytes(TwoFrameGif());
  gp::fs::SetWriteFailureAfter(10);
  try {
    gif.SaveToFile(out);
    ADD_FAILURE() << "saved on a full disk";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + out + "\". No space left on device");
  }
  // Takes the simulated failure away again, so that it does not reach later writes in this
  // process.
  gp::fs::SetWriteFailureAfter(std::nullopt);
  std::ifstream back(out, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the user's GIF");
}

}  // namespace

// Width, Height and frame 0's bitmap are the logical screen's: a frame smaller than the screen,
// wherever it sits, does not make a smaller picture.
TEST(GifImage, TheSizeIsTheLogicalScreensNotTheFirstFramesOwn) {
  struct Case {
    int ScreenWidth, ScreenHeight, FrameWidth, FrameHeight, Left, Top;
  };
  // The third frame touches the right edge (56 + 8 = 64); the last lies inside the screen, over
  // columns 5 to 14 and rows 10 to 29.
  for (const Case& c : {Case{100, 100, 32, 32, 0, 0}, Case{100, 25, 25, 25, 25, 0},
                        Case{64, 8, 8, 8, 56, 0}, Case{40, 40, 10, 20, 5, 10}}) {
    // Index 1 is blue here, as this test's palette is only red and blue.
    GifFrameSpec frame = SolidFrame(c.FrameWidth, c.FrameHeight, 1);
    frame.Left = c.Left;
    frame.Top = c.Top;
    GifImage gif;
    gif.LoadFromBytes(MakeGif(c.ScreenWidth, c.ScreenHeight, {kRed, kBlue}, {frame}));
    EXPECT_EQ(gif.Width(), c.ScreenWidth);
    EXPECT_EQ(gif.Height(), c.ScreenHeight);
    const QImage bitmap = gif.Frame0Bitmap();
    EXPECT_EQ(bitmap.size(), QSize(c.ScreenWidth, c.ScreenHeight));
    EXPECT_EQ(bitmap.pixel(c.Left, c.Top), 0xFF0000FFu) << "the frame where it sits";
  }
}
