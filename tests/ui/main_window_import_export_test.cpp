// Import Items and Export Items driven through the main window's actions and the prompts seam.
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "platform/system/system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "strip_change_count.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// A package file with `images` solid images and one record per index.
void WritePackage(const QString& path, int images, const QList<int>& indices) {
  // The path is encoded with QFile::encodeName here and throughout the tests because the storage
  // classes take a std::string in the file system's encoding, while Qt holds names as QString.
  XmlDataFile db(QFile::encodeName(path).toStdString());
  for (int i = 0; i < indices.size(); ++i) {
    // Records are named by position, so the first record of every package written here is "r0".
    // Indices are stored as given, with no check against the number of images.
    XmlNode* record = db.DataRoot()->AddChild("record", SettingValue("r" + std::to_string(i)));
    WriteAttribute(*record, "ImageIndex", SettingValue(indices[i]));
  }
  ImageList strip(25, 25, ImageList::ilcColorDDB | ImageList::ilcMask);
  // The multiplier gives the images different colours, 0x102030 for the first and 0x204060 for the
  // second, and i + 1 keeps the first from being black.
  for (int i = 0; i < images; ++i)
    strip.Add(gp::PixelImage(25, 25, gp::Opaque(0x102030u * (i + 1))));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
  db.Save();
}

// Returns the ImageIndex of each record as text, in file order. A record without the attribute
// gives "none", so a missing index can't pass for image 0.
QStringList IndicesIn(const QString& path) {
  XmlDataFile db(QFile::encodeName(path).toStdString());
  QStringList out;
  for (const auto& r : db.DataRoot()->Children())
    out << QString::fromStdString(ReadAttribute(*r, "ImageIndex", SettingValue("none")).Text());
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake. Every test names its own scratch folder, so packages and settings left by one
// don't reach another.
class MainWindowImportExportTest : public QObject {
  Q_OBJECT

 private slots:
  void importAppendsRecordsAndImagesAndSetsModified() {
    const QString dir = Scratch("import");
    WritePackage(dir + "/open.xgp", 5, {4});
    WritePackage(dir + "/other.xgp", 3, {0, 2});
    Window w(dir);
    // Loading straight through the document bypasses the open action, so the path that the import
    // dialog's starting folder is checked against is set separately.
    w.Doc().LoadPackage(QFile::encodeName(dir + "/open.xgp").toStdString());
    w.Doc().SetLastOpened(QFile::encodeName(dir + "/open.xgp").toStdString());

    w.prompts.AnswerOpenFile(dir + "/other.xgp");
    w.Trigger(parts::kImportAction);

    QCOMPARE(w.prompts.fileRequests.back().title, QString("Open Snipvault"));
    QCOMPARE(w.prompts.fileRequests.back().initialDir, dir);
    QCOMPARE(w.prompts.fileRequests.back().fileName, QString());
    QVERIFY(w.Doc().Modified());
    // Both packages have a record named "r0", and import keeps both: rows are appended, not merged
    // by name.
    QCOMPARE(w.RowTexts(), QStringList({"r0", "r0", "r1"}));
    QCOMPARE(w.Doc().Strip().Count(), 8);
    QCOMPARE(w.StripViewCount(), 8);
    // Thumbnails go with the three rows, not with the eight images in the strip.
    QCOMPARE(int(w.Doc().Thumbnails().size()), 3);
    // Imported images land after the five already there, so imported indices shift by 5: the last
    // record pointed at image 2 and now points at 2 + 5 = 7.
    QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[2].Record), 7);
    QVERIFY(w.prompts.Errors().isEmpty());
  }

  // The strip view and the selector are rebuilt once for the whole import, not once per image.
  void importRefreshesTheStripOnce() {
    const QString dir = Scratch("import-once");
    WritePackage(dir + "/open.xgp", 5, {4});
    WritePackage(dir + "/many.xgp", 60, {0, 59});
    // The package to open has to be set before the window is constructed, since it is loaded
    // during start.
    OpenOnStart(dir, dir + "/open.xgp");
    Window w(dir);
    // The counter is attached after the first package has loaded, so it sees the import's refresh
    // alone.
    gp::testing::StripChangeCount refreshes(w.Doc());
    w.prompts.AnswerOpenFile(dir + "/many.xgp");
    w.Trigger(parts::kImportAction);
    QCOMPARE(refreshes.count, 1);
    QCOMPARE(w.StripViewCount(), 65);
    QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 65);
    // Labels count from zero, so the last of the 5 + 60 images reads "64".
    QCOMPARE(w.StripViewText(64), QString("64"));
  }

  void cancelledImportChangesNothing() {
    const QString dir = Scratch("import-cancel");
    Window w(dir);
    w.prompts.AnswerOpenFile(std::nullopt);
    w.Trigger(parts::kImportAction);
    QVERIFY(!w.Doc().Modified());
    QCOMPARE(w.RowTexts(), QStringList());
  }

  void failedImportShowsTheErrorAndKeepsThePackage() {
    const QString dir = Scratch("import-fail");
    WriteAll(dir + "/empty.xgp", "");
    Window w(dir);
    w.prompts.AnswerOpenFile(dir + "/empty.xgp");
    w.Trigger(parts::kImportAction);
    // ")" sorts before ".", so the report adds no full stop.
    QCOMPARE(w.prompts.Errors(), QStringList({"List index out of bounds (0)"}));
    QVERIFY(w.Doc().Modified());  // set before the file was read
    QCOMPARE(w.RowTexts(), QStringList());
  }

  void exportIsEnabledOnlyWithASelectionAndWritesTheSelectedRows() {
    const QString dir = Scratch("export");
    WritePackage(dir + "/open.xgp", 8, {7, 2, 4});
    Window w(dir);
    w.Doc().LoadPackage(QFile::encodeName(dir + "/open.xgp").toStdString());
    // The document was loaded without going through an action, so the enabled states are brought
    // up to date by hand before they are checked.
    w->UpdateActions();
    QVERIFY(!w.Action(parts::kExportAction)->isEnabled());

    w.ClickRow(0);
    w.ClickRow(1, Qt::ControlModifier);
    QVERIFY(w.Action(parts::kExportAction)->isEnabled());
    // A fixed date keeps the expected "Exported" value independent of the day the test runs.
    w->Today = [] { return QDate(2026, 12, 22); };
    w.prompts.AnswerSaveFile(dir + "/out.xgp");
    w.Trigger(parts::kExportAction);

    QVERIFY(w.prompts.Errors().isEmpty());
    QCOMPARE(w.prompts.fileRequests.back().title, QString("Save Snipvault"));
    // The selected records used images 7 and 2 of the strip. The exported file carries just those
    // images, so the indices are renumbered from zero in row order.
    QCOMPARE(IndicesIn(dir + "/out.xgp"), QStringList({"0", "1"}));
    XmlDataFile exported(QFile::encodeName(dir + "/out.xgp").toStdString());
    // The system's short date, as grinpack export writes it.
    const QString expectedDate = QString::fromStdString(gp::sys::FormatShortDate(2026, 12, 22));
    QCOMPARE(QString::fromStdString(exported.ReadSetting("Exported", SettingValue()).Text()),
             expectedDate);
    QVERIFY(!w.Doc().Modified());
    // The working list must be empty again after an export, and the open document's own strip
    // keeps all eight images.
    QCOMPARE(w.Doc().WorkingList().Count(), 0);
    QCOMPARE(w.Doc().Strip().Count(), 8);
  }

  void exportWithNothingSelectedShowsNoDialog() {
    const QString dir = Scratch("export-none");
    WritePackage(dir + "/open.xgp", 1, {0});
    Window w(dir);
    w.Doc().LoadPackage(QFile::encodeName(dir + "/open.xgp").toStdString());
    w.ClickRow(0);
    w.ClickRow(0, Qt::ControlModifier);  // and off again
    QCOMPARE(w.Doc().SelectedCount(), 0);
    QVERIFY(!w.Action(parts::kExportAction)->isEnabled());
    // An answer is queued although no dialog is expected: if one did appear, the request count
    // would rise and the file could be written, failing the checks below.
    w.prompts.AnswerSaveFile(dir + "/out.xgp");
    const auto requests = w.prompts.fileRequests.size();
    w.Trigger(parts::kExportAction);
    w.Doc().ExportSelectedRecords("d");  // even when reached without the action's enabling
    QCOMPARE(w.prompts.fileRequests.size(), requests);
    QVERIFY(!QFile::exists(dir + "/out.xgp"));
  }

  // Export keeps no backup: a target that looks damaged is replaced only after the question.
  void exportOntoADamagedFileAsksBeforeReplacingIt_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel") << int(gp::kButtonCancel);
    QTest::newRow("Replace") << int(gp::kButtonReplace);
  }

  void exportOntoADamagedFileAsksBeforeReplacingIt() {
    QFETCH(int, answer);
    const QString dir = Scratch(QString("export-damaged-") + QTest::currentDataTag());
    WritePackage(dir + "/open.xgp", 2, {1});
    // The text stops inside the second record's opening tag. The first record is closed, so
    // dataroot is the one element reported as open.
    const QByteArray cut("<dataroot>\r\n  <record>\r\n    \"Theirs\"\r\n  </record>\r\n  <rec");
    WriteAll(dir + "/cut.xgp", cut);
    Window w(dir);
    w.Doc().LoadPackage(QFile::encodeName(dir + "/open.xgp").toStdString());
    w.ClickRow(0);
    w.prompts.AnswerSaveFile(dir + "/cut.xgp");
    w.prompts.AnswerAsk(gp::PromptButton(answer));
    w.Trigger(parts::kExportAction);

    QVERIFY(w.prompts.AllAnswered());
    QVERIFY(w.prompts.Errors().isEmpty());
    QCOMPARE(w.prompts.messages.size(), size_t(1));
    const gp::MessageRequest& asked = w.prompts.messages[0];
    QCOMPARE(asked.title, QString("Warning"));
    QCOMPARE(asked.text, QString("This package looks damaged"));
    QCOMPARE(asked.details,
             QString::fromUtf8("\u2022 1 element is not closed at the end of the file "
                               "(dataroot): the file may be cut short.\n\n"
                               "Export replaces it, with no backup: what it holds now could not "
                               "be recovered from it afterwards."));
    QCOMPARE(asked.buttons, gp::kButtonReplace | gp::kButtonCancel);
    // Enter and Escape both choose Cancel, so a reflex key press can't destroy the file.
    QCOMPARE(asked.enterButton, gp::kButtonCancel);
    QCOMPARE(asked.escapeButton, gp::kButtonCancel);
    // Cancel must leave the file byte for byte as it was. Replace writes the one selected record,
    // whose image index goes from 1 to 0.
    if (answer == gp::kButtonCancel)
      QCOMPARE(ReadAll(dir + "/cut.xgp"), cut);
    else
      QCOMPARE(IndicesIn(dir + "/cut.xgp"), QStringList({"0"}));
    QVERIFY(!QFile::exists(dir + "/cut.bak"));
    QVERIFY(!w.Doc().Modified());
    QCOMPARE(w.Doc().WorkingList().Count(), 0);
  }

  void exportToAFolderThatCannotBeWrittenLeavesThePackage() {
    const QString dir = Scratch("export-fail");
    WritePackage(dir + "/open.xgp", 1, {0});
    // A plain file stands where the target's folder should be, so the write fails whatever
    // permissions the test runs with.
    WriteAll(dir + "/file", "x");
    Window w(dir);
    w.Doc().LoadPackage(QFile::encodeName(dir + "/open.xgp").toStdString());
    w.ClickRow(0);
    w.prompts.AnswerSaveFile(dir + "/file/out.xgp");
    w.Trigger(parts::kExportAction);
    QCOMPARE(w.prompts.Errors().size(), 1);
    QVERIFY(w.prompts.Errors()[0].contains("out.xgp"));
    QVERIFY(!w.Doc().Modified());
    QCOMPARE(w.RowTexts(), QStringList({"r0"}));
  }
};

// The class is declared in this source file, so the moc output is included below, after the
// declaration it depends on.
QTEST_MAIN(MainWindowImportExportTest)
#include "main_window_import_export_test.moc"
