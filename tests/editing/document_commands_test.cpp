// The undoable commands without a window: each operation hands its recorder one command of its
// name, and the command taken back gives the file, the rows and the thumbnails they had before to
// the byte, made again those they had after; then the details of the commands that keep a strip
// or move records.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editing/anim_images.h"
#include "editing/commands/document_command.h"
#include "editing/commands/move_records_command.h"
#include "editing/document_edits.h"
#include "editing/package_document.h"
#include "editing/strip_images.h"
#include "fake_window.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace gp::testing {
namespace {

// Keeps what it is told, as the window's history does.
struct KeepingRecorder : EditRecorder {
  // The commands' texts, and "cleared" for each new history.
  std::vector<std::string> told;
  std::vector<std::unique_ptr<DocumentCommand>> commands;

  void HistoryCleared() override { told.push_back("cleared"); }
  void CommandDone(std::unique_ptr<DocumentCommand> command) override {
    told.push_back(command->Text());
    commands.push_back(std::move(command));
  }
  DocumentCommand& Last() { return *commands.back(); }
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
  // As the window's history takes a step: the panel committed first, nothing the step does
  // recorded, the selected record shown after.
  void Step(void (DocumentCommand::*step)(PackageDocument&)) {
    doc.CommitRecord();
    {
      auto quiet = doc.SuppressRecording();
      (recorder.Last().*step)(doc);
    }
    doc.ShowRecord();
  }
  void Undo() { Step(&DocumentCommand::Undo); }
  void Redo() { Step(&DocumentCommand::Redo); }
};

// --- every command: undone and redone to the byte ---------------------------------------------

// GIF data "decoded" to a picture of its length, as a real decoder gives each GIF its picture.
struct FakeAnimImages : AnimImageHost {
  PixelImage FirstFrameBitmap(std::string_view gif) const override {
    return PixelImage(8, 8, Opaque(static_cast<uint32_t>(gif.size())));
  }
  void ShowAnimImage(std::string_view) override {}
  void ReportAnimImageError(const std::string& message) override { ADD_FAILURE() << message; }
};

// Four records with every child, so that showing one changes nothing, the second without an
// image index, the fourth with an animated image; a non-record element between them; three
// strip images.
struct PackageFixture : UndoFixture {
  std::string dir = ScratchDir("commands");
  std::string file = dir + "/pkg.xgp";

  FakeAnimImages anim;

  PackageFixture() : UndoFixture(0) {
    doc.SetAnimImages(&anim);
    LoadBuilt([](XmlNode& root) {
      const char* names[] = {"zero", "one", "two", "three"};
      for (int i = 0; i < 4; ++i) {
        XmlNode* record = root.AddChild("record", names[i]);
        if (i != 2) WriteAttribute(*record, kImageIndexAttribute, SettingValue(i == 3 ? 2 : i));
        for (const char* child : {"Expression", "PasteText", "Proto"})
          record->AddChild(child, std::string(":") + names[i] + ":");
        XmlNode* image = record->AddChild("Image");
        if (i == 3) {
          WriteBinaryValue(*image, "GIF89a stored");
          image->SetCData(true);
        }
        if (i == 1) root.AddChild("note", "not a record");
      }
    });
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
      doc.AddStripPicture({StripPictureKind::AlphaPicture, PixelImage(25, 25, colour), {}});
    doc.SetModified();
    Click(1);
    recorder.told.clear();
  }

  // What the user has: the file a save writes, the rows' captions and their thumbnails.
  struct State {
    std::string file;
    std::vector<std::string> captions;
    // Each row's thumbnail as its first pixel; 0 for none.
    std::vector<uint32_t> thumbnails;
    friend bool operator==(const State&, const State&) = default;
    friend void PrintTo(const State& state, std::ostream* out) {
      *out << "captions";
      for (const std::string& caption : state.captions) *out << " " << caption;
      *out << ", thumbnails";
      for (uint32_t thumbnail : state.thumbnails) *out << " " << thumbnail;
      *out << ", file:\n" << state.file;
    }
  };
  State Saved() {
    EXPECT_TRUE(doc.SavePackage(file));
    State state{ReadBytes(file), {}, {}};
    for (const RecordRow& row : doc.Rows()) state.captions.push_back(row.Caption);
    for (const Thumbnail& t : doc.Thumbnails())
      state.thumbnails.push_back(t.Empty() ? 0 : t.Pixels.at(0));
    return state;
  }
};

struct CommandCase {
  const char* text;
  std::function<void(PackageFixture&)> run;
};

class EveryCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EveryCommandTest, UndoneAndRedoneGivesTheExactFiles) {
  const CommandCase& c = GetParam();
  PackageFixture f;
  const PackageFixture::State before = f.Saved();

  c.run(f);
  EXPECT_TRUE(f.prompts.AllAnswered());
  const PackageFixture::State after = f.Saved();
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{c.text});
  EXPECT_NE(after, before);

  f.Undo();
  EXPECT_EQ(f.Saved(), before);
  f.Redo();
  EXPECT_EQ(f.Saved(), after);
  f.Undo();
  EXPECT_EQ(f.Saved(), before);
  // Neither the steps nor the saves between them were new changes.
  EXPECT_EQ(f.recorder.told.size(), 1u);
}

const CommandCase kCommands[] = {
    {"Edit Record",
     [](PackageFixture& f) {
       f.TypeName("renamed");
       f.view.panel.PasteText.clear();
       f.Click(2);
     }},
    {"Choose Image",
     [](PackageFixture& f) {
       f.view.panel.ImageIndex = 2;  // the selector's entry, as the user picked it
       AssignRecordImage(f.doc, 2);
     }},
    {"Add Record", [](PackageFixture& f) { f.doc.AddRecord(); }},
    {"Remove Records",
     [](PackageFixture& f) {
       f.Click(0);
       f.CtrlClick(2);
       f.CtrlClick(3);
       f.prompts.removeAnswers.push_back(true);
       f.doc.RemoveSelectedRecords();
     }},
    {"Remove Record",
     [](PackageFixture& f) {
       f.prompts.removeAnswers.push_back(true);
       f.doc.RemoveSelectedRecords();
     }},
    {"Move Record Up",
     [](PackageFixture& f) {
       f.Click(2);
       f.doc.MoveRecordUp();
     }},
    {"Move Record Down", [](PackageFixture& f) { f.doc.MoveRecordDown(); }},
    {"Move Records",
     [](PackageFixture& f) {
       f.doc.MoveRecords({0, 2}, 4);
     }},
    {"Add Images",
     [](PackageFixture& f) {
       f.doc.AddStripPictures(
           {{StripPictureKind::AlphaPicture, PixelImage(50, 25, 0xFF102030u), {}}});
     }},
    {"Remove Image",
     [](PackageFixture& f) {
       // The selector follows the strip: the second record's image is gone.
       f.view.panel.ImageIndex = RemoveStripImage(f.doc, 1)[1];
     }},
    {"Add Animated Image",
     [](PackageFixture& f) {
       StoreAnimImage(f.doc, "GIF89a new", f.anim.FirstFrameBitmap("GIF89a new"));
     }},
    {"Clear Animated Image",
     [](PackageFixture& f) {
       f.Click(3);
       ClearAnimImage(f.doc, 0, 0);
     }},
    {"DataBase Settings",
     [](PackageFixture& f) {
       f.prompts.optionsAnswers.push_back([](PackageOptions& o) {
         o.Name = "Resized";
         o.Width = "32";
         return true;
       });
       f.doc.EditPackageSettings();
     }},
    {"Add Records",
     [](PackageFixture& f) {
       // A whole record, as a theme's are.
       f.doc.AppendRecords([](XmlDataFile& package, ImageList& strip) {
         XmlNode* record = package.DataRoot()->AddChild("record", "appended");
         for (const char* child : {"Expression", "PasteText", "Proto", "Image"})
           record->AddChild(child);
         strip.AddWithAlpha(PixelImage(25, 25, 0x80FF0000u));
       });
     }},
    {"Import Records",
     [](PackageFixture& f) {
       f.prompts.openAnswers.push_back(CopyExample(f.dir, "other.xgp"));
       f.doc.ImportFromPackage();
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) {
                           std::string name = info.param.text;
                           std::erase(name, ' ');
                           return name;
                         });

// --- what the commands keep -------------------------------------------------------------------

TEST(DocumentCommands, RemovedRecordsGoBackToTheirPlacesWithTheirThumbnails) {
  UndoFixture f(5);
  f.Click(1);
  f.CtrlClick(3);
  f.CtrlClick(4);
  const std::string tree = f.Tree();
  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(f.recorder.told, std::vector<std::string>{"Remove Records"});
  EXPECT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 2}));

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  // Every record that came back is selected, the first of them the current row.
  EXPECT_EQ(f.doc.SelectedRows(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(f.doc.FocusedRow(), 1);
  // Taken again by their rows: the same records go as with the removal.
  f.recorder.Last().Redo(f.doc);
  EXPECT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.doc.Rows()[1].Caption, "r2");
}

TEST(DocumentCommands, MovedRowsComeBackInOrderAndOtherElementsStay) {
  UndoFixture f(5);
  const std::string tree = f.Tree();
  ASSERT_TRUE(f.doc.MoveRecords({0, 2}, 5));
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"Move Records"});
  const std::string moved = f.Tree();
  ASSERT_NE(moved, tree);

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(f.doc.SelectedRows(), (std::vector<int>{0, 2}));
  f.recorder.Last().Redo(f.doc);
  EXPECT_EQ(f.Tree(), moved);
  EXPECT_EQ(f.ThumbnailSeeds(), (std::vector<uint32_t>{1, 3, 4, 0, 2}));

  // One row past its neighbour: the command holds the two places that changed, not the list.
  ASSERT_TRUE(f.doc.MoveRecords({0}, 2));
  EXPECT_EQ(f.recorder.told.back(), "Move Record");
  EXPECT_EQ(static_cast<MoveRecordsCommand&>(f.recorder.Last()).Change().Places.size(), 2u);
}

// A size change empties the strip; records shown afterwards lose their indices as well, and
// taking the change back gives them and the whole strip back.
TEST(DocumentCommands, SizeChangeComesBackWithTheStripAndEveryIndex) {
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
  EXPECT_EQ(f.recorder.told, std::vector<std::string>{"DataBase Settings"});
  EXPECT_EQ(f.doc.Strip().Count(), 0);
  f.Click(3);  // shown on the empty strip: its index goes
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[3].Record), -1);

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.doc.PackageName(), "unnamed");
  EXPECT_EQ(f.doc.Strip().WriteData(), strip);
  EXPECT_EQ(f.Tree(), tree);
  f.recorder.Last().Redo(f.doc);
  EXPECT_EQ(f.doc.PackageName(), "Resized");
  EXPECT_EQ(f.doc.Strip().Width(), 32);
  EXPECT_EQ(f.doc.Strip().Count(), 0);
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[1].Record), -1);
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[3].Record), 3);
}

// Records appended to a package with an empty strip make that strip anew at 32 bits; taking them
// back gives the old strip and settings back too.
TEST(DocumentCommands, AppendedRecordsGoWithTheStripMadeForThem) {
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
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"Add Records"});
  ASSERT_EQ(f.doc.RowCount(), 3);
  EXPECT_EQ(f.doc.Strip().Width(), 20);
  EXPECT_EQ(f.doc.Strip().BitsPerPixel(), 32);

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.doc.DataFile()->Settings()->NodeText(), settings);
  EXPECT_EQ(f.doc.Strip().Width(), kDefaultImageSize);
  EXPECT_EQ(f.doc.Strip().Flags(), flags);
  EXPECT_EQ(f.doc.Strip().Count(), 0);
}

// An append that fails midway leaves what it added shown and in one command, so that Undo still
// gives back the package of before.
TEST(DocumentCommands, AnAppendThatFailsMidwayCanBeTakenBack) {
  UndoFixture f(2);
  const std::string tree = f.Tree();
  const std::string strip = f.doc.Strip().WriteData();
  EXPECT_THROW(f.doc.AppendRecords([](XmlDataFile& package, ImageList& images) {
    package.DataRoot()->AddChild("record", "first");
    images.AddWithAlpha(PixelImage(kDefaultImageSize, kDefaultImageSize, 0x80FF0000u));
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"Add Records"});
  ASSERT_EQ(f.doc.RowCount(), 3);
  EXPECT_EQ(f.doc.Rows()[2].Caption, "first");
  EXPECT_EQ(int(f.doc.Thumbnails().size()), f.doc.RowCount());

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.Tree(), tree);
  EXPECT_EQ(f.doc.Strip().WriteData(), strip);
}

// Add Image can give an empty strip the first picture's size; the command keeps the size it had,
// so that taking the images back gives the strip of before, and making them again the one after.
TEST(DocumentCommands, PicturesThatSizedAnEmptyStripGoWithThatSize) {
  UndoFixture f(2);
  const std::string settings = f.doc.DataFile()->Settings()->NodeText();
  const std::string empty = f.doc.Strip().WriteData();
  const StripPicture face{StripPictureKind::AlphaPicture, PixelImage(16, 16, 0x80FF0000u), {}};
  ASSERT_EQ(f.doc.AddStripPictures({face}, PictureFit::Scale, PackageDocument::StripSize{16, 16}),
            1);
  ASSERT_EQ(f.recorder.told, std::vector<std::string>{"Add Image"});
  const std::string added = f.doc.Strip().WriteData();

  f.recorder.Last().Undo(f.doc);
  EXPECT_EQ(f.doc.Strip().WriteData(), empty);
  EXPECT_EQ(f.doc.Strip().Width(), kDefaultImageSize);
  EXPECT_EQ(f.doc.DataFile()->Settings()->NodeText(), settings);
  f.recorder.Last().Redo(f.doc);
  EXPECT_EQ(f.doc.Strip().WriteData(), added);
}

// When no picture goes in, the empty strip keeps its size and nothing counts as an edit.
TEST(DocumentCommands, AnEmptyStripKeepsItsSizeWhenNoPictureGoesIn) {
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

// While the history takes a step, nothing the document does is a new change, and no package
// loaded then clears the history.
TEST(DocumentCommands, NothingIsRecordedWhileRecordingIsSuppressed) {
  UndoFixture f(2);
  {
    auto quiet = f.doc.SuppressRecording();
    f.doc.AddRecord();
    f.doc.LoadPackage("");
  }
  EXPECT_TRUE(f.recorder.told.empty());
  f.doc.AddRecord();
  f.doc.LoadPackage("");
  EXPECT_EQ(f.recorder.told, (std::vector<std::string>{"Add Record", "cleared"}));
}

}  // namespace
}  // namespace gp::testing
