// Other chat programs' emoticon themes in the window: Import Theme..., Export Theme..., Add
// Records from Pictures... (main_window_drops.cpp hands them dropped themes and pictures). What
// they do to the package is src/themes'; the questions and the report are theme_prompts.h's.

#include <QAction>
#include <QMenu>

#include "pictures/picture_readers.h"
#include "pictures/theme_picture_codec_qt.h"
#include "platform/codepage/code_page.h"
#include "themes/theme_export.h"
#include "themes/theme_import.h"
#include "themes/theme_package.h"
#include "themes/theme_source.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "ui/theme_prompts.h"
#include "ui/wait_cursor.h"

namespace parts = gp::main_window_parts;

namespace {

using gp::WaitCursor;

// Built at the first call and shared by later imports and exports; the reference stays good until
// the program ends.
const gp::ThemePictureCodec& Codec() {
  static const gp::QtThemePictureCodec codec;
  return codec;
}

}  // namespace

void MainWindow::CreateThemeActions() {
  // The pictures of Import Items, Export Items and Add Image, whose kin these are.
  importThemeAction_ = NewAction(parts::kImportThemeAction, "Import Theme...",
                                 "Import another program's emoticon theme", 11);
  exportThemeAction_ = NewAction(parts::kExportThemeAction, "Export Theme...",
                                 "Write the records as another program's emoticon theme", 10);
  recordsFromPicturesAction_ =
      NewAction(parts::kRecordsFromPicturesAction, "Add Records from Pictures...",
                "One new record for each picture file", 5);
  connect(importThemeAction_, &QAction::triggered, this, &MainWindow::ChooseThemeToImport);
  connect(exportThemeAction_, &QAction::triggered, this, &MainWindow::ChooseThemeToExport);
  connect(recordsFromPicturesAction_, &QAction::triggered, this,
          &MainWindow::ChoosePicturesForRecords);
  // After the file commands, before the code pages and the quit command.
  QAction* before = codePageMenu_ ? codePageMenu_->menuAction() : nullptr;
  // Each insertion lands directly before the same action, so the calls stand in the order the menu
  // shows them. Without a code page menu, before is null and Qt appends instead, which gives the
  // same order at the menu's end.
  mainMenu_->insertSeparator(before);
  mainMenu_->insertAction(before, importThemeAction_);
  mainMenu_->insertAction(before, exportThemeAction_);
  mainMenu_->insertAction(before, recordsFromPicturesAction_);
  mainMenu_->insertSeparator(before);
}

bool MainWindow::IsThemeSource(const QString& folderOrFile) {
  // The gp:: is needed: the bare name would find this member and hide the free function.
  return gp::IsThemeSource(PathBytes(folderOrFile));
}

// The second half of both imports, called inside their Run: it settles the picture size, builds
// the records, appends them and reports. The document is not changed before AppendRecords, so
// leaving earlier keeps the package as it was.
void MainWindow::AppendThemeRecords(const gp::ThemeImporter& importer, const QString& title) {
  gp::PackageDocument& doc = *document_;
  int width = doc.Strip().Width();
  int height = doc.Strip().Height();
  const bool emptyStrip = doc.Strip().Count() == 0;
  gp::PictureFit fit = gp::PictureFit::Scale;
  const std::vector<gp::SizeMismatch> mismatches = importer.Mismatches(width, height);
  if (!mismatches.empty()) {
    // Only an empty strip can still take another size, so only then does the question get the
    // first picture's size. The dereference below relies on that choice being offered only when
    // firstSize holds a value.
    const auto firstSize =
        emptyStrip ? importer.FirstPictureSize() : std::optional<std::pair<int, int>>();
    const int choice =
        Prompts().Choose(gp::PictureSizeRequest(title, mismatches, width, height, firstSize));
    // A negative choice means that no size was picked: nothing is built, appended or reported.
    if (choice < 0) return;
    if (choice == gp::kSizePadOrCrop) fit = gp::PictureFit::PadOrCrop;
    // With an empty strip of 19 by 19 and a first picture of 24 by 20, width becomes 24 and height
    // 20; fit stays Scale, and the same pair sizes the new strip below.
    if (choice == gp::kSizeFirstPicture) std::tie(width, height) = *firstSize;
  }
  const gp::ThemeImport import = importer.Build(gp::ActiveCodePage(), width, height, fit);
  // Without records the document is left alone, but the report below still tells the user what
  // came of the import.
  if (!import.Records.empty()) {
    // An empty strip takes the pictures at 32 bits, so that they keep their alpha.
    std::optional<gp::PackageDocument::StripSize> newStrip;
    if (emptyStrip) newStrip = gp::PackageDocument::StripSize{width, height};
    // One document operation for the whole import: the step the history records.
    doc.AppendRecords(
        [&import](XmlDataFile& package, ImageList& strip) {
          gp::AppendThemeImport(package, strip, import);
        },
        newStrip);
  }
  Prompts().Ask(gp::ThemeReportRequest(title, import.Report));
}

void MainWindow::ImportTheme(const QString& folderOrFile) {
  Run([&] {
    // The optional lets the importer outlive the inner block, while wait ends with it, before
    // AppendThemeRecords can ask its questions.
    std::optional<gp::ThemeImporter> importer;
    {
      WaitCursor wait;
      importer.emplace(PathBytes(folderOrFile), Codec());
    }
    AppendThemeRecords(*importer, gp::kImportThemeTitle);
  });
}

void MainWindow::ChooseThemeToImport() {
  const std::optional<QString> file = Prompts().OpenFile(gp::ImportThemeRequest());
  if (file) ImportTheme(*file);
}

void MainWindow::ChoosePicturesForRecords() {
  gp::FileRequest request;
  request.title = gp::kRecordsFromPicturesTitle;
  request.filter =
      QString::fromStdString(gp::PictureReaders::BarFilterText(PictureReaders().OpenFilter()));
  request.mustExist = true;
  AddRecordsFromPictures(Prompts().OpenFiles(request));
}

void MainWindow::AddRecordsFromPictures(const QStringList& files) {
  if (files.isEmpty()) return;
  Run([&] {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(PathBytes(file));
    std::optional<gp::ThemeImporter> importer;
    {
      WaitCursor wait;
      importer.emplace(gp::ThemeImporter::FromPictureFiles(paths, Codec()));
    }
    AppendThemeRecords(*importer, gp::kRecordsFromPicturesTitle);
  });
}

// Both questions come before Run, so leaving either one unanswered writes nothing. The choice is
// an index into kThemeFormats, so ThemeFormatRequest must list the formats in that table's order.
void MainWindow::ChooseThemeToExport() {
  const int choice = Prompts().Choose(gp::ThemeFormatRequest());
  if (choice < 0) return;
  const std::optional<QString> folder = Prompts().ChooseFolder(gp::kExportThemeTitle);
  if (!folder) return;
  Run([&] {
    const gp::PackageDocument& doc = *document_;
    gp::ThemeExportSource source;
    source.Name = doc.PackageName();
    source.Notes = doc.PackageNotes();
    source.Author = doc.PackageAuthor();
    if (doc.DataFile()) source.Records = gp::PackageThemeRecords(*doc.DataFile());
    // A pointer to the document's own strip, not a copy: it has to stay valid until ExportTheme
    // returns.
    source.Strip = &doc.Strip();
    gp::ThemeReport report;
    {
      WaitCursor wait;
      report = gp::ExportTheme(source, gp::kThemeFormats[choice], PathBytes(*folder),
                               gp::ActiveCodePage(), Codec());
    }
    Prompts().Ask(gp::ThemeReportRequest(gp::kExportThemeTitle, report));
  });
}
