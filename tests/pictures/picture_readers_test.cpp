/*
 * Writes small pictures in many formats into the test directory, loads them through PictureReaders
 * and checks the kind, size, colours or error that comes back. Most inputs start as the same 6 x 4
 * sample, saved by Qt or ImageMagick, while GIF data is built by hand; tests then rename, cut or
 * garble those bytes to see how a reader is chosen and how it fails. LoadError turns each outcome
 * into a string, so success and failure are compared the same way. The last tests need no picture
 * file: they check the open dialog's filter lists and the choice among icon sizes.
 */
#include "pictures/picture_readers.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <fstream>
#include <functional>

#include "gif_maker.h"

using gp::FilterEntry;
using gp::Picture;
using gp::PictureKind;
using gp::PictureReaders;

namespace {

std::string TmpPath(const std::string& name) { return std::string(GP_TEST_TMP) + "/" + name; }

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the caller opens the path. An existing file of that name is replaced.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 6 x 4: red, with a blue bottom-left pixel; half transparent in its right column when `alpha`.
QImage Sample(bool alpha) {
  QImage image(6, 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(0xFFFF0000u);
  image.setPixel(0, 3, 0xFF0000FFu);
  // Alpha drops to 0 while red stays at 255. The column x = 5 is clear of (0, 3) and (2, 1), the
  // pixels that EachFileGivesItsKind compares, so one set of checks serves both samples.
  if (alpha)
    for (int y = 0; y < 4; ++y) image.setPixel(5, y, 0x00FF0000u);
  return image;
}

// The format is passed explicitly and not left to the file name. A failed write is recorded but
// does not stop the test: the path is still returned.
std::string SaveQt(const QImage& image, const char* format, const std::string& name) {
  const std::string path = TmpPath(name);
  QImageWriter writer(QString::fromStdString(path), format);
  EXPECT_TRUE(writer.write(image)) << name << ": " << writer.errorString().toStdString();
  return path;
}

// Formats that Qt cannot write are written by ImageMagick.
std::string SaveMagick(const QImage& image, const char* coder, const std::string& name) {
  // Called on every save, so no test relies on another having set the library up first.
  Magick::InitializeMagick(nullptr);
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // ARGB32 pixels are 32-bit words that lie in memory as B, G, R, A on a little-endian machine,
  // hence the channel order. "P" skips the fourth byte, so an opaque sample gets no alpha channel
  // and can load as a plain bitmap. At four bytes a pixel Qt adds no row padding (6 pixels are 24
  // bytes), so the buffer can be passed as one block.
  Magick::Image picture(static_cast<size_t>(argb.width()), static_cast<size_t>(argb.height()),
                        image.hasAlphaChannel() ? "BGRA" : "BGRP", Magick::CharPixel,
                        argb.constBits());
  const std::string path = TmpPath(name);
  picture.magick(coder);
  picture.write(path);
  return path;
}

// "loaded" stands for success: tests expect an exact message where it is fixed, and otherwise just
// anything but "loaded".
std::string LoadError(const PictureReaders& readers, const std::string& path) {
  try {
    readers.LoadFile(path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "loaded";
}

// `make` is a function and not a path, so the file is written when its test runs and not when the
// cases are registered. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct KindCase {
  const char* name;
  std::function<std::string()> make;
  PictureKind kind;
};

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKinds, EachFileGivesItsKind) {
  const KindCase& c = GetParam();
  const PictureReaders readers = PictureReaders::Standard();
  const Picture picture = readers.LoadFile(c.make());
  EXPECT_EQ(picture.Kind, c.kind);
  // Stops here on a wrong size, because the pixel reads below would be out of range.
  ASSERT_EQ(picture.Image.size(), QSize(6, 4));
  if (c.kind == PictureKind::Bitmap && std::string(c.name) == "jpeg") return;  // lossy
  // Every decoder gives the colours as stored, the bottom-left pixel included.
  EXPECT_EQ(picture.Image.pixel(0, 3) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(qRed(picture.Image.pixel(2, 1)), 255);
}

// The same picture as Sample, with one addition. Index 3 * 6 is x = 0 on row 3, the blue
// bottom-left pixel; index 5 is the right end of row 0, set to entry 2, the green that is declared
// transparent.
const std::string kGifBytes = [] {
  auto frame = gp::testing::SolidFrame(6, 4, 0, 2);
  frame.Indices[3 * 6] = 1;
  frame.Indices[5] = 2;
  return gp::testing::MakeGif(6, 4, {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF}, {frame});
}();

INSTANTIATE_TEST_SUITE_P(
    Files, PictureKinds,
    ::testing::Values(
        KindCase{"bmp", [] { return SaveQt(Sample(false), "bmp", "k.bmp"); }, PictureKind::Bitmap},
        KindCase{"png", [] { return SaveQt(Sample(false), "png", "k.png"); }, PictureKind::Bitmap},
        KindCase{"png_alpha", [] { return SaveQt(Sample(true), "png", "ka.png"); },
                 PictureKind::AlphaPicture},
        // Content decides: a PNG named .bmp is a PNG.
        KindCase{"png_named_bmp",
                 [] {
                   // Saved under its true name first, then copied byte for byte, so the name is
                   // all that differs from an ordinary PNG.
                   const auto p = SaveQt(Sample(true), "png", "kpng.png");
                   WriteBytes(TmpPath("kpng.bmp"), ReadBytes(p));
                   return TmpPath("kpng.bmp");
                 },
                 PictureKind::AlphaPicture},
        KindCase{"ico", [] { return SaveQt(Sample(true), "ico", "k.ico"); }, PictureKind::Icon},
        // JPEG pictures are bitmaps.
        KindCase{"jpeg", [] { return SaveQt(Sample(false), "jpeg", "k.jpg"); },
                 PictureKind::Bitmap},
        KindCase{"tiff", [] { return SaveQt(Sample(false), "tiff", "k.tif"); },
                 PictureKind::Bitmap},
        KindCase{"ppm", [] { return SaveQt(Sample(false), "ppm", "k.ppm"); }, PictureKind::Bitmap},
        KindCase{"pcx", [] { return SaveMagick(Sample(false), "PCX", "k.pcx"); },
                 PictureKind::Bitmap},
        KindCase{"sgi", [] { return SaveMagick(Sample(false), "SGI", "k.sgi"); },
                 PictureKind::Bitmap},
        KindCase{"targa", [] { return SaveMagick(Sample(false), "TGA", "k.tga"); },
                 PictureKind::Bitmap},
        KindCase{"photoshop", [] { return SaveMagick(Sample(false), "PSD", "k.psd"); },
                 PictureKind::Bitmap},
        KindCase{"photoshop_alpha", [] { return SaveMagick(Sample(true), "PSD", "ka.psd"); },
                 PictureKind::AlphaPicture},
        // Content decides: a Photoshop file named .pcx is a Photoshop file.
        KindCase{"photoshop_named_pcx",
                 [] {
                   WriteBytes(TmpPath("kpsd.pcx"),
                              ReadBytes(SaveMagick(Sample(false), "PSD", "kpsd.psd")));
                   return TmpPath("kpsd.pcx");
                 },
                 PictureKind::Bitmap},
        KindCase{"gif",
                 [] {
                   WriteBytes(TmpPath("k.gif"), kGifBytes);
                   return TmpPath("k.gif");
                 },
                 PictureKind::Gif}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureReaders, GifGivesFrameZeroAndItsTransparentColour) {
  WriteBytes(TmpPath("t.gif"), kGifBytes);
  const Picture picture = PictureReaders::Standard().LoadFile(TmpPath("t.gif"));
  ASSERT_TRUE(picture.TransparentColor.has_value());
  // Index 2 of the palette, reported as 0xRRGGBB without alpha.
  EXPECT_EQ(*picture.TransparentColor, 0x00FF00u);
  // The transparent pixel keeps its own colour at full alpha in the image: transparency is told by
  // TransparentColor alone.
  EXPECT_EQ(picture.Image.pixel(5, 0), 0xFF00FF00u);
}

TEST(PictureReaders, ErrorsNameTheExtensionOrComeFromTheReader) {
  const PictureReaders readers = PictureReaders::Standard();
  WriteBytes(TmpPath("gif-data.xyz"), kGifBytes);
  WriteBytes(TmpPath("notes.txt"), "just some text");
  WriteBytes(TmpPath("noext"), "just some text");
  WriteBytes(TmpPath("text.jpg"), "just some text");
  WriteBytes(TmpPath("text.gif"), "just some text");
  const std::string png = ReadBytes(SaveQt(Sample(false), "png", "whole.png"));
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so the cut falls 7 bytes into the
  // next chunk: the file is recognisable and its size readable, but the picture data is missing.
  WriteBytes(TmpPath("cut.png"), png.substr(0, 40));

  EXPECT_EQ(LoadError(readers, TmpPath("gif-data.xyz")), "Unknown picture file extension (.xyz)")
      << "GIF data is taken by its extension only";
  EXPECT_EQ(LoadError(readers, TmpPath("notes.txt")), "Unknown picture file extension (.txt)");
  // With no dot in the file name the extension is empty, which leaves the bare dot in the message.
  EXPECT_EQ(LoadError(readers, TmpPath("noext")), "Unknown picture file extension (.)");
  EXPECT_EQ(LoadError(readers, TmpPath("text.gif")), "Unknown GIF version");
  EXPECT_NE(LoadError(readers, TmpPath("text.jpg")), "loaded");
  EXPECT_NE(LoadError(readers, TmpPath("cut.png")), "loaded");
  EXPECT_NE(LoadError(readers, TmpPath("missing.png")), "loaded");
}

TEST(PictureReaders, HostileHeadersFailWithoutDecoding) {
  const PictureReaders readers = PictureReaders::Standard();
  // A PCX header claiming 65535 x 65535 pixels, and a picture of a format that only the decoding
  // library knows (MIFF) named as a PCX picture: the PCX reader is asked by extension and must
  // not pass the file on to whatever coder the bytes ask for.
  std::string pcx(128, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
  // These are the right and bottom edges, two 16-bit words of 0xFFFF each. Just 64 bytes follow
  // the 128-byte header, far too few for such a picture.
  pcx[8] = pcx[9] = pcx[10] = pcx[11] = '\xFF';
  pcx[65] = 3;
  WriteBytes(TmpPath("huge.pcx"), pcx + std::string(64, '\0'));
  WriteBytes(TmpPath("script.pcx"), ReadBytes(SaveMagick(Sample(false), "MIFF", "k.miff")));
  EXPECT_NE(LoadError(readers, TmpPath("huge.pcx")), "loaded");
  EXPECT_NE(LoadError(readers, TmpPath("script.pcx")), "loaded");
}

// A damaged file may still load, as some decoders accept missing data. What is required is that
// any failure arrives as a std::exception, with a non-empty text when the file was only cut.
TEST(PictureReaders, DamagedFilesOfEveryFormatFailWithAnError) {
  const PictureReaders readers = PictureReaders::Standard();
  const QImage sample = Sample(false).scaled(40, 30);
  const std::vector<std::string> files = {
      SaveQt(sample, "bmp", "d.bmp"),     SaveQt(sample, "png", "d.png"),
      SaveQt(sample, "tiff", "d.tif"),    SaveQt(sample, "ico", "d.ico"),
      SaveQt(sample, "jpeg", "d.jpg"),    SaveQt(sample, "ppm", "d.ppm"),
      SaveMagick(sample, "PCX", "d.pcx"), SaveMagick(sample, "SGI", "d.sgi"),
      SaveMagick(sample, "TGA", "d.tga"), SaveMagick(sample, "PSD", "d.psd")};
  for (const std::string& file : files) {
    const std::string bytes = ReadBytes(file);
    const std::string extension = file.substr(file.rfind('.') + 1);
    for (size_t n : {size_t{0}, size_t{1}, size_t{8}, size_t{20}, size_t{60}, bytes.size() / 2,
                     bytes.size() - 1}) {
      // Skips lengths beyond a short file. For an empty file, size() - 1 wraps to the largest
      // size_t and is skipped here too.
      if (n > bytes.size()) continue;
      std::string cut = bytes.substr(0, n);
      try {
        readers.Load(cut, extension);
      } catch (const std::exception& e) {
        EXPECT_STRNE(e.what(), "") << file << " cut at " << n;
      }
      // The header kept, the rest garbled.
      for (size_t i = n; i < bytes.size(); ++i) cut += static_cast<char>(bytes[i] ^ 0xA5);
      try {
        readers.Load(cut, extension);
      } catch (const std::exception&) {
      }
    }
  }
}

// Throws whenever it is asked to load, so its message in a result proves that it was chosen,
// either by the "FAIL" signature or by the .fail extension.
class FailingReader : public gp::PictureReader {
 public:
  std::string Description() const override { return "Failing pictures"; }
  std::vector<std::string> Extensions() const override { return {"fail"}; }
  bool Recognises(std::string_view bytes) const override { return bytes.substr(0, 4) == "FAIL"; }
  Picture Load(std::string_view) const override { throw gp::EPictureError("Broken picture"); }
};

TEST(PictureReaders, ReadersAreAskedInRegistrationOrder) {
  PictureReaders readers = PictureReaders::Standard();
  readers.Insert(0, std::make_unique<FailingReader>());
  WriteBytes(TmpPath("broken.png"), "FAIL and more");
  WriteBytes(TmpPath("broken.fail"), "no signature");
  // The signature wins over the .png name, and the error stands: no later reader gets a try.
  EXPECT_EQ(LoadError(readers, TmpPath("broken.png")), "Broken picture");
  EXPECT_EQ(LoadError(readers, TmpPath("broken.fail")), "Broken picture");
  // Content readers come before the extension: a real PNG named .fail is still a PNG.
  WriteBytes(TmpPath("real.fail"), ReadBytes(SaveQt(Sample(false), "png", "real.png")));
  EXPECT_EQ(LoadError(readers, TmpPath("real.fail")), "loaded");
}

TEST(PictureReaders, TheAllEntryListsEveryPatternThatLoads) {
  const auto filter = PictureReaders::Standard().OpenFilter();
  ASSERT_GT(filter.size(), 2u);
  EXPECT_EQ(filter[0].Description, "All");
  size_t patterns = 0;
  for (size_t i = 1; i < filter.size(); ++i) {
    patterns += filter[i].Patterns.size();
    for (const auto& p : filter[i].Patterns)
      EXPECT_NE(std::find(filter[0].Patterns.begin(), filter[0].Patterns.end(), p),
                filter[0].Patterns.end())
          << p;
  }
  // Every pattern was found in "All" above, so equal totals mean it holds nothing more, as long as
  // no two entries share a pattern.
  EXPECT_EQ(filter[0].Patterns.size(), patterns);
  const auto& all = filter[0].Patterns;
  for (const char* p : {"*.bmp", "*.ico", "*.jpg", "*.tga", "*.tif", "*.pcx", "*.sgi", "*.psd",
                        "*.pdd", "*.ppm", "*.pcd", "*.cut", "*.rla", "*.png", "*.gif"})
    EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << p;
  // No decoder here for these: they stay out of the dialog.
  // (Debian's ImageMagick refuses PostScript by policy.)
  for (const char* p : {"*.eps", "*.psp", "*.cel", "*.wmf", "*.emf"})
    EXPECT_EQ(std::find(all.begin(), all.end(), p), all.end()) << p;
  // Bars separate descriptions from pattern lists and semicolons join the patterns. "*.b" appears
  // in both entries and is kept in both.
  EXPECT_EQ(PictureReaders::BarFilterText({{"All", {"*.a", "*.b"}}, {"B", {"*.b"}}}),
            "All|*.a;*.b|B|*.b");
  const auto gif = PictureReaders::GifFilter();
  ASSERT_EQ(gif.size(), 2u);
  EXPECT_EQ(gif[0].Description, "All");
  EXPECT_EQ(gif[0].Patterns, std::vector<std::string>{"*.gif"});
  EXPECT_EQ(gif[1].Patterns, std::vector<std::string>{"*.gif"});
}

TEST(PictureReaders, IconPicksTheImageNearestTheStripSize) {
  std::vector<QImage> images{QImage(16, 16, QImage::Format_ARGB32),
                             QImage(48, 48, QImage::Format_ARGB32),
                             QImage(32, 32, QImage::Format_ARGB32)};
  EXPECT_EQ(gp::ChooseIconImage(images, 32, 32).width(), 32);
  // 25 is 7 away from 32 but 9 away from 16. For 64 below, larger than all of them, the nearest is
  // 48.
  EXPECT_EQ(gp::ChooseIconImage(images, 25, 25).width(), 32);
  EXPECT_EQ(gp::ChooseIconImage(images, 64, 64).width(), 48);
}

}  // namespace
