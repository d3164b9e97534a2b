// A strip read from a package and saved unchanged keeps the text it was stored as; anything that
// would not write back byte for byte, and any change, makes the save encode the strip again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::testing::EmptyScratchDir;

std::string Encoded(std::string_view bytes) {
  std::string text;
  Base64().Encode(bytes, text);
  return text;
}

// A masked 8 by 8 list of count images, each of its own colour, some pixels transparent.
ImageList Strip(int count) {
  ImageList strip(8, 8, ImageList::ilcColor24 | ImageList::ilcMask);
  for (int i = 0; i < count; ++i) {
    gp::PixelImage picture(8, 8, gp::MakeArgb(255, 40 * i, 200, 7 * i));
    picture.SetPixel(i % 8, 3, 0);
    strip.AddWithAlpha(picture);
  }
  return strip;
}

// The images element as a package file stores it, read back from its text.
struct ReadImages {
  XmlTree tree;
  XmlNode* images = nullptr;
  explicit ReadImages(const std::string& value, bool cdata = true) {
    tree.SetText(cdata ? "<images><![CDATA[" + value + "]]></images>"
                       : "<images>\"" + value + "\"</images>");
    images = tree.Child(0);
  }
};

TEST(StoredStrip, AnUnchangedStripIsWrittenBackAsTheTextItWasReadFrom) {
  const std::string text = Encoded(Strip(3).WriteData());
  ReadImages read(text);
  ImageList strip;
  gp::StoredStrip stored;
  ReadImageStrip(strip, *read.images, &stored);
  ASSERT_EQ(strip.Count(), 3);
  EXPECT_EQ(stored.stamp, strip.ChangeStamp());
  EXPECT_EQ(stored.text.data(), read.images->Value().data());

  WriteImageStrip(strip, *read.images, &stored);
  // The very bytes that were read, not a new encoding of the same.
  EXPECT_EQ(read.images->Value().data(), stored.text.data());
  EXPECT_EQ(read.images->Value(), text);
  EXPECT_TRUE(read.images->CData());
}

TEST(StoredStrip, AChangedStripIsEncodedAgain) {
  const std::vector<std::pair<const char*, std::function<void(ImageList&)>>> changes = {
      {"an image added", [](ImageList& s) { s.AddWithAlpha(gp::PixelImage(8, 8, ~0u)); }},
      {"an image deleted", [](ImageList& s) { s.Delete(1); }},
      {"an image replaced",
       [](ImageList& s) { s.ReplaceWithAlpha(0, gp::PixelImage(8, 8, 0xFF102030u)); }},
      {"emptied", [](ImageList& s) { s.Clear(); }},
      {"made wider", [](ImageList& s) { s.SetWidth(16); }},
      {"replaced by a copy of itself", [](ImageList& s) { s = ImageList(s); }},
      {"changed inside an update", [](ImageList& s) {
         ImageListUpdate update(s);
         s.Delete(0);
       }}};
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    const std::string text = Encoded(Strip(3).WriteData());
    ReadImages read(text);
    ImageList strip;
    gp::StoredStrip stored;
    ReadImageStrip(strip, *read.images, &stored);
    ASSERT_NE(stored.stamp, 0u);
    change(strip);
    WriteImageStrip(strip, *read.images, &stored);
    EXPECT_NE(read.images->Value().data(), stored.text.data());
    EXPECT_EQ(read.images->Value(), strip.Count() ? Encoded(strip.WriteData()) : "");
  }
}

TEST(StoredStrip, TextThatWouldNotWriteBackTheSameIsNotKept) {
  // A stream whose length leaves bits over in its last Base64 character.
  ImageList source = Strip(1);
  for (int n = 2; source.WriteData().size() % 3 == 0; ++n) source = Strip(n);
  const std::string stream = source.WriteData();
  const std::string text = Encoded(stream);
  ASSERT_EQ(text.back(), '=');

  std::string spareBits = text;
  const std::size_t last = spareBits.find('=') - 1;
  spareBits[last] = spareBits[last] == 'A' ? 'B' : 'A';  // other bits the decoder drops
  std::string otherCapacity = stream;
  otherCapacity[6] = static_cast<char>(otherCapacity[6] + 5);  // room for five more images
  std::string withBlank = text;
  withBlank.insert(text.size() / 2, " ");

  struct Case {
    const char* what;
    std::string value;
    bool cdata;
  };
  const std::vector<Case> cases = {
      {"quoted text instead of CDATA", text, false},
      {"a blank inside the Base64", withBlank, true},
      {"other bits after the last byte", spareBits, true},
      {"a stream of another capacity", Encoded(otherCapacity), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadImages read(c.value, c.cdata);
    ImageList strip;
    gp::StoredStrip stored{42, "stale"};
    ReadImageStrip(strip, *read.images, &stored);
    ASSERT_EQ(strip.Count(), source.Count());
    EXPECT_EQ(stored.stamp, 0u);
    WriteImageStrip(strip, *read.images, &stored);
    EXPECT_EQ(read.images->Value(), Encoded(strip.WriteData()));
    EXPECT_TRUE(read.images->CData());
  }
}

// Streams written by the platform's own image list: saved through the kept text (with the strip's
// images made or not) or encoded again, a package comes out the same, byte for byte.
TEST(StoredStrip, PackagesOfThePlatformsStreamsSaveTheSameEveryWay) {
  const fs::path dir = EmptyScratchDir();
  int kept = 0, keptWithoutImages = 0, files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(GP_FIXTURES_DIR) / "imagelist")) {
    if (entry.path().extension() != ".il") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const fs::path package = dir / "package.xgp";
    {
      XmlDataFile db(package.string());
      XmlNode* images = GetOrAddChild(*db.Lists(), gp::kImagesElement);
      images->SetCData(true);
      images->SetValue(Encoded(ReadBytes(entry.path())));
      db.Save();
    }
    struct Way {
      const char* name;
      bool keep, images;
    };
    std::vector<std::string> saved;
    for (const Way way :
         {Way{"encoded", false, true}, Way{"kept", true, true}, Way{"kept-shape", true, false}}) {
      gp::PackageReadOptions read;
      read.keepStoredStrip = way.keep;
      read.stripImages = way.images;
      gp::PackageContent content = gp::ReadPackageFile(package.string(), read);
      const bool keptHere = content.storedStrip.stamp != 0;
      kept += keptHere && way.images;
      keptWithoutImages += keptHere && !way.images && content.strip.Count() == 0;
      gp::PackageWriteOptions write;
      write.settings = &content.settings;
      write.backup = false;
      write.storedStrip = way.keep ? &content.storedStrip : nullptr;
      const fs::path out = dir / (std::string(way.name) + ".xgp");
      gp::WritePackageFile(*content.dataBase, content.strip, out.string(), write);
      saved.push_back(ReadBytes(out));
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);
  }
  EXPECT_GT(files, 0);
  // The platform writes the form our writer writes: its streams with images are kept, and its
  // 32-bit ones without making the images.
  EXPECT_GT(kept, 0);
  EXPECT_GT(keptWithoutImages, 0);
}

TEST(StoredStrip, APackageReadWithoutAskingKeepsNothing) {
  const fs::path package = EmptyScratchDir() / "strip.xgp";
  {
    XmlDataFile db(package.string());
    WriteImageStrip(Strip(2), *GetOrAddChild(*db.Lists(), gp::kImagesElement));
    db.Save();
  }
  EXPECT_EQ(gp::ReadPackageFile(package.string()).storedStrip.stamp, 0u);
  gp::PackageReadOptions read;
  read.keepStoredStrip = true;
  EXPECT_NE(gp::ReadPackageFile(package.string(), read).storedStrip.stamp, 0u);
}

}  // namespace
