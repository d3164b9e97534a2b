// The main window's package commands, driven through its actions and the prompts seam: New, Open,
// Save, Save As, the save-changes prompt, the caption, start-up, the options dialog, closing and
// the settings file.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include "crafted_files.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/xml_data_file.h"
#include "widgets/package_options_dialog.h"
#include "widgets/package_options_dialog_parts.h"
#include "widgets/testing/window_part.h"
#include "widgets/yes_no_dialog_parts.h"
#include "window_fixture.h"

using namespace gp::testing;
namespace options = gp::package_options_dialog_parts;
namespace yes_no = gp::yes_no_dialog_parts;

namespace {

// Caption of a window whose package has no file yet. Once a package has been opened or saved, the
// caption is the file's path instead, so comparing with this text also tells whether the window
// still holds a nameless package.
const QString kNewCaption = "Grinpack Tool: New DataBase";

}  // namespace

// Runs the window's package commands from end to end. Each test builds its own Window on its own
// scratch folder and shares no fields with the others. The usual order is to put files and
// settings in the folder, build the window, queue the answers to the prompts, give the command,
// and then compare caption, rows, messages and files. A slot ending in _data fills the table for
// the slot of the same name, which Qt Test then runs once for each row.
class MainWindowDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithThePackageSavedLast_data();
  void startsWithThePackageSavedLast();
  void editedAndSavedFileHasTheExactBytes();
  void saveChangesPrompt_data();
  void saveChangesPrompt();
  void yesWithTheSaveDialogCancelledCancelsTheCommand_data();
  void yesWithTheSaveDialogCancelledCancelsTheCommand();
  void newOpenSaveAsAndTheCaption();
  void failedOpenKeepsThePreviousPackage();
  void saveOverAFileAnotherProgramWroteAsksFirst();
  void damagedFileIsOpenedOrImportedOnlyWhenConfirmed_data();
  void damagedFileIsOpenedOrImportedOnlyWhenConfirmed();
  void openingAFileThatIsNoPackageKeepsThePreviousOne_data();
  void openingAFileThatIsNoPackageKeepsThePreviousOne();
  void optionsDialogValidatesSizesAndRecreatesTheStrip();
  void recreatingTheStripTakesTheShownRecordsImage();
  void quitWithCancelKeepsRunningAndSavesNothing();
  void settingsKeysAfterCloseAndAtTheNextStart();
  void settingsWrittenBeforeTheRenameAreReadTheSame();
  void aStoredValueThatIsNotANumberTakesItsDefault_data();
  void aStoredValueThatIsNotANumberTakesItsDefault();
  void extremeStoredSizesStillGiveAUsableWindow();
  void codePageShowsAndStoresPackageText();
};

// The first column is a keyword that the test turns into a file and a settings entry, not a path.
// With the empty keyword no settings are written at all.
void MainWindowDocumentTest::startsWithThePackageSavedLast_data() {
  QTest::addColumn<QString>("lastOpened");  // "", "good", "gone"
  QTest::addColumn<bool>("opens");
  QTest::newRow("no key") << "" << false;
  QTest::newRow("existing file") << "good" << true;
  QTest::newRow("file no longer there") << "gone" << false;
#ifndef _WIN32
  // Neither blocks nor is read: a new package, without a message. (POSIX: Windows has neither
  // in its file system.)
  QTest::newRow("a pipe") << "pipe" << false;
  QTest::newRow("a device") << "device" << false;
#endif
}

// The settings have to be in place before the window is built, since it picks its package while
// starting. The row's tag is part of the folder name, so that no row finds another row's settings.
void MainWindowDocumentTest::startsWithThePackageSavedLast() {
  QFETCH(QString, lastOpened);
  QFETCH(bool, opens);
  const QString dir = Scratch(QString("startup-") + QTest::currentDataTag());
  const QString good = CopyExample(dir);
  if (lastOpened == "good") OpenOnStart(dir, good);
  if (lastOpened == "gone") OpenOnStart(dir, dir + "/gone.xgp");
#ifndef _WIN32
  if (lastOpened == "pipe") {
    // Opening a pipe for reading waits until something writes to it, and nothing here does. A
    // start that simply opened the file would hang instead of failing.
    const std::string pipe = gp::test::MakeFifo(QFile::encodeName(dir + "/pipe.xgp").toStdString());
    OpenOnStart(dir, QString::fromStdString(pipe));
  }
#endif
  // This device never reports an end, so a start that read until the end of the file would not
  // come back.
  if (lastOpened == "device") OpenOnStart(dir, "/dev/zero");
  Window w(dir);
  QCOMPARE(w->windowTitle(), opens ? good : kNewCaption);
  QCOMPARE(w.RowTexts(), opens ? QStringList({"Smile", "Heart"}) : QStringList());
  // For a file that could not be used, the document must forget the name as well, or a later Save
  // would go to that path.
  QCOMPARE(QString::fromStdString(w.Doc().PackageFile()), opens ? good : QString());
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
  // A package that cannot be opened at start is passed over silently, unlike one chosen with Open,
  // which gives an error.
  QVERIFY(w.prompts.messages.empty());
}

// Follows one editing session through to the disk. Name, paste text, expression, protocol, a new
// record and its place in the order all have to reach the file, although no step between the edits
// asks for the fields to be stored.
void MainWindowDocumentTest::editedAndSavedFileHasTheExactBytes() {
  const QString dir = Scratch("exact-bytes");
  const QString path = CopyExample(dir);
  OpenOnStart(dir, path);
  Window w(dir);
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Heart"}));

  w.ClickRow(0);
  QVERIFY2(!w.Action(parts::kSaveAction)->isEnabled(), "showing a record is not an edit");
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Grin");
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->text(), QString("Grin"));
  Window::Type(Part<QLineEdit>(*w, parts::kPasteTextField), ":-D");
  // The next fields typed belong to the added record, so adding one must first store the paste
  // text just typed for the record shown before it.
  w.Trigger(parts::kAddRecordAction);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "x+");
  Part<QComboBox>(*w, parts::kProtocolField)->setFocus();
  QTest::keyClicks(Part<QComboBox>(*w, parts::kProtocolField), "icq");
  // The new record was added at the end, giving Grin, Heart, New Vovezod. One step up puts it
  // before Heart, which is the order checked below.
  w.Trigger(parts::kMoveUpAction);
  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);

  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
  // Compares whole files, so indentation, line ends and the order of elements count too. A
  // deliberate change to the written format needs a new expected.xgp.
  QCOMPARE(ReadAll(path), ReadAll(QString(GP_SOURCE_DIR) + "/tests/ui/data/expected.xgp"));
  // The backup is the file as it was before this save, here still the untouched example.
  QCOMPARE(ReadAll(dir + "/pkg.bak"), ReadAll(ExamplePackage()));
  QCOMPARE(w->windowTitle(), path);
  QCOMPARE(w.RowTexts(), (QStringList{"Grin", "New Vovezod", "Heart"}));
}

// Yes and No both let the command go on, and only Yes writes the file first. Cancel does neither.
void MainWindowDocumentTest::saveChangesPrompt_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("goesOn");
  QTest::addColumn<bool>("saved");
  QTest::newRow("Yes") << int(gp::kButtonYes) << true << true;
  QTest::newRow("No") << int(gp::kButtonNo) << true << false;
  QTest::newRow("Cancel") << int(gp::kButtonCancel) << false << false;
}

// Opens a second package while the first has an unsaved record, and checks for each answer what
// happens to the file, the window and the Save command.
void MainWindowDocumentTest::saveChangesPrompt() {
  QFETCH(int, answer);
  QFETCH(bool, goesOn);
  QFETCH(bool, saved);
  const QString dir = Scratch(QString("prompt-") + QTest::currentDataTag());
  const QString path = CopyExample(dir);
  const QString other = CopyExample(dir, "other.xgp");
  OpenOnStart(dir, path);
  Window w(dir);
  w.Trigger(parts::kAddRecordAction);

  w.prompts.AnswerAsk(gp::PromptButton(answer));
  // After Cancel no file dialog may appear, so no answer is queued for one.
  if (goesOn) w.prompts.AnswerOpenFile(other);
  w.Trigger(parts::kOpenAction);
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(w.prompts.messages.size(), size_t(1));
  const gp::MessageRequest& asked = w.prompts.messages[0];
  QCOMPARE(asked.text, QString("Data has been changed do you want to save?"));
  QCOMPARE(asked.title, QString("Warning"));
  QCOMPARE(asked.buttons, gp::kButtonYes | gp::kButtonNo | gp::kButtonCancel);
  // The added record's default name serves as the mark of a save: it is in the file only if the
  // changes were written before the other package was opened.
  QCOMPARE(ReadAll(path).contains("New Vovezod"), saved);
  QCOMPARE(w->windowTitle(), goesOn ? other : path);
  // The other package has the example's two records. If the command was cancelled, the window
  // still shows those two and the added one, which makes three.
  QCOMPARE(w.RowTexts().size(), goesOn ? 2 : 3);
  QCOMPARE(w.Action(parts::kSaveAction)->isEnabled(), !goesOn);
  if (goesOn) {
    // The open dialog started from the package's own file.
    QCOMPARE(w.prompts.fileRequests.back().title, QString("Open Snipvault"));
    QCOMPARE(w.prompts.fileRequests.back().fileName, path);
    QCOMPARE(w.prompts.fileRequests.back().initialDir, dir);
  }
}

// The first two values are object names of actions. The word "close" is not one: the test closes
// the window itself for that row.
void MainWindowDocumentTest::yesWithTheSaveDialogCancelledCancelsTheCommand_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("New") << "actnNew";
  QTest::newRow("Open") << "actnOpen";
  QTest::newRow("close") << "close";
}

// The save-changes prompt has a second way to be cancelled: Yes leads to a file dialog, and
// turning that down must stop the command just as Cancel does. Otherwise the changes would be lost
// although the user asked to keep them.
void MainWindowDocumentTest::yesWithTheSaveDialogCancelledCancelsTheCommand() {
  QFETCH(QString, command);
  const QString dir = Scratch(QString("prompt-yes-cancelled-") + QTest::currentDataTag());
  // No settings are written here, so the window starts with a package that has no file, and saving
  // it has to ask for a name.
  Window w(dir);
  bool optionsShown = false;
  // Stands in for running the options dialog, which New would show next. The flag records whether
  // the command got that far.
  w->RunOptionsDialog = [&](PackageOptionsDialog&) {
    optionsShown = true;
    return int(QDialog::Rejected);
  };
  w.Trigger(parts::kAddRecordAction);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Keep me");

  // Yes for a package without a file asks for a name; the user turns that dialog down. No open
  // dialog, no options dialog may follow: the scripted prompts would fail on one.
  w.prompts.AnswerAsk(gp::kButtonYes);
  w.prompts.AnswerSaveFile(std::nullopt);
  if (command == "close")
    w->close();
  else
    w.Trigger(command.toLatin1().constData());
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(w.prompts.fileRequests.size(), size_t(1));
  QCOMPARE(w.prompts.fileRequests[0].title, QString("Save Snipvault"));
  QVERIFY(!optionsShown);
  QVERIFY(w->isVisible());
  // A close that was turned down must also take back the closing state, or the document would go
  // on as if the window were about to vanish.
  QVERIFY(!w.Doc().IsClosing());
  QCOMPARE(w.RowTexts(), QStringList{"Keep me"});
  QVERIFY2(w.Action(parts::kSaveAction)->isEnabled(), "the changes are still unsaved");
  // Cancelling the dialog must not leave a package behind under some default name.
  QCOMPARE(QDir(dir).entryList({"*.xgp"}, QDir::Files), QStringList());
}

// Follows the package's file name through one window's life: none, a.xgp, b.xgp, none again after
// New, then c.xgp. The steps build on each other, so their order matters.
void MainWindowDocumentTest::newOpenSaveAsAndTheCaption() {
  const QString dir = Scratch("new-open-saveas");
  const QString a = CopyExample(dir, "a.xgp");
  const QString b = dir + "/b.xgp";
  Window w(dir);
  QCOMPARE(w->windowTitle(), kNewCaption);

  w.prompts.AnswerOpenFile(a);
  w.Trigger(parts::kOpenAction);
  QCOMPARE(w->windowTitle(), a);

  // Save As to a new name: the package and the caption take the name that Save will write.
  w.Trigger(parts::kAddRecordAction);
  w.prompts.AnswerSaveFile(b);
  w.Trigger(parts::kSaveAsAction);
  QCOMPARE(w.prompts.fileRequests.back().title, QString("Save Snipvault"));
  QCOMPARE(w->windowTitle(), b);
  QCOMPARE(QString::fromStdString(w.Doc().PackageFile()), b);
  QVERIFY(ReadAll(b).contains("New Vovezod"));
  QVERIFY(!ReadAll(a).contains("New Vovezod"));
  // A backup keeps what a save replaces. There was no b.xgp before this save, so there is nothing
  // to keep.
  QVERIFY(!QFileInfo::exists(dir + "/b.bak"));

  // New without unsaved changes: no prompt, the options dialog at once; cancelled.
  QStringList shownNames;
  w->RunOptionsDialog = [&](PackageOptionsDialog& d) -> int {
    shownNames << Part<QLineEdit>(d, options::kNameField)->text();
    return QDialog::Rejected;
  };
  // The Save As above left no unsaved changes, which is why no answer to a save prompt is queued.
  // Turning down the options dialog does not bring the old package back: the new, empty one stays.
  w.Trigger(parts::kNewAction);
  QCOMPARE(shownNames, QStringList{"unnamed"});
  QCOMPARE(w->windowTitle(), kNewCaption);
  QCOMPARE(w.RowTexts(), QStringList{});
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());

  // Save of a new package asks for a name like Save As; the dialog starts at the file saved last.
  w.Trigger(parts::kAddRecordAction);
  w.prompts.AnswerSaveFile(std::nullopt);
  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(w.prompts.fileRequests.back().fileName, b);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());

  // Save As from a new package: the caption leaves "New DataBase" for the file Save now writes.
  w.prompts.AnswerSaveFile(dir + "/c.xgp");
  w.Trigger(parts::kSaveAsAction);
  QCOMPARE(w->windowTitle(), dir + "/c.xgp");
  QVERIFY(w.prompts.AllAnswered());
}

// A package must be read completely before it takes the place of the current one. The user has
// already answered No to saving when the reading fails, so the edited package in memory is the
// only copy of the change.
void MainWindowDocumentTest::failedOpenKeepsThePreviousPackage() {
  const QString dir = Scratch("failed-open");
  const QString good = CopyExample(dir);
  const QString empty = dir + "/empty.xgp";
  WriteAll(empty, "");
  OpenOnStart(dir, good);
  Window w(dir);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Heart 2");

  w.prompts.AnswerAsk(gp::kButtonNo);
  w.prompts.AnswerOpenFile(empty);
  w.Trigger(parts::kOpenAction);
  QCOMPARE(w.prompts.Errors(), QStringList{"List index out of bounds (0)"});
  QCOMPARE(w->windowTitle(), good);
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Heart 2"}));
  QVERIFY2(w.Action(parts::kSaveAction)->isEnabled(), "the edit is still unsaved");
  // Showing another record after the failure checks that the list and the fields still work on the
  // kept package, not just that the texts were left on the screen.
  w.ClickRow(0);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("Smile"));
}

// Save must notice that the file is no longer the one the window read. The test goes through the
// same prompt twice, first with Cancel and then with Yes.
void MainWindowDocumentTest::saveOverAFileAnotherProgramWroteAsksFirst() {
  const QString dir = Scratch("changed-on-disk");
  const QString file = CopyExample(dir);
  OpenOnStart(dir, file);
  Window w(dir);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Mine");
  const QByteArray theirs = "<dataroot />\r\n<lists />\r\n<settings />\r\n";
  // This has to come after the window has opened the file. Written earlier, it would be the very
  // content the window knows, and Save would have nothing to ask.
  WriteAll(file, theirs);

  w.prompts.AnswerAsk(gp::kButtonCancel);
  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(w.prompts.messages.size(), size_t(1));
  const gp::MessageRequest& asked = w.prompts.messages[0];
  QCOMPARE(asked.title, QString("Warning"));
  QCOMPARE(asked.text, QString("\"%1\" has been changed by another program since it was opened "
                               "or saved here. Save over it?")
                           .arg(QDir::toNativeSeparators(file)));
  QCOMPARE(asked.details, QString("What it holds now is kept as \"%1\".")
                              .arg(QDir::toNativeSeparators(dir + "/pkg.bak")));
  QCOMPARE(asked.buttons, gp::kButtonYes | gp::kButtonCancel);
  // Enter pressed without reading the prompt must not overwrite the other program's work.
  QCOMPARE(asked.enterButton, gp::kButtonCancel);
  QCOMPARE(ReadAll(file), theirs);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());

  w.prompts.AnswerAsk(gp::kButtonYes);
  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(w.prompts.AllAnswered());
  // The backup holds what the other program wrote, not what this window opened at the start, so
  // neither side's text is lost by answering Yes.
  QCOMPARE(ReadAll(dir + "/pkg.bak"), theirs);
  QVERIFY(ReadAll(file).contains("Mine"));
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
}

// The rows show how the commands differ: a confirmed Open replaces the two records with the one
// that could be read, while a confirmed Import puts it after them. Cancel leaves the two as they
// were in both cases.
void MainWindowDocumentTest::damagedFileIsOpenedOrImportedOnlyWhenConfirmed_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("open, Cancel") << "actnOpen" << int(gp::kButtonCancel)
                                << QStringList{"Smile", "Heart"};
  QTest::newRow("open, Open") << "actnOpen" << int(gp::kButtonOpen) << QStringList{"Cut"};
  QTest::newRow("import, Cancel") << "actnImport" << int(gp::kButtonCancel)
                                  << QStringList{"Smile", "Heart"};
  QTest::newRow("import, Open") << "actnImport" << int(gp::kButtonOpen)
                                << QStringList{"Smile", "Heart", "Cut"};
}

void MainWindowDocumentTest::damagedFileIsOpenedOrImportedOnlyWhenConfirmed() {
  QFETCH(QString, command);
  QFETCH(int, answer);
  QFETCH(QStringList, rows);
  const QString dir = Scratch(QString("damaged-") + QTest::currentDataTag());
  const QString good = CopyExample(dir);
  const QString cut = dir + "/cut.xgp";
  // Cut short inside its second record.
  WriteAll(cut, "<dataroot>\r\n  <record>\r\n    \"Cut\"\r\n  </record>\r\n  <record");
  // The text ends in the middle of the second record's opening tag. The first record is closed and
  // the unfinished tag is not counted as an element, so dataroot is the only one left open. That
  // is the "1 element" of the expected message.
  OpenOnStart(dir, good);
  Window w(dir);

  w.prompts.AnswerOpenFile(cut);
  // The package has no unsaved edit, so the one question that comes up is about the damage, not
  // about saving.
  w.prompts.AnswerAsk(gp::PromptButton(answer));
  w.Trigger(command.toLatin1().constData());
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(w.prompts.messages.size(), size_t(1));
  const gp::MessageRequest& asked = w.prompts.messages[0];
  QCOMPARE(asked.title, QString("Warning"));
  QCOMPARE(asked.text, QString("This package looks damaged"));
  QCOMPARE(asked.details, QString::fromUtf8("\u2022 1 element is not closed at the end of the file "
                                            "(dataroot): the file may be cut short."));
  QCOMPARE(asked.icon, gp::PromptIcon::Warning);
  QCOMPARE(asked.buttons, gp::kButtonOpen | gp::kButtonCancel);
  QCOMPARE(asked.escapeButton, gp::kButtonCancel);
  QCOMPARE(w.RowTexts(), rows);
  const bool opened = command == "actnOpen" && answer == gp::kButtonOpen;
  QCOMPARE(w->windowTitle(), opened ? cut : good);
  // Imported records change the current package and need saving. A damaged package that was opened
  // counts as unchanged, even though part of it is missing.
  QCOMPARE(w.Action(parts::kSaveAction)->isEnabled(),
           command == "actnImport" && answer == gp::kButtonOpen);
}

void MainWindowDocumentTest::openingAFileThatIsNoPackageKeepsThePreviousOne_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("error");  // the message's start; the file's name follows it or not
#ifndef _WIN32
  QTest::newRow("pipe") << "pipe"
                        << "Cannot open file";
  QTest::newRow("device") << "device"
                          << "Cannot open file \"/dev/zero\". Not a regular file";
#endif
  QTest::newRow("huge") << "huge"
                        << "Cannot open file";
}

// Tries files that would block, never end or be too large to read. Each must be refused with one
// error, and the edited package must survive the refusal although the user had agreed to drop it.
void MainWindowDocumentTest::openingAFileThatIsNoPackageKeepsThePreviousOne() {
  QFETCH(QString, kind);
  QFETCH(QString, error);
  const QString dir = Scratch("crafted-open-" + kind);
  const QString good = CopyExample(dir);
  const std::string base = QFile::encodeName(dir).toStdString();
  // The device row uses this value as it is. The other rows replace it below.
  std::string bad = "/dev/zero";
#ifndef _WIN32
  if (kind == "pipe") bad = gp::test::MakeFifo(base + "/pipe.xgp");
#endif
  // The file is made larger than the reader accepts: the message gives 314572800 bytes, which is
  // 300 MiB, against a limit of 268435456, which is 256 MiB.
  if (kind == "huge") bad = gp::test::MakeSparseFile(base + "/huge.xgp", gp::test::kHugeFileBytes);
  OpenOnStart(dir, good);
  Window w(dir);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Heart 2");

  w.prompts.AnswerAsk(gp::kButtonNo);
  w.prompts.AnswerOpenFile(QString::fromStdString(bad));
  w.Trigger(parts::kOpenAction);
  QCOMPARE(w.prompts.Errors().size(), 1);
  const QString shown = w.prompts.Errors().front();
  // The start and the end of the message are checked separately because the path of the scratch
  // folder may stand between them.
  QVERIFY2(shown.startsWith(error), qPrintable(shown));
  if (kind == "pipe")
    QVERIFY2(shown.endsWith("pipe.xgp\". Not a regular file."), qPrintable(shown));
  if (kind == "huge")
    QVERIFY2(shown.endsWith("File too large (314572800 bytes; at most 268435456 bytes are read)"),
             qPrintable(shown));
  QCOMPARE(w->windowTitle(), good);
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Heart 2"}));
  QVERIFY2(w.Action(parts::kSaveAction)->isEnabled(), "the edit is still unsaved");
}

// Types sizes into the options dialog, watching the OK button and the width field's colour after
// each, then accepts the last one. The strip holds images of one size, so accepting another size
// leaves it empty.
void MainWindowDocumentTest::optionsDialogValidatesSizesAndRecreatesTheStrip() {
  const QString dir = Scratch("options");
  Window w(dir);
  // This reference is read again after the dialog has been accepted, so the document must give the
  // same list new sizes, not put another list in its place.
  const ImageList& strip = w.Doc().Strip();
  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u})
    w.Doc().AddStripPicture(
        {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, colour), {}});
  QCOMPARE(w.StripViewCount(), 2);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 2);

  struct Step {
    const char* width;
    const char* height;
    bool ok;
  };
  // The widths 7, 8, 32 and 33 lie on both sides of the limits 8 and 32. An empty height and one
  // that is not a number are refused as well. The last step must stay a valid one, because OK is
  // pressed on the values it leaves.
  const Step steps[] = {{"7", "25", false}, {"8", "25", true},  {"33", "25", false},
                        {"32", "", false},  {"32", "x", false}, {"32", "10", true}};
  // Failures are gathered as texts and compared after the command. QVERIFY and QCOMPARE leave the
  // function with a plain return, which a lambda that returns int cannot contain.
  QStringList problems;
  w->RunOptionsDialog = [&](PackageOptionsDialog& d) -> int {
    QLineEdit* width = Part<QLineEdit>(d, options::kWidthField);
    QPushButton* ok = Part<QPushButton>(d, yes_no::kOkButton);
    if (width->text() != "25" || !ok->isEnabled()) problems << "start";
    for (const Step& s : steps) {
      Window::Type(width, s.width);
      Window::Type(Part<QLineEdit>(d, options::kHeightField), s.height);
      const QString step = QString("%1 x %2").arg(s.width, s.height);
      if (ok->isEnabled() != s.ok) problems << step + ": OK";
      const int typed = QString(s.width).toInt();
      const bool widthPink = width->palette().color(QPalette::Base) == QColor(255, 240, 240);
      // The field must be pink exactly when its number is out of range, so the two conditions
      // being equal is the failure. For 33 the range test is false and the colour must be pink.
      // For 32 it is true and the colour must be normal, even when the height is wrong.
      if (widthPink == (typed >= 8 && typed <= 32)) problems << step + ": colour";
    }
    Part<QLineEdit>(d, options::kNameField)->setText("Sized");
    ok->click();
    // The dialog is never run here. The click on OK alone sets the result that the window
    // receives.
    return d.result();
  };
  w.Trigger(parts::kPackageSettingsAction);
  QCOMPARE(problems, QStringList{});
  QCOMPARE(w.Doc().PackageName(), std::string("Sized"));
  QCOMPARE(strip.Width(), 32);
  QCOMPARE(strip.Height(), 10);
  QCOMPARE(strip.Count(), 0);
  QCOMPARE(w.StripViewCount(), 0);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 0);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
}

// Records refer to strip images by index, so emptying the strip leaves indexes that point at
// nothing. The test fixes when such an index becomes -1.
void MainWindowDocumentTest::recreatingTheStripTakesTheShownRecordsImage() {
  const QString dir = Scratch("options-shown-record");
  OpenOnStart(dir, CopyExample(dir));
  Window w(dir);
  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u})
    w.Doc().AddStripPicture(
        {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, colour), {}});
  w.ClickRow(1);
  Part<QComboBox>(*w, parts::kStaticImageSelector)->setCurrentIndex(1);
  // Both records get image 1, and the first is chosen last so that it is the one shown while the
  // strip is recreated.
  w.ClickRow(0);
  Part<QComboBox>(*w, parts::kStaticImageSelector)->setCurrentIndex(1);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  w->RunOptionsDialog = [](PackageOptionsDialog& d) -> int {
    Window::Type(Part<QLineEdit>(d, options::kWidthField), "16");
    Part<QPushButton>(d, yes_no::kOkButton)->click();
    return d.result();
  };
  w.Trigger(parts::kPackageSettingsAction);
  // The shown record is committed against the emptied selector and shown again; the other
  // record keeps its index until it is shown.
  QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[0].Record), -1);
  QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[1].Record), 1);
  QCOMPARE(w.Doc().CurrentRecord(), w.Doc().Rows()[0].Record);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->currentIndex(), -1);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  // Showing the second record is what clears its index, since the selector no longer has an entry
  // 1 to show.
  w.ClickRow(1);
  QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[1].Record), -1);
}

// Quit by its key and answered with Cancel must leave no trace: the window stays, the document is
// not closing, and the settings file has the same bytes as before.
void MainWindowDocumentTest::quitWithCancelKeepsRunningAndSavesNothing() {
  const QString dir = Scratch("quit-cancel");
  Window w(dir);
  const QByteArray settingsBefore = ReadAll(w.settingsFile);
  w.Trigger(parts::kAddRecordAction);
  // Qt runs shortcuts only in an active window, so the key press has to wait for that.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  w.prompts.AnswerAsk(gp::kButtonCancel);
  QTest::keyClick(w.form.get(), Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w->isVisible());
  QVERIFY(!w.Doc().IsClosing());
  QCOMPARE(ReadAll(w.settingsFile), settingsBefore);

  // No: the window closes and the changes are dropped.
  w.prompts.AnswerAsk(gp::kButtonNo);
  w.Trigger(gp::base_main_window_parts::kQuitAction);
  QVERIFY(!w->isVisible());
}

// Checks the settings from two sides: the keys and values in the file after closing, and a second
// window that starts from them.
void MainWindowDocumentTest::settingsKeysAfterCloseAndAtTheNextStart() {
  const QString dir = Scratch("settings");
  const QString a = CopyExample(dir, "a.xgp");
  const QString b = CopyExample(dir, "b.xgp");
  {
    // The block ends this window before the file is read and before the next window is built on
    // the same folder.
    Window w(dir);
    w->resize(700, 600);
    QTest::qWait(10);
    Part<QSplitter>(*w, parts::kListSplitter)->setSizes({260, 400});
    Part<QSplitter>(*w, parts::kStripSplitter)->setSizes({380, 170});
    // Makes sure the splitters really took these sizes. Otherwise the values compared after
    // closing could be wrong for a reason that has nothing to do with saving.
    QCOMPARE(w.RecordList()->width(), 260);
    QCOMPARE(Part<QWidget>(*w, parts::kStripPanel)->height(), 170);
    w.prompts.AnswerOpenFile(a);
    w.Trigger(parts::kOpenAction);
    w.Trigger(parts::kAddRecordAction);
    QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);  // LastOpened := a
    w.prompts.AnswerOpenFile(b);
    w.Trigger(parts::kOpenAction);  // opening does not change LastOpened
    w->close();
    w.Destroy();
  }
  XmlDataFile settings(QFile::encodeName(SettingsFile(dir)).toStdString());
  QStringList keys;
  for (const auto& child : settings.Settings()->Children())
    keys << QString::fromStdString(std::string(child->Name()));
  // The order of the keys is part of the check, not just their presence.
  QCOMPARE(keys, (QStringList{"WindowLeftPos", "WindowTopPos", "WindowHeight", "WindowWidth",
                              "ListWidth", "ImagesListHeight", "LastOpened", "CodePage",
                              "RecentFile1", "RecentFile2", "TryMessagePanel"}));
  // The file opened last comes first in the recent list, so b stands before a, while LastOpened
  // still names a, the file saved last.
  QCOMPARE(settings.ReadSetting("RecentFile1", {}).Text(), QFile::encodeName(b).toStdString());
  QCOMPARE(settings.ReadSetting("RecentFile2", {}).Text(), QFile::encodeName(a).toStdString());
  QCOMPARE(settings.ReadSetting("ListWidth", {}).Text(), std::string("260"));
  QCOMPARE(settings.ReadSetting("ImagesListHeight", {}).Text(), std::string("170"));
  QCOMPARE(settings.ReadSetting("LastOpened", {}).Text(), QFile::encodeName(a).toStdString());

  Window again(dir);
  QCOMPARE(again->windowTitle(), a);
  // The third record was added and saved before the close, so its presence shows that the second
  // window read the saved file.
  QCOMPARE(again.RowTexts(), (QStringList{"Smile", "Heart", "New Vovezod"}));
  QCOMPARE(again.RecordList()->width(), 260);
  QCOMPARE(Part<QWidget>(*again, parts::kStripPanel)->height(), 170);
}

// data/settings-before-rename.xdb was written by the program built from commit 4f85077, before
// its classes and widgets took their present names: a window of that build, shown on an empty
// settings file in /tmp/gp-old-settings, opened hearts.xgp and then smiles.xgp, added a record
// and saved, chose code page 1251, showed the try panel, set the record list 240 pixels wide and
// the static images 170 high, moved the window to (37, 41), sized it 640 x 560 and closed. The
// packages are gone now, so the window starts on a new package.
void MainWindowDocumentTest::settingsWrittenBeforeTheRenameAreReadTheSame() {
  const QByteArray written =
      ReadAll(QString(GP_SOURCE_DIR) + "/tests/ui/data/settings-before-rename.xdb");
  // A data file that could not be read would give empty settings, and the checks below would then
  // fail with misleading messages.
  QVERIFY(!written.isEmpty());
  const QString dir = Scratch("settings-before-rename");
  WriteAll(SettingsFile(dir), written);
  const QString smiles = "/tmp/gp-old-settings/smiles.xgp";
  const QString hearts = "/tmp/gp-old-settings/hearts.xgp";
  {
    Window w(dir);
    QCOMPARE(w->pos(), QPoint(37, 41));
    QCOMPARE(w->size(), QSize(640, 560));
    QCOMPARE(w.RecordList()->width(), 240);
    QCOMPARE(Part<QWidget>(*w, parts::kStripPanel)->height(), 170);
    // The stored name is kept although its file is gone. The recent list checked below keeps its
    // missing files too, and both are needed for the file to be written back unchanged.
    QCOMPARE(QString::fromStdString(w.Doc().LastOpened()), smiles);
    QCOMPARE(gp::ActiveCodePage().Number(), 1251);
    QVERIFY(Part<QAction>(*w, "actnCodePage1251")->isChecked());
    QStringList recent;
    for (const std::string& file : w.Doc().Recent().Files()) recent << QString::fromStdString(file);
    QCOMPARE(recent, (QStringList{smiles, hearts}));
    QCOMPARE(Part<QMenu>(*w, parts::kRecentMenu)->actions().size(), 2);
    QVERIFY(Part<QAction>(*w, parts::kTryMessageAction)->isChecked());
    QVERIFY(Part<QWidget>(*w, parts::kTryPanel)->isVisible());
    QVERIFY(w.prompts.Errors().isEmpty());
    w->close();
  }
  // Nothing changed in between: the file is written back byte for byte.
  QCOMPARE(ReadAll(SettingsFile(dir)), written);
}

// In each row one value is no whole number and the other is good. The bad one gives way to the
// designed size, 200 for the list or 139 for the images, while the good one is used as stored.
void MainWindowDocumentTest::aStoredValueThatIsNotANumberTakesItsDefault_data() {
  QTest::addColumn<QString>("listWidth");
  QTest::addColumn<QString>("imagesHeight");
  QTest::addColumn<int>("expectedWidth");
  QTest::addColumn<int>("expectedHeight");
  QTest::newRow("list width") << QString("wide") << QString("170") << 200 << 170;
  QTest::newRow("images height") << QString("260") << QString("12.5") << 260 << 139;
}

void MainWindowDocumentTest::aStoredValueThatIsNotANumberTakesItsDefault() {
  QFETCH(QString, listWidth);
  QFETCH(QString, imagesHeight);
  QFETCH(int, expectedWidth);
  QFETCH(int, expectedHeight);
  const QString dir = Scratch(QString("bad-setting-") + QTest::currentDataTag());
  const QString a = CopyExample(dir, "a.xgp");
  // LastOpened stands after the two sizes, so the caption shows whether reading went on past the
  // bad value.
  WriteSettings(SettingsFile(dir), {{"WindowHeight", "600"},
                                    {"WindowWidth", "700"},
                                    {"ListWidth", listWidth},
                                    {"ImagesListHeight", imagesHeight},
                                    {"LastOpened", a}});
  // The keys after the one that fails are still applied, and the window opens as usual.
  Window w(dir);
  QCOMPARE(w.RecordList()->width(), expectedWidth);
  QCOMPARE(Part<QWidget>(*w, parts::kStripPanel)->height(), expectedHeight);
  QCOMPARE(w->windowTitle(), a);
  QVERIFY(w.prompts.Errors().isEmpty());
}

// The smallest and the largest 32-bit numbers pass as numbers, so no default takes over and the
// layout itself must limit them. The checks give bounds instead of exact sizes: a list of at least
// 200 pixels, and an image panel that is visible but lower than the window.
void MainWindowDocumentTest::extremeStoredSizesStillGiveAUsableWindow() {
  const QString dir = Scratch("extreme-sizes");
  WriteSettings(SettingsFile(dir),
                {{"ListWidth", "-2147483648"}, {"ImagesListHeight", "2147483647"}});
  Window w(dir);
  QVERIFY(w.RecordList()->width() >= 200);
  QVERIFY(Part<QWidget>(*w, parts::kStripPanel)->height() > 0);
  QVERIFY(Part<QWidget>(*w, parts::kStripPanel)->height() < w->height());
}

// Package text is stored as bytes of the code page in use. The test follows one name from the file
// to the list, through an edit, back to the file, and then into another page.
void MainWindowDocumentTest::codePageShowsAndStoresPackageText() {
  const QString dir = Scratch("code-page");
  const QString path = dir + "/cyr.xgp";
  // "\xC0\xE1" is "Аб" in 1251 and "Àá" in 1252.
  WriteAll(path,
           "<dataroot>\r\n  <record>\r\n    \"\xC0\xE1\"\r\n  </record>\r\n</dataroot>\r\n"
           "<lists />\r\n<settings />\r\n");
  WriteSettings(SettingsFile(dir), {{"LastOpened", path}, {"CodePage", "1251"}});
  Window w(dir);
  QCOMPARE(w.RowTexts(), QStringList{QString::fromUtf8("Аб")});
  w.ClickRow(0);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), QString::fromUtf8("Яблоко"));
  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
  // In page 1251 the six letters typed are the bytes DF E1 EB EE EA EE. The quotes in the pattern
  // make sure that the name is exactly these bytes, with nothing before or after them.
  QVERIFY(ReadAll(path).contains("\"\xDF\xE1\xEB\xEE\xEA\xEE\""));

  // Another page from the menu shows the same bytes in its letters.
  QAction* latin = w->findChild<QAction*>("actnCodePage1252");
  QVERIFY(latin);
  latin->trigger();
  // The same six bytes read in page 1252. Both the list and the field of the shown record must be
  // decoded again, not just the text shown next.
  QCOMPARE(w.RowTexts(), QStringList{QString::fromUtf8("ßáëîêî")});
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString::fromUtf8("ßáëîêî"));
  QVERIFY2(!w.Action(parts::kSaveAction)->isEnabled(),
           "showing text in another page is not an edit");
  // Word characters follow the page in use only: 1251's letter at 0xB8 is 1252's cedilla.
  QVERIFY(RegExpr::DefaultWordChars().find('\xB8') == std::string::npos);
  // The byte E1 is a letter in both pages, so it must be there after the change as well. Without
  // this check, an empty set of word characters would pass the one above.
  QVERIFY(RegExpr::DefaultWordChars().find('\xE1') != std::string::npos);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(MainWindowDocumentTest)
#include "main_window_document_test.moc"
