// Writes the seed corpora of the fuzz targets: small image-list streams of every depth, GIF, BMP,
// PNG and icon pictures, packages with a strip and animated images, expressions from the shared
// dialect cases, and a few texts for the tree reader and the Base64 decoder.
//   fuzz_make_seeds <corpus folder> <fixtures folder> <example package>
// Run it again after a format change; inputs that crashed a target are added by hand, as
// regression-* files, and are never rewritten here.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gif_maker.h"
#include "pictures/picture.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace fs = std::filesystem;
using gp::testing::GifFrameSpec;
using gp::testing::MakeGif;

namespace {

// Set once by main before the first Put, which places every seed beneath it.
fs::path g_corpus;

// Creates the target's folder on demand and replaces a seed of the same name, so a rerun refreshes
// the generated seeds and leaves files with other names alone. Binary mode matters: seeds hold NUL
// bytes and exact line ends that a text stream could change.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = g_corpus / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(bytes.data(), bytes.size());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixtures' pattern: image i, pixel (x, y).
gp::PixelImage Pattern(int w, int h, int i, bool alpha) {
  gp::PixelImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Example: image 1, pixel (2, 3) gives r = 74 + 71 = 145, g = 159 + 29 = 188 and b = 1 * 17
      // + 13 = 30. The masks wrap larger sums into a byte, so no channel spills into its neighbour
      // when the pixel is packed.
      const uint32_t r = (x * 37 + i * 71) & 255, g = (y * 53 + i * 29) & 255,
                     b = (((x ^ y) * 17) + i * 13) & 255;
      // Clears every fifth pixel along a row, with the start moving from row to row and from image
      // to image. A cleared pixel keeps its colour under alpha 0.
      const bool clear = (x + 2 * y + i) % 5 == 0;
      // With alpha on, the remaining pixels range from 255 down to 128, since the masked term is
      // at most 127; x = 2 gives 233, and x = 12 gives 255 - (132 & 127) = 251.
      const uint32_t a = clear ? 0 : alpha ? 255 - (x * 11 & 127) : 255;
      image.SetPixel(x, y, a << 24 | r << 16 | g << 8 | b);
    }
  return image;
}

// Every depth is fed the same alpha pictures, so streams of equal size and count differ only
// through their flags. A count of 0 skips the loop and writes an empty list.
std::string ImageListStream(int w, int h, uint16_t flags, int count) {
  ImageList list(w, h, flags);
  for (int i = 0; i < count; ++i) list.AddWithAlpha(Pattern(w, h, i, true));
  return list.WriteData();
}

std::string QtFile(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// With alpha off the pattern still has its fully clear pixels; only the values between clear and
// opaque go.
QImage QtPattern(int w, int h, bool alpha) { return gp::ToQImage(Pattern(w, h, 1, alpha)); }

// Draws diagonal stripes that move by one pixel per frame: pixel (2, 1) has index 3 in frame 0 and
// index 0 in frame 1. The remainder keeps each index inside the four-colour palette. A transparent
// index of -1 matches no pixel.
std::string Gif(int w, int h, int frames, int transparent) {
  std::vector<GifFrameSpec> frameList;
  for (int f = 0; f < frames; ++f) {
    GifFrameSpec frame;
    frame.Width = w;
    frame.Height = h;
    frame.TransparentIndex = transparent;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) frame.Indices.push_back(static_cast<uint8_t>((x + y + f) % 4));
    frameList.push_back(frame);
  }
  return MakeGif(w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, frameList, frames > 1);
}

// One record element with the given fields; gif empty for none.
void AddRecord(XmlDataFile& db, const std::string& name, const std::string& expression,
               const std::string& index, const std::string& gif) {
  XmlNode* record = db.DataRoot()->AddChild("record", SettingValue(name));
  record->AddChild("Expression", SettingValue(expression));
  record->AddChild("PasteText", SettingValue(":-)"));
  record->AddChild("Proto");
  gp::WriteBinaryValue(*record->AddChild("Image"), gif);
  // An empty index leaves the attribute out altogether, which is not the same as an attribute with
  // an empty value.
  if (!index.empty()) record->AddAttribute("ImageIndex", SettingValue(index));
}

// Goes through a real file, because the data file object saves to a path, and returns the bytes.
// The inner block ends the data file's life before its file is read back and removed. The fixed
// temporary name means two runs at once would share the file.
std::string Package(int size, uint16_t flags, int images, const std::vector<std::string>& gifs) {
  const fs::path temp = fs::temp_directory_path() / "gp-seed-package.xgp";
  fs::remove(temp);
  {
    XmlDataFile db(temp.string());
    db.WriteSetting("DataBaseName", SettingValue("seed"));
    db.WriteSetting("ImageWidth", SettingValue(size));
    db.WriteSetting("ImageHeight", SettingValue(size));
    if (flags & ImageList::ilcColor32) gp::Write32BitIcons(db, true);
    ImageList strip(size, size, flags);
    for (int i = 0; i < images; ++i) strip.AddWithAlpha(Pattern(size, size, i, true));
    WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    int n = 0;
    for (const std::string& gif : gifs)
      AddRecord(db, "r" + std::to_string(n), ":" + std::to_string(n) + "\\)",
                std::to_string(n % (images + 2) - 1), gif);
    // Every package also gets a record whose image index is a word instead of a number.
    AddRecord(db, "bad index", "x", "many", "");
    db.Save();
  }
  std::string bytes = ReadFile(temp);
  fs::remove(temp);
  return bytes;
}

// The fixture's notation: \\ \n \r \t \xHH.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Takes the escaped character out of the input, so the second of two backslashes cannot start
    // another escape. A character without a case of its own comes out unchanged, without its
    // backslash.
    const char c = text[++i];
    if (c == 'n')
      out += '\n';
    else if (c == 'r')
      out += '\r';
    else if (c == 't')
      out += '\t';
    else if (c == 'x' && i + 2 < text.size() + 1) {
      // For \x41, i stands on the x: the digits give 65, the letter A, and the skip leaves i on
      // the last digit for the loop to step past.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      out += c;
  }
  return out;
}

void RegexSeeds(const fs::path& fixtures) {
  std::ifstream in(fixtures / "regex" / "dialect-cases.tsv", std::ios::binary);
  std::string line;
  int n = 0, kept = 0;
  const char defaults = 2 | 4 | 8;  // r, s and g on
  while (std::getline(in, line)) {
    // Every tenth case keeps the corpus small and still covers the dialect's corners.
    if (n++ % 10 != 0) continue;
    // Only the first two columns are used, and the second must end in a tab. In a line without
    // tabs tab1 is npos, tab1 + 1 wraps to 0, and the second search fails too, so the check below
    // covers both cases.
    const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    // The layout fuzz_reg_expr takes apart: modifier byte, expression, NUL, sample. The target
    // splits at the first NUL, so one unescaped inside the expression would end it early.
    const std::string seed = std::string(1, defaults) + Unescape(line.substr(0, tab1)) +
                             std::string(1, '\0') +
                             Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
    Put("fuzz_reg_expr", "case-" + std::to_string(kept++), seed);
  }
  // Searches that backtrack without end unless the budget stops them.
  Put("fuzz_reg_expr", "runaway-nested",
      std::string(1, defaults) + "(a*)*b" + std::string(1, '\0') + std::string(40, 'a'));
  // The closing b keeps $ from matching after the run of a's, and each way to cut the run into a
  // and aa is another path to try: 3 ways for three letters, 8 for five, and growing as fast up to
  // sixty.
  Put("fuzz_reg_expr", "runaway-alternation",
      std::string(1, defaults) + "(a|aa)+$" + std::string(1, '\0') + std::string(60, 'a') + "b");
  // Adding 1 turns on the i modifier, so lol also finds LOL. The sample holds three matches, and
  // group 1 takes part only in the middle one.
  Put("fuzz_reg_expr", "emoticon",
      std::string(1, defaults | 1) + ":-?[)D]|\\b(lol)\\b" + std::string(1, '\0') +
          "hi :) LOL :-D");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CORPUS FIXTURES EXAMPLE.xgp\n", argv[0]);
    return 2;
  }
  // Must come before the application object, which picks its platform plugin while it is
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_corpus = argv[1];
  const fs::path fixtures = argv[2];

  // Image-list streams: every depth, with and without mask, and an empty list.
  const struct {
    // Spells out the row and becomes the file name: c24m_8x4_5 is 24-bit colour with a mask, 8 x 4
    // pixels, five images.
    const char* name;
    int w, h;
    uint16_t flags;
    int count;
  } lists[] = {
      {"c4m_8x8_2", 8, 8, ImageList::ilcColor4 | ImageList::ilcMask, 2},
      {"c8m_8x8_2", 8, 8, ImageList::ilcColor8 | ImageList::ilcMask, 2},
      {"c16m_8x8_3", 8, 8, ImageList::ilcColor16 | ImageList::ilcMask, 3},
      {"c16_8x8_1", 8, 8, ImageList::ilcColor16, 1},
      {"c24m_8x4_5", 8, 4, ImageList::ilcColor24 | ImageList::ilcMask, 5},
      {"c32_8x8_2", 8, 8, ImageList::ilcColor32, 2},
      {"c32m_8x8_2", 8, 8, ImageList::ilcColor32 | ImageList::ilcMask, 2},
      {"ddbm_4x8_2", 4, 8, ImageList::ilcColorDDB | ImageList::ilcMask, 2},
      {"c24m_16x16_0", 16, 16, ImageList::ilcColor24 | ImageList::ilcMask, 0},
  };
  for (const auto& l : lists)
    Put("fuzz_image_list", std::string(l.name) + ".il",
        ImageListStream(l.w, l.h, l.flags, l.count));
  // One stream the platform itself wrote.
  Put("fuzz_image_list", "platform-c4m_16x16_2.il",
      ReadFile(fixtures / "imagelist" / "c4m_16x16_2.il"));

  // Pictures: the first byte picks the extension (0 bmp, 1 ico, 2 gif, 3 png, 11 unknown).
  auto picture = [](const std::string& name, char ext, const std::string& bytes) {
    // The extension is a raw byte value, not a digit character. It indexes kExtensions in
    // fuzz_picture_file.cpp, so reordering that table changes what these seeds exercise.
    Put("fuzz_picture_file", name, std::string(1, ext) + bytes);
  };
  picture("bmp24.bmp", 0,
          QtFile(QtPattern(25, 25, false).convertToFormat(QImage::Format_RGB888), "BMP"));
  // BMP rows are padded to a multiple of four bytes: nine one-byte pixels take 12 bytes, while the
  // 25 three-byte pixels above take 76.
  picture("bmp8.bmp", 0,
          QtFile(QtPattern(9, 7, false).convertToFormat(QImage::Format_Indexed8), "BMP"));
  picture("bmp-small.bmp", 0, QtFile(QtPattern(4, 4, false), "BMP"));
  picture("png-alpha.png", 3, QtFile(QtPattern(25, 25, true), "PNG"));
  picture("png-opaque-as-unknown", 11, QtFile(QtPattern(30, 20, false), "PNG"));
  picture("ico.ico", 1, QtFile(QtPattern(16, 16, true), "ICO"));
  picture("gif-one.gif", 2, Gif(25, 25, 1, -1));
  picture("gif-anim.gif", 2, Gif(16, 16, 3, 3));
  picture("not-gif.gif", 2, "JFIF is not a GIF");

  // Packages.
  Put("fuzz_package", "small-set.xgp", ReadFile(argv[3]));
  Put("fuzz_package", "skeleton.xgp", std::string(gp::kStandardSkeleton));
  // The four entries are a still GIF, a two-frame one that is not square, no GIF at all, and a GIF
  // signature without valid data after it.
  Put("fuzz_package", "strip16-gifs.xgp",
      Package(8, ImageList::ilcColor16 | ImageList::ilcMask, 3,
              {Gif(8, 8, 1, 0), Gif(12, 10, 2, -1), "", "GIF89a broken"}));
  Put("fuzz_package", "strip32.xgp",
      Package(8, ImageList::ilcColor32 | ImageList::ilcMask, 2, {Gif(64, 8, 1, 2)}));
  // Two records over a strip without images, so neither record's index can name one.
  Put("fuzz_package", "empty-strip.xgp",
      Package(10, ImageList::ilcColor16 | ImageList::ilcMask, 0, {""}));

  // The tree reader.
  Put("fuzz_xml_tree", "small-set.xgp", ReadFile(argv[3]));
  Put("fuzz_xml_tree", "skeleton", std::string(gp::kStandardSkeleton));
  Put("fuzz_xml_tree", "values",
      "<a x=\"1\" y=\"two words\">\r\n  \"a &lt; b \"\"q\"\" \"\r\n  <b>\r\n    "
      "<![CDATA[TWFu]]>\r\n"
      "  </b>\r\n  <c/>\r\n</a>\r\n");
  // Stray text, closing tags that match nothing, a lower-case cdata, an unclosed tag and mixed
  // line ends; the target expects the reader to accept all of it.
  Put("fuzz_xml_tree", "odd",
      "text before <open <?xml?> <!-- c --> </close> </> <![cdata[x\n\ty]]>"
      "\\bl \\ab &gt; <unclosed\r\r\n\n\r<t>\"a\"\"b\" rest</t>");
  Put("fuzz_xml_tree", "nul", std::string("<a>\r\n \"x\"\r\n", 12) + std::string(1, '\0') + "<b/>");
  // Holds no token, so it leads to the reader's refusal instead of a tree.
  Put("fuzz_xml_tree", "blank", " \r\n\t ");

  // Base64.
  Put("fuzz_base64", "plain", "TWFuIGlzIGRpc3Rpbmd1aXNoZWQ=");
  // The plain seed again, broken up by line ends, a space and a tab.
  Put("fuzz_base64", "lines", "TWFu\r\nIGlz IGRp\tc3Rp\nbmd1aXNoZWQ=");
  // Twelve characters, so the length fits whole groups of four and only the padding is out of
  // place.
  Put("fuzz_base64", "padding", "TQ==TQ=A=Q==");
  // Also twelve characters, but eight once the strays are out, which is again a whole number of
  // groups.
  Put("fuzz_base64", "stray", "TW*Fu!IG~lz#");

  RegexSeeds(fixtures);
  return 0;
}
