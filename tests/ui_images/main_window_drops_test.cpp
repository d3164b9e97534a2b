// Files dragged from another program onto the main window, delivered through the window as the
// window system delivers them (enter, move, drop): a package anywhere opens as Open does, picture
// files on the static-image panel go in as Add Image puts them in, picture files on the record list
// become records as Add Records from Pictures... makes them, a GIF on the animated-image frame is
// stored as Add/replace image stores it.

#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "editing/anim_images.h"
#include "editing/package_document.h"
#include "file_drops.h"
#include "gif_maker.h"
#include "image_package.h"
#include "strip_change_count.h"
#include "ui/theme_prompts.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

QString WriteBitmap(const QString& dir, const QString& name, int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFFFF0000u);
  const QString path = dir + "/" + name;
  if (!image.save(path, format)) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// The bytes go to disk exactly as given, zero bytes included, because the string's length is
// carried over. That lets a test compare a stored GIF with the file it came from.
QString WriteFile(const QString& dir, const QString& name, const std::string& bytes) {
  WriteAll(dir + "/" + name, QByteArray::fromStdString(bytes));
  return dir + "/" + name;
}

std::string Gif(int w, int h) { return MakeGif(w, h, {0x00FF00, 0xFF0000}, {SolidFrame(w, h, 1)}); }

// A window on a package of two records without images, opened at start.
QString PreparePackage(const QString& dir) {
  const QString path = WriteFile(dir, "pkg.xgp", ImagePackageText({{"a", {}, {}}, {"b", {}, {}}}));
  // The package has to be set up as the start package before a Window is built on the same
  // directory, so the tests call this first and construct the window afterwards.
  OpenOnStart(dir, path);
  return path;
}

}  // namespace

// Each test writes its files into a scratch directory of its own, prepares a package there, builds
// a Window on it and sends the files through DropFiles, whose result says whether the drop was
// accepted. What the drop did is then read from the document, the widgets and the recorded
// prompts. Acceptance and success are separate: a drop can be accepted and still end in an error
// message. Answers to expected prompts are queued before the drop, since the prompts come up while
// it is handled.
class MainWindowDropsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds the rows of a test by its name plus "_data" and runs the test once per row, so
  // the two slots of a pair must be renamed together.
  void picturesDroppedOnTheStripPanel_data();
  void picturesDroppedOnTheStripPanel();
  void picturesDroppedOnTheRecordList_data();
  void picturesDroppedOnTheRecordList();
  void picturesElsewhereAreRefused();
  void gifDroppedOnTheFrame_data();
  void gifDroppedOnTheFrame();
  void packageDroppedOnTheWindow_data();
  void packageDroppedOnTheWindow();
};

void MainWindowDropsTest::picturesDroppedOnTheStripPanel_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<int>("images");
  QTest::addColumn<QStringList>("errors");
  // The strip's images are 25 pixels wide, so the 50 pixel wide.bmp is cut into two and one.png
  // adds a third.
  QTest::newRow("several on the strip view")
      << "Images" << QStringList{"wide.bmp", "one.png"} << 3 << QStringList();
  QTest::newRow("on the panel's tool bar")
      << "ToolBar2" << QStringList{"one.png"} << 1 << QStringList();
  // Files are taken in order: one.png stays in, notes.txt raises the error, and wide.bmp is not
  // reached, which leaves 1 image rather than 3.
  QTest::newRow("a file that fails stops the rest")
      << "GroupBox1" << QStringList{"one.png", "notes.txt", "wide.bmp"} << 1
      << QStringList{"Unknown picture file extension (.txt)"};
  QTest::newRow("a file no reader takes") << "Images" << QStringList{"notes.txt"} << 0
                                          << QStringList{"Unknown picture file extension (.txt)"};
}

void MainWindowDropsTest::picturesDroppedOnTheStripPanel() {
  QFETCH(QString, target);
  QFETCH(QStringList, files);
  QFETCH(int, images);
  QFETCH(QStringList, errors);
  const QString dir = Scratch(QString("drop-pictures-") + QTest::currentDataTag());
  WriteBitmap(dir, "wide.bmp", 50, 25, "bmp");
  WriteBitmap(dir, "narrow.bmp", 24, 25, "bmp");
  WriteBitmap(dir, "one.png", 25, 25, "png");
  WriteFile(dir, "notes.txt", "not a picture");
  PreparePackage(dir);
  Window w(dir);
  QStringList paths;
  for (const QString& file : files) paths << dir + "/" + file;
  QWidget* where = w->findChild<QWidget*>(target);
  // A renamed widget must end the test here, before a null pointer is used as the drop target.
  QVERIFY(where);
  // An item view gets its drag and drop events on its viewport, so a drop on the strip view has to
  // aim there. The group box and the tool bar are used directly.
  if (auto* view = qobject_cast<QAbstractItemView*>(where)) where = view->viewport();
  // Counting starts after the window has opened its package, so only changes made by the drop are
  // counted.
  gp::testing::StripChangeCount refreshes(w.Doc());

  // The drop is accepted in every row, even with notes.txt alone: the unsuitable picture is
  // reported afterwards, not refused while dragging.
  QVERIFY(DropFiles(w.form.get(), where, paths));
  QCOMPARE(w.prompts.Errors(), errors);
  // The strip view and the selector are rebuilt once for the drop, however many images it adds.
  QCOMPARE(refreshes.count, images > 0 ? 1 : 0);
  QCOMPARE(w.Doc().Strip().Count(), images);
  QCOMPARE(w.StripViewCount(), images);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), images);
  // Save follows what actually went in. With one.png before the failing file the package has
  // changed; with notes.txt alone it has not.
  QCOMPARE(w.Action(parts::kSaveAction)->isEnabled(), images > 0);
  QVERIFY2(w.prompts.fileRequests.empty(), "no dialog: the files are chosen");
}

void MainWindowDropsTest::picturesDroppedOnTheRecordList_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<int>("sizeQuestions");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("images");
  QTest::newRow("one picture") << QStringList{"one.png"} << 0 << QStringList{"a", "b", "one"} << 1;
  // The GIF counts twice over: its picture becomes a strip image, hence 2 images, and its bytes
  // are kept in the record, which the test checks separately.
  QTest::newRow("a picture and a GIF")
      << QStringList{"one.png", "wave.gif"} << 0 << QStringList{"a", "b", "one", "wave"} << 2;
  // One question for the batch, for the picture of another size only.
  QTest::newRow("another size asks once") << QStringList{"narrow.bmp", "one.png", "small.png"} << 1
                                          << QStringList{"a", "b", "narrow", "one", "small"} << 3;
}

void MainWindowDropsTest::picturesDroppedOnTheRecordList() {
  QFETCH(QStringList, files);
  QFETCH(int, sizeQuestions);
  QFETCH(QStringList, rows);
  QFETCH(int, images);
  const QString dir = Scratch(QString("drop-records-") + QTest::currentDataTag());
  WriteBitmap(dir, "narrow.bmp", 24, 25, "bmp");
  WriteBitmap(dir, "one.png", 25, 25, "png");
  WriteBitmap(dir, "small.png", 25, 25, "png");
  const std::string gif = Gif(25, 25);
  WriteFile(dir, "wave.gif", gif);
  PreparePackage(dir);
  Window w(dir);
  QStringList paths;
  for (const QString& file : files) paths << dir + "/" + file;
  // The answer is queued only where a question is expected. AllAnswered then shows that it was
  // used up, and the count of requests shows that there was no second question.
  if (sizeQuestions) w.prompts.AnswerChoose(gp::kSizeScale);

  QVERIFY(DropFiles(w.form.get(), w.RecordList()->viewport(), paths));
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(int(w.prompts.choiceRequests.size()), sizeQuestions);
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(w.RowTexts(), rows);
  QCOMPARE(w.Doc().Strip().Count(), images);
  // In the last row the 24 pixel wide narrow.bmp is the first picture to go in, yet the strip
  // keeps its width of 25: the picture is scaled to the strip, not the strip to the picture.
  QCOMPARE(w.Doc().Strip().Width(), 25);
  // Rows 0 and 1 are the package's own records without images. The new ones follow in the order of
  // the files, so row 2 must refer to image 0, row 3 to image 1 and so on.
  for (int row = 2; row < w.Doc().RowCount(); ++row)
    QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[row].Record), row - 2);
  // The index is -1 in the rows that drop no wave.gif, and the byte comparison is then left out.
  const int waveRow = int(rows.indexOf("wave"));
  if (waveRow >= 0) QVERIFY(gp::RecordGifBytes(*w.Doc().Rows()[waveRow].Record) == gif);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
  QVERIFY2(w.prompts.fileRequests.empty(), "no dialog: the files are chosen");
}

// Pictures on the record list used to be refused; they now make records (above). The header bar
// still takes none.
void MainWindowDropsTest::picturesElsewhereAreRefused() {
  const QString dir = Scratch("drop-pictures-elsewhere");
  const QString png = WriteBitmap(dir, "one.png", 25, 25, "png");
  PreparePackage(dir);
  Window w(dir);
  // The refusal is silent: the drop is not accepted, no message appears and the package stays
  // unchanged.
  QVERIFY(!DropFiles(w.form.get(), Part<QWidget>(*w, parts::kRecordTitleBar), {png}));
  QCOMPARE(w.Doc().Strip().Count(), 0);
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
  QVERIFY(w.prompts.messages.empty());
}

void MainWindowDropsTest::gifDroppedOnTheFrame_data() {
  QTest::addColumn<QString>("content");  // "gif 32", "gif 65", "png"
  QTest::addColumn<int>("files");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<bool>("stored");
  QTest::addColumn<QString>("message");
  // A GIF is made 20 pixels high with the width named in the content, so "gif 32" is 32x20 and
  // lies within the size limits.
  QTest::newRow("a GIF") << "gif 32" << 1 << true << true << QString();
  // 65 is one pixel above the largest width allowed. The drop is accepted, since the size is
  // judged only after it, and ends in the message.
  QTest::newRow("too large") << "gif 65" << 1 << true << false << QString(gp::kGifSizeMessage);
  // The file is named a.gif but holds PNG data. Its name gets it accepted; its content then fails.
  QTest::newRow("not GIF data") << "png" << 1 << true << false << "Unknown GIF version.";
  QTest::newRow("two files") << "gif 32" << 2 << false << false << QString();
}

void MainWindowDropsTest::gifDroppedOnTheFrame() {
  QFETCH(QString, content);
  QFETCH(int, files);
  QFETCH(bool, accepted);
  QFETCH(bool, stored);
  QFETCH(QString, message);
  const QString dir = Scratch(QString("drop-gif-") + QTest::currentDataTag());
  PreparePackage(dir);
  // The width is the text after "gif ", so "gif 65" gives 65. The PNG case needs no bytes here
  // because nothing is stored from it.
  const std::string bytes = content == "png" ? std::string() : Gif(content.mid(4).toInt(), 20);
  const QString file =
      content == "png" ? WriteBitmap(dir, "a.gif", 25, 25, "png") : WriteFile(dir, "a.gif", bytes);
  QStringList dropped{file};
  if (files == 2) dropped << WriteFile(dir, "b.gif", bytes);
  Window w(dir);
  w.ClickRow(1);
  // The panel need not be visible right after the click, so the test waits for it before dropping
  // onto the frame inside it.
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  QCOMPARE(DropFiles(w.form.get(), Part<QLabel>(*w, parts::kAnimatedImage), dropped), accepted);
  const std::string inRecord = gp::RecordGifBytes(*w.Doc().Rows()[1].Record);
  // A stored GIF must match the file byte for byte; in the other cases the record, which started
  // without one, must still have none.
  QVERIFY(stored ? inRecord == bytes : inRecord.empty());
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->toolTip(),
           stored ? QString("32x20") : QString());
  QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(),
           QString(stored ? "Anim. Img.   Static Img." : "Static Image"));
  QCOMPARE(w.Action(parts::kSaveAction)->isEnabled(), stored);
  QStringList shown;
  for (const gp::MessageRequest& m : w.prompts.messages) shown << m.text;
  // Comparing whole lists also checks the number of messages: one with the expected text, or none
  // at all.
  QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
}

void MainWindowDropsTest::packageDroppedOnTheWindow_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("edited");
  // The answer is held as a plain int so that 0 can stand for no prompt; it is turned into a
  // button only when it is not 0.
  QTest::addColumn<int>("answer");  // to the save-changes prompt; 0: none expected
  QTest::addColumn<bool>("opens");
  QTest::newRow("on the record list") << "ListView" << false << 0 << true;
  QTest::newRow("on the header bar") << "Panel5" << false << 0 << true;
  QTest::newRow("on the strip view") << "Images" << false << 0 << true;
  QTest::newRow("changes dropped") << "ListView" << true << int(gp::kButtonNo) << true;
  QTest::newRow("prompt cancelled") << "ListView" << true << int(gp::kButtonCancel) << false;
}

void MainWindowDropsTest::packageDroppedOnTheWindow() {
  QFETCH(QString, target);
  QFETCH(bool, edited);
  QFETCH(int, answer);
  QFETCH(bool, opens);
  const QString dir = Scratch(QString("drop-package-") + QTest::currentDataTag());
  const QString first = PreparePackage(dir);
  // The upper-case extension is deliberate input: a package must be recognised by it as well as by
  // the lower-case .xgp of the first one.
  const QString other = CopyExample(dir, "other.XGP");
  Window w(dir);
  // The added record is an unsaved change, which is what brings up the save-changes prompt when
  // another package is dropped.
  if (edited) w.Trigger(parts::kAddRecordAction);
  if (answer) w.prompts.AnswerAsk(gp::PromptButton(answer));
  QWidget* where = w->findChild<QWidget*>(target);
  if (auto* view = qobject_cast<QAbstractItemView*>(where)) where = view->viewport();

  // The drop counts as accepted even when the prompt is then cancelled; cancelling stops only the
  // opening.
  QVERIFY(DropFiles(w.form.get(), where, {other}));
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(w->windowTitle(), opens ? other : first);
  // After a cancel the list must still hold the unsaved third record, not just the two records
  // from the file.
  QCOMPARE(w.RowTexts(),
           opens ? QStringList({"Smile", "Heart"}) : QStringList({"a", "b", "New Vovezod"}));
  QCOMPARE(w.prompts.messages.size(), std::size_t(answer ? 1 : 0));
  QVERIFY(w.prompts.fileRequests.empty());
  // Two packages at once are not one to open.
  QVERIFY(!DropFiles(w.form.get(), where, {first, other}));
}

// The include of the .moc file has to stay, because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(MainWindowDropsTest)
#include "main_window_drops_test.moc"
