// A whole package file opened the way the editor opens it: the data file, the settings, the
// strip, the record list with every record's thumbnail, then every record shown in turn with its
// animated image. Whatever the file holds, each step either works or raises an error whose text
// the user sees. A package that opened exports its records, imports itself and is saved, and
// what was exported or saved opens again.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "editing/anim_images.h"
#include "editing/document_seams.h"
#include "editing/package_document.h"
#include "fuzz_check.h"
#include "list_selection.h"
#include "pictures/gif_image.h"
#include "pictures/picture.h"
#include "qt_offscreen.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"
#include "temp_file.h"

namespace {

using namespace gp;

class QuietView : public DocumentView {
 public:
  const PackageDocument* document = nullptr;
  PanelValues panel;
  PanelValues ReadPanel() const override { return panel; }
  void WritePanel(const PanelValues& values) override { panel = values; }
  int ImageSelectorCount() const override { return document ? document->Strip().Count() : 0; }
  void ShowPanelSoon() override {}
  void HidePanelSoon() override {}
  void ClearRecordDisplay() override {}
  void ShowRecordTitle(const std::string&) override {}
  // Told of the document's rows by the harness (AddListener), as the list would be.
  gp::testing::ListSelection selection;
  std::vector<int> SelectedRows() const override { return selection.Selected(); }
  int CurrentRow() const override { return selection.Current(); }
  void SelectRows(const std::vector<int>& rows) override { selection.SelectRows(rows); }
  void ScrollToRow(int) override {}
  void SetAllExpressionsView(bool, const std::string&) override {}
};

// The file dialogs give the files the target names; nothing else is asked.
class FilePrompts : public DocumentPrompts {
 public:
  std::optional<std::string> openFile, saveFile;
  PromptAnswer AskSaveChanges() override { return PromptAnswer::No; }
  bool ConfirmRemove() override { return false; }
  std::optional<std::string> ChooseOpenFile(FileDialogState&) override { return openFile; }
  std::optional<std::string> ChooseSaveFile(FileDialogState&) override { return saveFile; }
  bool EditOptions(PackageOptions&) override { return false; }
  // Damaged files are opened: what the lenient reader made of them is what gets exercised.
  bool ConfirmOpenDamaged(const PackageDamage&) override { return true; }
  bool ConfirmReplaceDamaged(const PackageDamage&) override { return true; }
  bool ConfirmSaveOverChanged(const std::string&, const std::string&) override { return true; }
  bool ConfirmWriteInPlace(const std::string&, const std::string&) override { return false; }
  void ShowSaveNotes(const std::vector<std::string>&) override {}
};

// A package file that could not be opened cannot be imported either, and the import changes
// nothing but the modified flag.
void ImportUnreadable(const std::string& file, FilePrompts& prompts, AnimImageHost& host) {
  QuietView view;
  PackageDocument doc(view, prompts, fuzz::ScratchDir().string());
  view.document = &doc;
  doc.AddListener(view.selection);
  doc.SetAnimImages(&host);
  doc.LoadPackage("");
  const std::string before = doc.DataFile()->Tree().GetText();
  prompts.openFile = file;
  try {
    doc.ImportFromPackage();
  } catch (const gp::ListIndexError&) {
  } catch (const gp::NestingTooDeepError&) {
  } catch (const gp::EImageListError& e) {
    GP_FUZZ_CHECK(std::string_view(e.what()).starts_with(gp::kImageListReadFailed));
  }
  GP_FUZZ_CHECK(doc.RowCount() == 0 && doc.Strip().Count() == 0);
  GP_FUZZ_CHECK(doc.DataFile()->Tree().GetText() == before);
}

// The window's GIF decoding, without the animator widget.
class GifHost : public AnimImageHost {
 public:
  PixelImage FirstFrameBitmap(std::string_view gif) const override {
    GifImage image;
    image.LoadFromBytes(gif);
    return ToPixelImage(image.Frame0Bitmap());
  }
  void ShowAnimImage(std::string_view gif) override {
    GifImage image;
    image.LoadFromBytes(gif);
    GP_FUZZ_CHECK(image.Empty() || (image.Bytes() == gif && image.Width() > 0));
  }
  void ReportAnimImageError(const std::string& message) override {
    GP_FUZZ_CHECK(message == kGifCorrupt || message == kUnknownGifVersion);
  }
};

// Every record in turn, as clicking down the list does. Showing a record never fails: a stored
// GIF that cannot be read is reported through the host and the record is still shown.
void ShowEveryRecord(PackageDocument& doc, QuietView& view) {
  for (int row = 0; row < doc.RowCount(); ++row) {
    view.selection.SelectOnly(row);
    doc.CurrentRowChanged(row);
    GP_FUZZ_CHECK(doc.CurrentRecord() == doc.Rows()[row].Record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnsureGuiApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureGuiApplication();
  const std::string file = fuzz::WriteScratchFile(
      "input.xgp", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string saved = (fuzz::ScratchDir() / "saved.xgp").string();
  std::filesystem::remove(saved);

  QuietView view;
  FilePrompts prompts;
  GifHost host;
  PackageDocument doc(view, prompts, fuzz::ScratchDir().string());
  view.document = &doc;
  doc.AddListener(view.selection);
  doc.SetAnimImages(&host);
  // A file that cannot be read fails with the tree's or the image list's read error; any other
  // exception escapes and counts as a crash.
  try {
    doc.LoadPackage(file);
  } catch (const gp::ListIndexError& e) {
    GP_FUZZ_CHECK(std::string_view(e.what()) == "List index out of bounds (0)");
    ImportUnreadable(file, prompts, host);
    return 0;
  } catch (const gp::NestingTooDeepError&) {
    ImportUnreadable(file, prompts, host);
    return 0;
  } catch (const gp::EImageListError& e) {
    // A stream that declares more than a package holds says what after the common text.
    GP_FUZZ_CHECK(std::string_view(e.what()).starts_with(gp::kImageListReadFailed));
    ImportUnreadable(file, prompts, host);
    return 0;
  }
  GP_FUZZ_CHECK(static_cast<int>(doc.Thumbnails().size()) == doc.RowCount());
  ShowEveryRecord(doc, view);

  // Export every record; the exported package opens like any other.
  const std::string exported = (fuzz::ScratchDir() / "exported.xgp").string();
  std::filesystem::remove(exported);
  for (int row = 0; row < doc.RowCount(); ++row) view.selection.Select(row, true);
  prompts.saveFile = exported;
  bool didExport = true;
  try {
    doc.ExportSelectedRecords("22.12.2026");
  } catch (const EImageListError& e) {
    GP_FUZZ_CHECK(std::string_view(e.what()) == gp::kImageListWriteFailed);
    didExport = false;
  }
  if (didExport && doc.RowCount() > 0) {
    QuietView otherView;
    PackageDocument other(otherView, prompts, fuzz::ScratchDir().string());
    otherView.document = &other;
    other.AddListener(otherView.selection);
    other.SetAnimImages(&host);
    other.LoadPackage(exported);
    GP_FUZZ_CHECK(other.RowCount() == doc.RowCount());
  }

  // Import the file into itself: every record and every strip image once more.
  const int rows = doc.RowCount(), images = doc.Strip().Count();
  prompts.openFile = file;
  doc.ImportFromPackage();
  GP_FUZZ_CHECK(doc.RowCount() == 2 * rows);
  GP_FUZZ_CHECK(doc.Strip().Count() == 2 * images);
  GP_FUZZ_CHECK(static_cast<int>(doc.Thumbnails().size()) == doc.RowCount());

  try {
    doc.SavePackage(saved);
  } catch (const std::exception& e) {
    // Only a strip the stream format cannot hold may refuse to be written.
    GP_FUZZ_CHECK(std::string_view(e.what()) == "Failed to write ImageList data to stream");
    return 0;
  }
  // What this program wrote opens again, with every record and image: the writer gives every
  // name a spelling that reads back as that name.
  const int count = doc.Strip().Count();
  GP_FUZZ_CHECK(doc.LoadPackage(saved));
  GP_FUZZ_CHECK(doc.Strip().Count() == count);
  GP_FUZZ_CHECK(doc.RowCount() == 2 * rows);
  ShowEveryRecord(doc, view);
  return 0;
}
