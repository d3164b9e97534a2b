// Undo and Redo as the user meets them: every command taken back gives the file it had before to
// the byte, and made again the file it had after; the modified flag follows the saved state; a
// new or loaded package starts a new history; the actions name what they take back.

#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "file_drops.h"
#include "gif_maker.h"
#include "pictures/gif_image.h"
#include "ui/theme_prompts.h"
#include "widgets/package_options_dialog.h"
#include "widgets/package_options_dialog_parts.h"
#include "widgets/testing/window_part.h"
#include "widgets/yes_no_dialog_parts.h"
#include "window_fixture.h"

using namespace gp::testing;
namespace options = gp::package_options_dialog_parts;
namespace yes_no = gp::yes_no_dialog_parts;

// Runs menu commands, typing and drops against a real window and compares the files it saves, so
// that anything a command changes and undo leaves behind shows up as different bytes. The two
// data-driven file tests pass each command as a function over the window: they save a baseline,
// run the command, save again, then step through undo and redo with a save after each step. The
// remaining tests look at the modified flag, the history after Open and New, the action texts and
// keys, and the row selection. The start-up package has to be registered before the window is
// made, and prompt answers have to be queued before the action that asks for them.
class MainWindowUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void everyCommandUndoneAndRedoneGivesTheExactFiles_data();
  void everyCommandUndoneAndRedoneGivesTheExactFiles();
  void picturesThatSizeAnEmptyStripAreTakenBackWithTheSize_data();
  void picturesThatSizeAnEmptyStripAreTakenBackWithTheSize();
  void undoToTheSavedStateLeavesNothingToSave();
  void loadingOrNewStartsANewHistory();
  void actionsNameWhatTheyTakeBackAndAnswerTheirKeys();
  void undoSelectsEveryRowItBringsBack_data();
  void undoSelectsEveryRowItBringsBack();
};

namespace {

using Command = std::function<void(Window&)>;

// An empty imageIndex leaves the attribute out altogether, and an empty gif gives an empty Image
// element, so the child is there either way.
QString RecordText(const QString& name, const QString& imageIndex, const std::string& gif = {}) {
  QString text =
      imageIndex.isEmpty() ? "  <record>\r\n" : "  <record ImageIndex=\"" + imageIndex + "\">\r\n";
  text += "    \"" + name + "\"\r\n";
  // The three text children all hold the name between colons, which is why the tests expect
  // ":zero:" in the expression field of the first record.
  for (const char* child : {"Expression", "PasteText", "Proto"})
    text += QString("    <%1>\r\n      \":%2:\"\r\n    </%1>\r\n").arg(child, name);
  if (gif.empty()) {
    text += "    <Image />\r\n";
  } else {
    text += "    <Image>\r\n      <![CDATA[" + QByteArray::fromStdString(gif).toBase64() +
            "]]>\r\n    </Image>\r\n";
  }
  return text + "  </record>\r\n";
}

// The side and the colour both vary between callers: the package holds a 16 x 16 GIF made with
// colour 1, and the added one is 40 x 40 with colour 0, so the two can't give the same bytes in a
// saved file.
std::string SmallGif(int side, uint8_t colour) {
  return MakeGif(side, side, {0x00FF00, 0xFF0000}, {SolidFrame(side, side, colour)});
}

// Four records with every child (so that showing them changes nothing), one without an image
// index, one with a GIF, and a comment-like element between them that no command may move.
QString WritePackage(const QString& dir) {
  QString text = "<dataroot>\r\n";
  text += RecordText("zero", "0");
  text += RecordText("one", "1");
  // Stands between rows 1 and 2. Moving row 2 up or row 1 down carries a record past it, and
  // records removed from both sides of it must come back on their own side.
  text += "  <note>\r\n    \"not a record\"\r\n  </note>\r\n";
  text += RecordText("two", "");
  text += RecordText("three", "2", SmallGif(16, 1));
  text += "</dataroot>\r\n<lists />\r\n<settings />\r\n";
  const QString path = dir + "/pkg.xgp";
  WriteAll(path, text.toLatin1());
  return path;
}

// The picture is one row of 25 x 25 images, the size a new strip has: images = 2 gives 50 x 25. A
// failed write ends the whole test program, since the commands would otherwise run without their
// input.
QString WritePicture(const QString& dir, int images) {
  QImage image(25 * images, 25, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  image.setPixel(0, 24, qRgb(255, 255, 255));
  const QString path = dir + "/pictures.bmp";
  if (!image.save(path, "BMP")) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// A 16 x 16 face, smaller than a new strip's 25 x 25 images.
QString WriteSmallFace(const QString& dir) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(250, 200, 0, 255));
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  const QString path = dir + "/face.png";
  if (!image.save(path, "PNG")) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// A Pidgin theme of that one face.
QString WriteSmallTheme(const QString& dir) {
  WriteSmallFace(dir);
  WriteAll(dir + "/theme", "Name=Small\n[default]\nface.png :-)\n");
  return dir + "/theme";
}

// Save is disabled while nothing is modified, so each call needs a change since the last one. The
// tests keep to this by stepping: a save marks the current place in the history as the saved one,
// and the next undo or redo leaves that place and makes the package modified again.
QByteArray Saved(Window& w, const QString& path) {
  w.Trigger(parts::kSaveAction);
  return ReadAll(path);
}

}  // namespace

void MainWindowUndoTest::everyCommandUndoneAndRedoneGivesTheExactFiles_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<QString>("name");
  // The row's tag doubles as the command's expected name, so the tag "Add Record" also asks for
  // the action texts "Undo Add Record" and "Redo Add Record".
  auto row = [](const char* name, Command command) {
    QTest::newRow(name) << command << QString(name);
  };
  // Two fields are edited before another row is clicked, and both count as one command: a single
  // undo must bring back the name and the paste text together.
  row("Edit Record", [](Window& w) {
    Window::Type(Part<QLineEdit>(*w, parts::kNameField), "renamed");
    Window::Type(Part<QLineEdit>(*w, parts::kPasteTextField), "");
    w.ClickRow(2);
  });
  // The record in the panel starts with image 1, so choosing 2, the last of the three images, is a
  // real change.
  row("Choose Image",
      [](Window& w) { Part<QComboBox>(*w, parts::kStaticImageSelector)->setCurrentIndex(2); });
  row("Add Record", [](Window& w) { w.Trigger(parts::kAddRecordAction); });
  // Takes rows 0, 2 and 3 and leaves only "one", so undo has to put records back both before and
  // after the one that stayed.
  row("Remove Records", [](Window& w) {
    w.ClickRow(0);
    w.ClickRow(2, Qt::ControlModifier);
    w.ClickRow(3, Qt::ControlModifier);
    w.prompts.AnswerAsk(gp::kButtonYes);
    w.Trigger(parts::kRemoveRecordsAction);
  });
  row("Move Record Up", [](Window& w) {
    w.ClickRow(2);
    w.Trigger(parts::kMoveUpAction);
  });
  row("Move Record Down", [](Window& w) { w.Trigger(parts::kMoveDownAction); });
  // The picture is 50 x 25, twice the strip's image width, and the expected name is the plural. A
  // single face is expected as "Add Image" in the other table.
  row("Add Images", [](Window& w) {
    w.prompts.AnswerOpenFiles({WritePicture(w.dir, 2)});
    w.Trigger(parts::kAddImageAction);
  });
  // Records "one" and "three" refer to images 1 and 2. Whatever the removal does to those numbers
  // must be taken back along with the picture, or the files would differ.
  row("Remove Image", [](Window& w) {
    w.SelectStripImage(1);
    w.Trigger(parts::kRemoveImageAction);
  });
  row("Add Animated Image", [](Window& w) {
    const QString gif = w.dir + "/new.gif";
    WriteAll(gif, QByteArray::fromStdString(SmallGif(40, 0)));
    w.prompts.AnswerOpenFile(gif);
    w.Trigger(parts::kAddAnimatedImageAction);
  });
  row("Clear Animated Image", [](Window& w) {
    w.ClickRow(3);
    // Row 3 is the only record with a GIF. The check retries while events run, so the command
    // starts only once the animator holds the image.
    QTRY_VERIFY(!w->AnimatorImage().Empty());
    w.Trigger(parts::kClearAnimatedImageAction);
  });
  // Changes the name and the image width in one visit to the dialog. The strip already holds three
  // images 25 wide, so undo must restore their pictures exactly, as well as the two settings.
  row("DataBase Settings", [](Window& w) {
    // Stands in for showing the dialog: the function fills the fields, clicks OK and hands back
    // the result that the click left, so no modal loop waits for a user.
    w->RunOptionsDialog = [](PackageOptionsDialog& d) {
      Part<QLineEdit>(d, options::kNameField)->setText("Resized");
      Window::Type(Part<QLineEdit>(d, options::kWidthField), "32");
      Part<QPushButton>(d, yes_no::kOkButton)->click();
      return d.result();
    };
    w.Trigger(parts::kPackageSettingsAction);
  });
  row("Add Records", [](Window& w) { w->AddRecordsFromPictures({WritePicture(w.dir, 1)}); });
  // The copy gets a name of its own, so that it does not take the place of pkg.xgp, the file being
  // compared.
  row("Import Records", [](Window& w) {
    w.prompts.AnswerOpenFile(CopyExample(w.dir, "other.xgp"));
    w.Trigger(parts::kImportAction);
  });
}

// Saves at every step and compares whole files: before, after, before, after, before. Going round
// a second time shows that undo still works on a state that redo produced.
void MainWindowUndoTest::everyCommandUndoneAndRedoneGivesTheExactFiles() {
  QFETCH(Command, command);
  QFETCH(QString, name);
  const QString dir = Scratch("exact-files");
  const QString package = WritePackage(dir);
  OpenOnStart(dir, package);
  Window w(dir);
  QCOMPARE(w.RowTexts().size(), 4);
  // Three static images, saved with the package; the second record in the panel.
  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
    w.Doc().AddStripPicture(
        {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, colour), {}});
  // Forces the first save, so that the baseline is a file the program wrote. The text written by
  // hand may be laid out differently and would not compare equal.
  w.Doc().SetModified();
  w.ClickRow(1);
  const QByteArray before = Saved(w, package);

  command(w);
  // An answer left over would mean that the command never reached its prompt and did something
  // other than the row intends.
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(w.Action(parts::kUndoAction)->text(), "Undo " + name);
  const QByteArray after = Saved(w, package);
  // Without this a command that does nothing would pass, since all the comparisons below would
  // hold.
  QVERIFY(after != before);

  w.Trigger(parts::kUndoAction);
  QCOMPARE(w.Action(parts::kRedoAction)->text(), "Redo " + name);
  QCOMPARE(Saved(w, package), before);
  w.Trigger(parts::kRedoAction);
  QCOMPARE(Saved(w, package), after);
  // And once more, from the file written after the redo.
  w.Trigger(parts::kUndoAction);
  QCOMPARE(Saved(w, package), before);
  QVERIFY(w.prompts.Errors().isEmpty());
}

void MainWindowUndoTest::picturesThatSizeAnEmptyStripAreTakenBackWithTheSize_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<QString>("name");
  // Each offers the first picture's size for the empty strip, and the user takes it.
  auto row = [](const char* tag, const char* name, Command command) {
    // The size answer is queued before the command runs, because the command itself brings up the
    // question. The command is captured by value, as the stored function outlives this call.
    QTest::newRow(tag) << Command([command](Window& w) {
      w.prompts.AnswerChoose(gp::kSizeFirstPicture);
      command(w);
    }) << QString(name);
  };
  row("Add Image", "Add Image", [](Window& w) {
    w.prompts.AnswerOpenFiles({WriteSmallFace(w.dir)});
    w.Trigger(parts::kAddImageAction);
  });
  // The expected name differs from the tag here: a drop on the strip is the same command as the
  // menu's, and tags have to tell the rows apart.
  row("pictures dropped on the strip", "Add Image", [](Window& w) {
    QVERIFY(DropFiles(w.form.get(), w.StripView()->viewport(), {WriteSmallFace(w.dir)}));
  });
  row("Add Records from Pictures", "Add Records", [](Window& w) {
    w.prompts.AnswerOpenFiles({WriteSmallFace(w.dir)});
    w.Trigger(parts::kRecordsFromPicturesAction);
  });
  row("pictures dropped on the record list", "Add Records", [](Window& w) {
    QVERIFY(DropFiles(w.form.get(), w.RecordList()->viewport(), {WriteSmallFace(w.dir)}));
  });
  // The theme's records come in under the name "Add Records", and its one face asks the same size
  // question as a plain picture.
  row("Import Theme", "Add Records", [](Window& w) {
    w.prompts.AnswerOpenFile(WriteSmallTheme(w.dir));
    w.Trigger(parts::kImportThemeAction);
  });
}

// The strip starts empty at 25 x 25 and the command makes it 16 x 16. Undo must give back the size
// as well as remove the picture, and redo must set the size again.
void MainWindowUndoTest::picturesThatSizeAnEmptyStripAreTakenBackWithTheSize() {
  QFETCH(Command, command);
  QFETCH(QString, name);
  const QString dir = Scratch("empty-strip");
  const QString package = WritePackage(dir);
  OpenOnStart(dir, package);
  Window w(dir);
  QCOMPARE(w.Doc().Strip().Count(), 0);
  QCOMPARE(w.Doc().Strip().Width(), 25);
  // Saved once as the program writes it; the second record in the panel.
  w.Doc().SetModified();
  w.ClickRow(1);
  const QByteArray before = Saved(w, package);
  // The file has to state the image size, or comparing bytes would say nothing about whether the
  // size was taken back.
  QVERIFY(before.contains("<ImageWidth>"));

  command(w);
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(w.Doc().Strip().Width(), 16);
  QCOMPARE(w.Action(parts::kUndoAction)->text(), "Undo " + name);
  const QByteArray after = Saved(w, package);

  w.Trigger(parts::kUndoAction);
  QCOMPARE(w.Doc().Strip().Width(), 25);
  QCOMPARE(w.Doc().Strip().Height(), 25);
  QCOMPARE(Saved(w, package), before);
  w.Trigger(parts::kRedoAction);
  QCOMPARE(w.Doc().Strip().Width(), 16);
  QCOMPARE(Saved(w, package), after);
  w.Trigger(parts::kUndoAction);
  QCOMPARE(Saved(w, package), before);
  // What the strip view and the selector show follows the strip back.
  QCOMPARE(w.StripViewCount(), 0);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 0);
  QVERIFY(w.prompts.Errors().isEmpty());
}

// Covers both ways of reaching the saved state: undoing back to the package as loaded, and redoing
// forward to a state saved after a command.
void MainWindowUndoTest::undoToTheSavedStateLeavesNothingToSave() {
  const QString dir = Scratch("saved-state");
  const QString package = WritePackage(dir);
  OpenOnStart(dir, package);
  Window w(dir);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "typed");
  QVERIFY(w.Doc().Modified());
  w.Trigger(parts::kUndoAction);
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("one"));
  QVERIFY(!w.Doc().Modified());
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());

  // Past the saved state the package is changed again; back at it, it is not.
  w.Trigger(parts::kAddRecordAction);
  w.Trigger(parts::kSaveAction);
  w.Trigger(parts::kUndoAction);
  QVERIFY(w.Doc().Modified());
  w.Trigger(parts::kRedoAction);
  QVERIFY(!w.Doc().Modified());
  // Leaves the saved state and returns to it once more, so that New below starts from an
  // unmodified package that has a history.
  w.Trigger(parts::kUndoAction);
  w.Trigger(parts::kRedoAction);

  // No prompt: New goes straight to its options dialog.
  w->RunOptionsDialog = [](PackageOptionsDialog&) { return int(QDialog::Rejected); };
  w.Trigger(parts::kNewAction);
  QCOMPARE(w.prompts.messages.size(), std::size_t(0));
  // The dialog was rejected, yet the old rows are gone: New empties the package before its options
  // are asked for.
  QCOMPARE(w.RowTexts().size(), 0);
}

void MainWindowUndoTest::loadingOrNewStartsANewHistory() {
  const QString dir = Scratch("new-history");
  const QString package = WritePackage(dir);
  Window w(dir);
  w.Trigger(parts::kAddRecordAction);
  QVERIFY(w.Action(parts::kUndoAction)->isEnabled());
  // Answers in the order they are asked: No to saving the added record, then the file to open.
  w.prompts.AnswerAsk(gp::kButtonNo);
  w.prompts.AnswerOpenFile(package);
  w.Trigger(parts::kOpenAction);
  QCOMPARE(w.RowTexts().size(), 4);
  QVERIFY(!w.Action(parts::kUndoAction)->isEnabled());
  QCOMPARE(w.Action(parts::kUndoAction)->text(), QString("Undo"));

  // New clears what came before; its own settings can be taken back.
  w.Trigger(parts::kAddRecordAction);
  w.prompts.AnswerAsk(gp::kButtonNo);
  w->RunOptionsDialog = [](PackageOptionsDialog& d) {
    Part<QLineEdit>(d, options::kNameField)->setText("fresh");
    Part<QPushButton>(d, yes_no::kOkButton)->click();
    return d.result();
  };
  w.Trigger(parts::kNewAction);
  QCOMPARE(w.Action(parts::kUndoAction)->text(), QString("Undo DataBase Settings"));
  w.Trigger(parts::kUndoAction);
  // One undo reaches the beginning of the new history. The package as New made it counts as saved,
  // so it is neither modified nor has anything further to undo.
  QCOMPARE(w.Doc().PackageName(), std::string("unnamed"));
  QVERIFY(!w.Doc().Modified());
  QVERIFY(!w.Action(parts::kUndoAction)->isEnabled());
}

void MainWindowUndoTest::actionsNameWhatTheyTakeBackAndAnswerTheirKeys() {
  const QString dir = Scratch("undo-keys");
  const QString package = WritePackage(dir);
  OpenOnStart(dir, package);
  Window w(dir);
  QVERIFY(!w.Action(parts::kUndoAction)->isEnabled());
  QVERIFY(!w.Action(parts::kRedoAction)->isEnabled());
  QCOMPARE(Part<QToolButton>(*w, parts::kUndoButton)->toolTip(), QString("Undo"));

  // Typing not yet committed is what Undo takes back first, and there is nothing to redo.
  w.ClickRow(0);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "typed");
  QCOMPARE(w.Action(parts::kUndoAction)->text(), QString("Undo Edit Record"));
  QCOMPARE(Part<QToolButton>(*w, parts::kUndoButton)->toolTip(), QString("Undo Edit Record"));
  // Shortcuts go to the active window only, so the key presses below have to wait until the window
  // is active.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  // The key reaches the window's Undo even from inside the field.
  QTest::keySequence(Part<QLineEdit>(*w, parts::kExpressionField),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
  QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QString(":zero:"));
  // A line edit has an undo of its own on the same key. That the window's Redo is now named shows
  // that the window's command ran, not the field's.
  QCOMPARE(w.Action(parts::kRedoAction)->text(), QString("Redo Edit Record"));

  // Each round ends with an undo, so the second key finds the same state as the first: ":zero:" in
  // the field and one command to redo.
  for (const QKeySequence& redo :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
    QTest::keySequence(Part<QLineEdit>(*w, parts::kExpressionField), redo);
    QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QString("typed"));
    QTest::keySequence(Part<QLineEdit>(*w, parts::kExpressionField),
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QString(":zero:"));
  }
}

void MainWindowUndoTest::undoSelectsEveryRowItBringsBack_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<QList<int>>("selectedAfterUndo");
  // Rows 0 and 2 selected, then removed or dragged below the last row.
  QTest::newRow("Remove Records") << Command([](Window& w) {
    w.prompts.AnswerAsk(gp::kButtonYes);
    w.Trigger(parts::kRemoveRecordsAction);
  }) << QList<int>{0, 2};
  // Calls the model directly, without drag events. Moving rows 0 and 2 to the end turns zero, one,
  // two, three into one, three, zero, two, so undo must select two rows that are no longer
  // neighbours.
  QTest::newRow("Move Records") << Command([](Window& w) {
    QAbstractItemModel* model = w.RecordList()->model();
    const std::unique_ptr<QMimeData> drag(
        model->mimeData(w.RecordList()->selectionModel()->selectedRows()));
    QVERIFY(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, QModelIndex()));
  }) << QList<int>{0, 2};
}

void MainWindowUndoTest::undoSelectsEveryRowItBringsBack() {
  QFETCH(Command, command);
  QFETCH(QList<int>, selectedAfterUndo);
  const QString dir = Scratch("undo-selection");
  const QString package = WritePackage(dir);
  OpenOnStart(dir, package);
  Window w(dir);
  const QStringList original = w.RowTexts();
  w.ClickRow(0);
  w.ClickRow(2, Qt::ControlModifier);
  command(w);
  QVERIFY(w.RowTexts() != original);

  w.Trigger(parts::kUndoAction);
  QCOMPARE(w.RowTexts(), original);
  QList<int> selected;
  for (const QModelIndex& index : w.RecordList()->selectionModel()->selectedRows())
    selected << index.row();
  // The selection model promises no order for its rows, so they are sorted before being compared.
  std::sort(selected.begin(), selected.end());
  QCOMPARE(selected, selectedAfterUndo);
  // The document keeps its own list of selected rows, which must agree with the view's, in
  // ascending order.
  QCOMPARE(w.Doc().SelectedRows(), std::vector<int>(selected.begin(), selected.end()));
  // Several rows selected: no record in the panel, as after selecting them by hand.
  QVERIFY(!w.Doc().CurrentRecord());
}

QTEST_MAIN(MainWindowUndoTest)
#include "main_window_undo_test.moc"
