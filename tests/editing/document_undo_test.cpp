// The document's side of the history without a window: what its commands tell the recorder, and
// the inverse operations giving back exactly the tree, rows, thumbnails and strip they had.

#include <gtest/gtest.h>

#include "editing/document_edits.h"
#include "editing/package_document.h"
#include "editing/strip_images.h"
#include "fake_window.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp::testing {
namespace {

// Keeps what it is told, as the window's history does.
struct KeepingRecorder : EditRecorder {
  std::vector<std::string> told;
  TakenRecords removed;
  OrderChange moved;
  SettingsEdit settings;

  void HistoryCleared() override { told.push_back("cleared"); }
  void RecordEdited(const XmlNode&, RecordValues, RecordValues) override { told.push_back("edit"); }
  void ImageChosen(const XmlNode&, RecordValues, RecordValues) override { told.push_back("image"); }
  void RecordAdded(int) override { told.push_back("add"); }
  void RecordsImported(int, int, int, int) override { told.push_back("import"); }
  void RecordsAppended(int, int, int, int, SettingsEdit strip) override {
    told.push_back("append");
    settings = std::move(strip);
  }
  void RecordsRemoved(TakenRecords records) override {
    told.push_back("remove");
    removed = std::move(records);
  }
  void RecordsMoved(OrderChange change, RecordMove) override {
    told.push_back("move");
    moved = std::move(change);
  }
  void StripImagesAdded(int, int, SettingsEdit strip) override {
    told.push_back("strip-add");
    settings = std::move(strip);
  }
  void StripImageRemoved(TakenImages, StoredImageIndexes) override {
    told.push_back("strip-remove");
  }
  void AnimImageChanged(const XmlNode&, StoredAnimImage, StoredAnimImage) override {
    told.push_back("anim");
  }
  void SettingsChanged(SettingsEdit edit) override {
    told.push_back("settings");
    settings = std::move(edit);
  }
};

struct UndoFixture : DocumentFixture {
  KeepingRecorder recorder;

  // Records r0 .. r(n-1) with image index i, a non-record element after r0, one thumbnail each.
  explicit UndoFixture(int records) {
    doc.SetEditRecorder(&recorder);
    LoadBuilt([records](XmlNode& root) {
      for (int i = 0; i < records; ++i) {
        XmlNode* record = root.AddChild("record", "r" + std::to_string(i));
        WriteAttribute(*record, kImageIndexAttribute, SettingValue(i));
        if (i == 0) root.AddChild("note", "kept in place");
      }
    });
    for (int i = 0; i < records; ++i) doc.SetThumbnail(i, PixelImage(1, 1, uint32_t(i)));
    recorder.told.clear();
  }
  std::string Tree() const { return doc.DataFile()->DataRoot()->NodeText(); }
  std::vector<uint32_t> ThumbnailSeeds() const {
    std::vector<uint32_t> out;
    for (const Thumbnail& t : doc.Thumbnails()) out.push_back(t.Pixels.at(0));
    return out;
  }
};

TEST(DocumentUndo, RemovedRecordsGoBackToTheirPlacesWithTheirThumbnails) {
  UndoFixture f(5);
  f.Click(1);
  f.CtrlClick(3);
  f.CtrlClick(4);
  const std::string tree = f.Tree();
  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(f.recorder.told, std::vector<std::string>{"remove"});
  ASSERT_EQ(f.recorder.removed.size(), 3u);
  EXPECT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 2}));

  f.doc.PutBackRecords(f.recorder.removed);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  // Every record that came back is selected, the first of them the current row.
  EXPECT_EQ(f.doc.SelectedRows(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(f.doc.FocusedRow(), 1);
  // Taken again by their rows, as Redo does: the same tree as after the removal.
  TakenRecords again = f.doc.TakeRecords({4, 1, 3});
  EXPECT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(again[0].Element->Value(), "r1");
}

TEST(DocumentUndo, MovedRowsComeBackInOrderAndOtherElementsStay) {
  UndoFixture f(5);
  const std::string tree = f.Tree();
  ASSERT_TRUE(f.doc.MoveRecords({0, 2}, 5));
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"move"});
  const std::string moved = f.Tree();
  ASSERT_NE(moved, tree);

  f.doc.RestoreOrder(f.recorder.moved, true);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(f.doc.SelectedRows(), (std::vector<int>{0, 2}));
  f.doc.RestoreOrder(f.recorder.moved, false);
  EXPECT_EQ(f.Tree(), moved);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{1, 3, 4, 0, 2}));

  // One row past its neighbour: the edit holds the two places that changed, not the list.
  ASSERT_TRUE(f.doc.MoveRecords({0}, 2));
  EXPECT_EQ(f.recorder.moved.Places.size(), 2u);
}

// A size change empties the strip; records shown afterwards lose their indices as well, and
// taking the change back gives them and the whole strip back.
TEST(DocumentUndo, SizeChangeComesBackWithTheStripAndEveryIndex) {
  UndoFixture f(4);
  for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u})
    f.doc.AddStripPicture({StripPictureKind::AlphaPicture, PixelImage(25, 25, c), {}});
  const std::string strip = f.doc.Strip().WriteData();
  f.Click(3);
  f.Click(1);
  const std::string tree = f.Tree();
  f.prompts.optionsAnswers.push_back([](PackageOptions& o) {
    o.Width = "32";
    o.Name = "Resized";
    return true;
  });
  f.doc.EditPackageSettings();
  EXPECT_EQ(f.recorder.told, std::vector<std::string>{"settings"});
  EXPECT_EQ(f.doc.Strip().Count(), 0);
  f.Click(3);  // shown on the empty strip: its index goes
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[3].Record), -1);

  f.doc.RestoreSettings(f.recorder.settings, true);
  EXPECT_EQ(f.doc.PackageName(), "unnamed");
  EXPECT_EQ(f.doc.Strip().WriteData(), strip);
  EXPECT_EQ(f.Tree(), tree);
  f.doc.RestoreSettings(f.recorder.settings, false);
  EXPECT_EQ(f.doc.PackageName(), "Resized");
  EXPECT_EQ(f.doc.Strip().Width(), 32);
  EXPECT_EQ(f.doc.Strip().Count(), 0);
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[1].Record), -1);
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[3].Record), 3);
}

// Records appended to a package with an empty strip make that strip anew at 32 bits; taking them
// back gives the old strip and settings back too.
TEST(DocumentUndo, AppendedRecordsGoWithTheStripMadeForThem) {
  UndoFixture f(2);
  const std::string tree = f.Tree();
  const std::string settings = f.doc.DataFile()->Settings()->NodeText();
  const uint16_t flags = f.doc.Strip().Flags();
  f.doc.AppendRecords(
      [](XmlDataFile& package, ImageList& strip) {
        package.DataRoot()->AddChild("record", "appended");
        strip.AddWithAlpha(PixelImage(20, 20, 0x80FF0000u));
      },
      PackageDocument::StripSize{20, 20});
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"append"});
  ASSERT_EQ(f.doc.RowCount(), 3);
  ASSERT_TRUE(f.recorder.settings.OtherStrip);
  EXPECT_EQ(f.doc.Strip().Width(), 20);

  TakenRecords records = f.doc.TakeRecords({2});
  TakenImages images = f.doc.TakeStripImages(0, 1);
  f.doc.RestoreSettings(f.recorder.settings, true);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.doc.DataFile()->Settings()->NodeText(), settings);
  EXPECT_EQ(f.doc.Strip().Width(), kDefaultImageSize);
  EXPECT_EQ(f.doc.Strip().Flags(), flags);
  EXPECT_EQ(f.doc.Strip().Count(), 0);
}

// An append that fails midway leaves what it added shown and in one step of the history, so
// that Undo still gives back the package of before.
TEST(DocumentUndo, AnAppendThatFailsMidwayCanBeTakenBack) {
  UndoFixture f(2);
  const std::string tree = f.Tree();
  const std::string strip = f.doc.Strip().WriteData();
  EXPECT_THROW(f.doc.AppendRecords([](XmlDataFile& package, ImageList& images) {
    package.DataRoot()->AddChild("record", "first");
    images.AddWithAlpha(PixelImage(kDefaultImageSize, kDefaultImageSize, 0x80FF0000u));
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"append"});
  ASSERT_EQ(f.doc.RowCount(), 3);
  EXPECT_EQ(f.doc.Rows()[2].Caption, "first");
  EXPECT_EQ(int(f.doc.Thumbnails().size()), f.doc.RowCount());

  TakenRecords records = f.doc.TakeRecords({2});
  TakenImages images = f.doc.TakeStripImages(f.doc.Strip().Count() - 1, 1);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.doc.Strip().WriteData(), strip);
}

// Add Image can give an empty strip the first picture's size; the edit keeps the size it had, so
// that taking the images back gives the strip of before, and making them again the one after.
TEST(DocumentUndo, PicturesThatSizedAnEmptyStripGoWithThatSize) {
  UndoFixture f(2);
  const std::string settings = f.doc.DataFile()->Settings()->NodeText();
  const std::string empty = f.doc.Strip().WriteData();
  const StripPicture face{StripPictureKind::AlphaPicture, PixelImage(16, 16, 0x80FF0000u), {}};
  ASSERT_EQ(f.doc.AddStripPictures({face}, PictureFit::Scale, PackageDocument::StripSize{16, 16}),
            1);
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"strip-add"});
  ASSERT_TRUE(f.recorder.settings.OtherStrip);
  const std::string added = f.doc.Strip().WriteData();

  TakenImages images = f.doc.TakeStripImages(0, 1);
  f.doc.RestoreSettings(f.recorder.settings, true);
  EXPECT_EQ(f.doc.Strip().WriteData(), empty);
  EXPECT_EQ(f.doc.Strip().Width(), kDefaultImageSize);
  EXPECT_EQ(f.doc.DataFile()->Settings()->NodeText(), settings);
  f.doc.RestoreSettings(f.recorder.settings, false);
  f.doc.PutBackStripImages(images);
  EXPECT_EQ(f.doc.Strip().WriteData(), added);
}

// When no picture goes in, the empty strip keeps its size and nothing counts as an edit.
TEST(DocumentUndo, AnEmptyStripKeepsItsSizeWhenNoPictureGoesIn) {
  struct Case {
    const char* name;
    std::vector<StripPicture> pictures;
    bool raises;
  };
  // One image a pixel: more images than a package can store, refused before any goes in.
  const StripPicture tooMany{
      StripPictureKind::Bitmap, PixelImage(ImageList::kMaxCount + 1, 1, 0xFF00FF00u), {}};
  const Case cases[] = {{"no pictures", {}, false}, {"a picture refused whole", {tooMany}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoFixture f(1);
    const std::string empty = f.doc.Strip().WriteData();
    auto add = [&] {
      return f.doc.AddStripPictures(c.pictures, PictureFit::Scale,
                                    PackageDocument::StripSize{1, 1});
    };
    if (c.raises)
      EXPECT_THROW(add(), std::exception);
    else
      EXPECT_EQ(add(), 0);
    EXPECT_EQ(f.doc.Strip().WriteData(), empty);
    EXPECT_TRUE(f.recorder.told.empty());
    EXPECT_FALSE(f.doc.Modified());
  }
}

}  // namespace
}  // namespace gp::testing
