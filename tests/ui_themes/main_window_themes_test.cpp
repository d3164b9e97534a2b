// Import Theme..., Export Theme..., Add Records from Pictures... and theme drops, driven through
// the main window's actions and the prompts seam, on small themes the tests write.
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "editing/document_listener.h"
#include "pictures/gif_maker.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "themes/theme_package.h"
#include "ui/theme_prompts.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// A 16 x 16 face: transparent corners, a half-transparent pixel at (1, 1), opaque elsewhere.
void WriteFace(const QString& path, QRgb colour) {
  // The format is ARGB32 without premultiplication, so the pixel at (1, 1) keeps its full colour
  // channels beside an alpha of 128, and a test can later look for exactly that alpha.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  for (int corner : {0, 15}) {
    // The last argument is the pixel value, not a coordinate: 0 has alpha 0. Together the two
    // calls cover (0, 0), (0, 15), (15, 0) and (15, 15).
    image.setPixel(corner, 0, 0);
    image.setPixel(corner, 15, 0);
  }
  image.setPixel(1, 1, qRgba(qRed(colour), qGreen(colour), qBlue(colour), 128));
  // A failed QVERIFY returns from this helper only; the calling test is marked as failed but runs
  // on.
  QVERIFY(image.save(path, "PNG"));
}

// Makes an animation of two identical frames filled with palette index 1, the green; index 0 is
// the transparent one and no pixel uses it. Tests call this again for the expected bytes, so the
// result must be the same on every call.
QByteArray Gif(int size = 16) {
  GifFrameSpec frame;
  frame.Width = frame.Height = size;
  frame.Indices.assign(static_cast<std::size_t>(size) * size, 1);
  frame.TransparentIndex = 0;
  const std::string gif = MakeGif(size, size, {0x000000, 0x00CC00}, {frame, frame}, true);
  // The length is passed because GIF data holds zero bytes, at which a plain C string would end.
  return QByteArray(gif.data(), static_cast<qsizetype>(gif.size()));
}

// A Pidgin theme: two PNG faces and a GIF, one of the faces in two sections.
QString WriteTheme(const QString& dir) {
  const QString folder = dir + "/tiny-theme";
  QDir().mkpath(folder);
  WriteFace(folder + "/happy.png", qRgba(255, 204, 0, 255));
  WriteFace(folder + "/sad.png", qRgba(0, 102, 255, 255));
  WriteAll(folder + "/dance.gif", Gif());
  // Four picture lines name three files, hence the four records and three strip pictures that
  // tests expect. The four backslashes in the source become two in the written list.
  WriteAll(folder + "/theme",
           "Name=Tiny\nAuthor=Me\n[default]\nhappy.png :-) (y)\nsad.png :(\ndance.gif \\\\o/\n"
           "[XMPP]\nhappy.png 8-|\n");
  return folder;
}

// Keeps the order of the document's rows, so comparing the result checks the order of the records
// as well as their names.
QStringList Names(const gp::PackageDocument& doc) {
  QStringList names;
  for (const gp::RecordRow& row : doc.Rows())
    names << QString::fromStdString(std::string(row.Record->Value()));
  return names;
}

// Drags the local files over `target` and drops them there; false when it was refused.
bool Drop(QWidget* target, const QStringList& files) {
  // The events only point to this object, which dies when the function returns. A target that does
  // its work later must have taken the paths out by then.
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  mime.setUrls(urls);
  const QPoint centre = target->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Both events start out ignored, so an accepted state afterwards can only come from the target's
  // handling.
  enter.ignore();
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent event(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  event.ignore();
  QCoreApplication::sendEvent(target, &event);
  return event.isAccepted();
}

struct ResetCounter : gp::DocumentListener {
  int resets = 0;
  void RecordsReset() override { ++resets; }
};

}  // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake. Tests build their own Window and scratch folder, so none relies on what another
// left behind.
class MainWindowThemesTest : public QObject {
  Q_OBJECT

 private slots:
  void menuHoldsTheThemeCommandsBeforeTheCodePages() {
    Window w(Scratch("menu"));
    QStringList texts;
    for (QAction* a : w.MainMenu()->actions())
      if (!a->isSeparator()) texts << a->text();
    const qsizetype import = texts.indexOf("Import Theme...");
    // indexOf gives -1 for a missing entry; asking for more than 0 also rules out the first place
    // in the menu.
    QVERIFY(import > 0);
    QCOMPARE(texts.mid(import, 4), QStringList({"Import Theme...", "Export Theme...",
                                                "Add Records from Pictures...", "Code Page"}));
  }

  void importThemeIntoANewPackageTakesTheFirstPicturesSizeAtThirtyTwoBits() {
    const QString dir = Scratch("import-new");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    ResetCounter counter;
    w.Doc().AddListener(counter);
    // Answers are queued before the trigger, because the command asks its questions while it runs.
    // AllAnswered then shows that each was used.
    w.prompts.AnswerOpenFile(theme + "/theme");
    w.prompts.AnswerChoose(gp::kSizeFirstPicture);
    w.Trigger(parts::kImportThemeAction);
    // The counter is a local declared after the window and so is destroyed before it; the document
    // must not keep a listener that is gone.
    w.Doc().RemoveListener(counter);

    QVERIFY(w.prompts.AllAnswered());
    const gp::ChoiceRequest& question = w.prompts.choiceRequests.back();
    // The count is 3, not 4: happy.png stands in two sections but is asked about once.
    QCOMPARE(question.text, QString("3 pictures are not 25x25, the size of the strip's images:"));
    QCOMPARE(question.details, QString("happy.png is 16x16\nsad.png is 16x16\ndance.gif is 16x16"));
    QCOMPARE(question.choices.size(), 3);
    QCOMPARE(Names(w.Doc()), QStringList({"happy", "sad", "dance", "happy"}));
    // Four records arrive with a single reset, so listeners rebuild once for the whole import.
    QCOMPARE(counter.resets, 1);
    QVERIFY(w.Doc().Modified());
    const ImageList& strip = w.Doc().Strip();
    QCOMPARE(strip.Count(), 3);
    QCOMPARE(strip.Width(), 16);
    QCOMPARE(strip.BitsPerPixel(), 32);
    // A one-bit mask could only give 0 or 255 here; 128 shows that real alpha reached the strip.
    QCOMPARE(gp::AlphaOf(strip.GetImage(0).Pixel(1, 1)), 128u);
    QCOMPARE(w.StripViewCount(), 3);
    // The GIF is the third record's animated image, as stored.
    const gp::RecordFields dance = gp::ReadRecordFields(*w.Doc().Rows()[2].Record);
    QCOMPARE(QByteArray::fromStdString(dance.gif), Gif());
    QVERIFY(!w.Doc().Thumbnails()[2].Empty());
    const gp::MessageRequest& report = w.prompts.messages.back();
    QCOMPARE(report.title, QString("Import Theme"));
    QCOMPARE(report.text, QString("4 records made, 3 pictures added to the strip."));

    // Saved, the package keeps its 32-bit strip.
    w.Doc().SavePackage(QFile::encodeName(dir + "/saved.xgp").toStdString());
    XmlDataFile saved(QFile::encodeName(dir + "/saved.xgp").toStdString());
    QVERIFY(gp::Read32BitIcons(saved));
  }

  void cancellingTheSizeQuestionChangesNothing() {
    const QString dir = Scratch("import-cancel");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    w.prompts.AnswerOpenFile(theme + "/theme");
    // -1 stands for a cancelled choice.
    w.prompts.AnswerChoose(-1);
    w.Trigger(parts::kImportThemeAction);
    QVERIFY(w.prompts.AllAnswered());
    QCOMPARE(w.Doc().RowCount(), 0);
    QCOMPARE(w.Doc().Strip().Count(), 0);
    QVERIFY(!w.Doc().Modified());
    QVERIFY(w.prompts.messages.empty());
  }

  void picturesPaddedIntoAStripThatHoldsImagesAlready() {
    const QString dir = Scratch("import-pad");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    // One 25 x 25 image beforehand takes index 0 and settles the strip's size, so the theme's
    // three pictures follow at 1 to 3 and the count becomes 4.
    w.Doc().AddStripPicture(
        {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, gp::Opaque(0x123456)), {}});
    // The theme's folder is answered here, where other tests give the list file in it; both must
    // work.
    w.prompts.AnswerOpenFile(theme);
    w.prompts.AnswerChoose(gp::kSizePadOrCrop);
    w.Trigger(parts::kImportThemeAction);
    // No first picture's size for a strip that holds images.
    QCOMPARE(w.prompts.choiceRequests.back().choices.size(), 2);
    const ImageList& strip = w.Doc().Strip();
    QCOMPARE(strip.Count(), 4);
    QCOMPARE(strip.Width(), 25);
    // The 16 x 16 face sits in the middle, transparent around it.
    const gp::PixelImage padded = strip.GetImage(1);
    // (25 - 16) / 2 is 4.5, so the face starts at 4 or 5. Either way (2, 2) lies outside it and
    // (12, 12) inside.
    QCOMPARE(gp::AlphaOf(padded.Pixel(2, 2)), 0u);
    QCOMPARE(gp::AlphaOf(padded.Pixel(12, 12)), 255u);
    // The fourth record is the second use of happy.png, and it shares the image of the first
    // instead of adding another.
    QCOMPARE(gp::PackageDocument::RecordImageIndex(*w.Doc().Rows()[3].Record), 1);
  }

  void exportThemeWritesTheChosenFormatAndReportsWhatItLeftOut() {
    const QString dir = Scratch("export");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    w.prompts.AnswerOpenFile(theme + "/theme");
    w.prompts.AnswerChoose(gp::kSizeFirstPicture);
    w.Trigger(parts::kImportThemeAction);
    w.Trigger(parts::kAddRecordAction);  // a record whose empty expression has no codes
    // The answer is an index into the choices checked below, where 0 is Pidgin.
    w.prompts.AnswerChoose(1);           // KDE
    w.prompts.AnswerChooseFolder(dir + "/kde");
    w.Trigger(parts::kExportThemeAction);
    QVERIFY(w.prompts.AllAnswered());
    QCOMPARE(w.prompts.choiceRequests.back().choices,
             QStringList({"Pidgin", "KDE", "Adium", "XMPP"}));
    QVERIFY(QFile::exists(dir + "/kde/emoticons.xml"));
    QCOMPARE(ReadAll(dir + "/kde/dance.gif"), Gif());
    QVERIFY(!QImage(dir + "/kde/happy.png").isNull());
    const gp::MessageRequest& report = w.prompts.messages.back();
    QCOMPARE(report.title, QString("Export Theme"));
    QVERIFY(report.text.startsWith("4 entries and 4 picture files written to "));
    // Records are numbered from 0 in the report: the theme's four are 0 to 3, so the added one is
    // 4.
    QVERIFY(
        report.detailedText.contains("record 4 \"New Vovezod\": its expression is not a plain "
                                     "list of codes"));
  }

  void recordsFromPicturesOnePerFileWithItsGif() {
    const QString dir = Scratch("pictures");
    WriteFace(dir + "/grin.png", qRgba(255, 0, 0, 255));
    WriteAll(dir + "/wave.gif", Gif());
    // A package whose strip is 16 x 16, without a picture yet.
    const QString package = dir + "/pkg.xgp";
    WriteAll(package,
             "<dataroot />\r\n<lists />\r\n<settings>\r\n  <ImageWidth>\r\n    \"16\"\r\n"
             "  </ImageWidth>\r\n  <ImageHeight>\r\n    \"16\"\r\n  </ImageHeight>\r\n"
             "</settings>\r\n");
    // The package has to be set before the window is built, since it is opened at start.
    OpenOnStart(dir, package);
    Window w(dir);
    // Shows that the package was really opened, as a new one has a 25 x 25 strip. With 16 x 16
    // pictures no size question is then due.
    QCOMPARE(w.Doc().Strip().Width(), 16);
    w.prompts.AnswerOpenFiles({dir + "/grin.png", dir + "/wave.gif"});
    w.Trigger(parts::kRecordsFromPicturesAction);
    QVERIFY(w.prompts.AllAnswered());
    QVERIFY(w.prompts.choiceRequests.empty());
    QCOMPARE(Names(w.Doc()), QStringList({"grin", "wave"}));
    QCOMPARE(w.Doc().Strip().Count(), 2);
    QCOMPARE(QByteArray::fromStdString(gp::ReadRecordFields(*w.Doc().Rows()[1].Record).gif), Gif());
    QCOMPARE(w.prompts.messages.back().text,
             QString("2 records made, 2 pictures added to the strip."));
  }

  void aThemeFolderDroppedOnTheWindowIsImported() {
    const QString dir = Scratch("drop");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    w.prompts.AnswerChoose(gp::kSizeScale);
    QVERIFY(Drop(w.form.get(), {theme}));
    // The import may run after the drop event has returned, so this keeps the event loop going
    // until the rows appear.
    QTRY_COMPARE(w.Doc().RowCount(), 4);
    QCOMPARE(w.Doc().Strip().Width(), 25);
    QVERIFY(w.prompts.AllAnswered());
    // The list file itself, on the record list.
    w.prompts.AnswerChoose(gp::kSizeScale);
    // A scroll area gets its drag and drop events through the viewport, so they are sent there.
    // The second import adds to the first: 4 + 4 = 8 rows.
    QVERIFY(Drop(w.RecordList()->viewport(), {theme + "/theme"}));
    QTRY_COMPARE(w.Doc().RowCount(), 8);
  }

  void aThemeDroppedOnTheStripsDropPlaceIsImportedNotAdded() {
    const QString dir = Scratch("drop-on-strip");
    const QString theme = WriteTheme(dir);
    Window w(dir);
    w.prompts.AnswerChoose(gp::kSizeScale);
    QVERIFY(Drop(Part<QWidget>(*w, parts::kStripPanel), {theme}));
    QTRY_COMPARE(w.Doc().RowCount(), 4);
    QVERIFY(w.prompts.Errors().isEmpty());
  }

  void addImageAsksOnceAboutPicturesOfAnotherSize_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("width");
    // At 25 x 25 the wide picture is cut in two, as ever; at 24 x 25 it is one more to fit.
    QTest::newRow("scale") << int(gp::kSizeScale) << 5 << 25;
    QTest::newRow("pad or crop") << int(gp::kSizePadOrCrop) << 5 << 25;
    QTest::newRow("the first picture's size") << int(gp::kSizeFirstPicture) << 4 << 24;
    // Cancelling drops the whole batch, even the pictures that would have fitted.
    QTest::newRow("cancel") << -1 << 0 << 25;
  }

  void addImageAsksOnceAboutPicturesOfAnotherSize() {
    QFETCH(int, choice);
    QFETCH(int, images);
    QFETCH(int, width);
    const QString dir = Scratch("add-image-sizes");
    const auto write = [&](const QString& name, int w, int h) {
      QImage image(w, h, QImage::Format_ARGB32);
      image.fill(qRgba(200, 30, 30, 255));
      // QVERIFY cannot be used in a lambda that returns a value, as it leaves with a bare return.
      if (!image.save(dir + "/" + name)) qFatal("cannot write %s", qPrintable(name));
      return dir + "/" + name;
    };
    // The order matters: narrow.png comes first, so its 24x25 is the size offered as the first
    // picture's.
    const QStringList files = {write("narrow.png", 24, 25), write("big.png", 32, 32),
                               write("fits.png", 25, 25), write("wide.png", 50, 25)};
    Window w(dir);
    w.prompts.AnswerOpenFiles(files);
    w.prompts.AnswerChoose(choice);
    w.Trigger(parts::kAddImageAction);
    QVERIFY(w.prompts.AllAnswered());
    QCOMPARE(w.prompts.choiceRequests.size(), std::size_t{1});
    const gp::ChoiceRequest& question = w.prompts.choiceRequests.back();
    QCOMPARE(question.title, QString("Add Image"));
    // fits.png and wide.png are not listed, because 25 x 25 and two times 25 x 25 need no fitting.
    QCOMPARE(question.details, QString("narrow.png is 24x25\nbig.png is 32x32"));
    QCOMPARE(question.choices.last(), QString("Use the First Picture's Size, 24x25"));
    QVERIFY(w.prompts.Errors().isEmpty());
    QCOMPARE(w.Doc().Strip().Count(), images);
    QCOMPARE(w.Doc().Strip().Width(), width);
    QCOMPARE(w.Doc().Modified(), images > 0);
  }

  void aBrokenThemeIsReportedAsAnError() {
    const QString dir = Scratch("broken");
    // Both elements are left open, so the parser meets the end of the file too early.
    WriteAll(dir + "/emoticons.xml", "<messaging-emoticon-map><emoticon>");
    Window w(dir);
    w.prompts.AnswerOpenFile(dir + "/emoticons.xml");
    w.Trigger(parts::kImportThemeAction);
    QCOMPARE(w.prompts.Errors().size(), 1);
    QVERIFY(w.prompts.Errors().front().startsWith("Not a well-formed list"));
    QVERIFY(!w.Doc().Modified());
  }
};

QTEST_MAIN(MainWindowThemesTest)
#include "main_window_themes_test.moc"
