// The strip and the animated images in the main window, driven through its actions and the
// prompts seam, with picture files the tests write themselves.

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "editing/anim_images.h"
#include "gif_maker.h"
#include "image_package.h"
#include "pictures/gif_image.h"
#include "pictures/picture_readers.h"
#include "platform/imagelist/bmp_codec.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "strip_change_count.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// w x h, red with a blue bottom-left pixel (the transparent colour).
QString WriteBitmap(const QString& dir, const QString& name, int w, int h,
                    const char* format = "bmp") {
  // The format has no alpha channel, so transparency can come only from the colour of the
  // bottom-left pixel.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFFFF0000u);
  // There is one blue pixel at the bottom left of each 25 pixel wide piece: a picture 75 wide gets
  // them at x 0, 25 and 50, so every image cut from it has its own.
  for (int x = 0; x < w; x += 25) image.setPixel(x, h - 1, 0xFF0000FFu);
  // The top row of piece n holds the number n * 40 as its colour, so image 1 can be recognised by
  // 40 and image 2 by 80 after saving or reading back.
  for (int x = 0; x < w; ++x) image.setPixel(x, 0, 0xFF000000u | (x / 25 * 40));  // which image
  const QString path = dir + "/" + name;
  if (!image.save(path, format)) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// A w x h screen; its one frame is as large unless given smaller.
std::string Gif(int w, int h, int frameWidth = 0, int frameHeight = 0) {
  // Width and height fall back to the screen's separately when 0. Gif(40, 40, 4, 4) gives a 4x4
  // frame on a 40x40 screen, Gif(32, 32) a frame that fills it. Index 0 is the transparent one,
  // but the frame is filled with index 1.
  return MakeGif(w, h, {0x00FF00, 0xFF0000},
                 {SolidFrame(frameWidth ? frameWidth : w, frameHeight ? frameHeight : h, 1, 0)});
}

QString WriteGif(const QString& dir, const QString& name, const std::string& bytes) {
  const QString path = dir + "/" + name;
  WriteAll(path, QByteArray::fromStdString(bytes));
  return path;
}

// A window on a package of these records, opened at start.
struct ImageWindow : Window {
  // Returning the directory lets this run inside the initialiser of the base class: the package
  // must be written and set to open before Window's constructor starts.
  static QString Prepare(const QString& dir, const std::vector<RecordSpec>& records) {
    const QString path = dir + "/pkg.xgp";
    WriteAll(path, QByteArray::fromStdString(ImagePackageText(records)));
    OpenOnStart(dir, path);
    return dir;
  }
  ImageWindow(const QString& dir, const std::vector<RecordSpec>& records)
      : Window(Prepare(dir, records)) {}
  // The result is -1 for a record without an image. The row must exist, as it is not checked here.
  int Attribute(int row) const {
    return gp::PackageDocument::RecordImageIndex(*Doc().Rows()[row].Record);
  }
};

}  // namespace

// Each test works in a scratch directory of its own and follows one pattern: write the files,
// build the window, queue the answers to the coming prompts, then trigger an action or click a
// button. The outcome is checked in the document, in the widgets that show it and in the Save
// action, which tells whether the package counts as changed. Answers must be queued before the
// command that asks for them; AllAnswered afterwards shows that none was left over.
class MainWindowImagesTest : public QObject {
  Q_OBJECT

 private slots:
  void addImageStopsAtTheFirstFailingFile();
  void addAndRemoveImageRefreshTheStripOnce();
  void eachKindOfPicture_data();
  void eachKindOfPicture();
  void aFailingReaderReachesTheUser();
  void choosingAnImageInTheSelector();
  void removeImage_data();
  void removeImage();
  void saveImageAndSaveAll();
  void addGifSizeRule_data();
  void addGifSizeRule();
  void clearGif();
  void gifOfTheRecordTheAllExpressionsViewKeeps_data();
  void gifOfTheRecordTheAllExpressionsViewKeeps();
  void removingRecordsRecomputesTheColumn();
  void aSelectedRowIsHighlightedOnlyBehindItsTexts();
  void notGifData();
  void damagedStoredGif();
  void savedPackageKeepsTheStrip();
};

void MainWindowImagesTest::addImageStopsAtTheFirstFailingFile() {
  const QString dir = Scratch("add-image");
  Window w(dir);
  const QString wide = WriteBitmap(dir, "wide.bmp", 50, 25);
  const QString notes = dir + "/notes.txt";
  WriteAll(notes, "not a picture");
  const QString png = WriteBitmap(dir, "one.png", 25, 25, "png");
  // A new package has an empty strip, so there is nothing to save yet. The button is checked again
  // once images are in.
  QVERIFY(!Part<QToolButton>(*w, parts::kSaveAllImagesButton)->isEnabled());
  // The order matters: wide.bmp gives two images, notes.txt fails, and one.png is never reached,
  // so the strip ends with 2 images and not 3.
  w.prompts.AnswerOpenFiles({wide, notes, png});
  w.Trigger(parts::kAddImageAction);
  QVERIFY(w.prompts.AllAnswered());
  const gp::FileRequest& asked = w.prompts.fileRequests.back();
  QCOMPARE(asked.title, QString("Open Image"));
  QVERIFY(asked.filter.startsWith("All|*.bmp;"));
  QVERIFY(asked.filter.contains("*.pcx"));
  QCOMPARE(w.prompts.Errors(), QStringList{"Unknown picture file extension (.txt)"});
  QCOMPARE(w.Doc().Strip().Count(), 2);
  QCOMPARE(w.StripViewCount(), 2);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 2);
  QCOMPARE(w.StripViewText(1), QString("1"));
  QVERIFY(Part<QToolButton>(*w, parts::kSaveAllImagesButton)->isEnabled());
  QVERIFY2(w.Action(parts::kSaveAction)->isEnabled(), "the images that went in are a change");
  // Images in the strip are not enough for Remove; one has to be selected, as the next lines show.
  QVERIFY(!w.Action(parts::kRemoveImageAction)->isEnabled());
  w.SelectStripImage(1);
  QVERIFY(w.Action(parts::kRemoveImageAction)->isEnabled());
  QVERIFY(w.Action(parts::kSaveImageAction)->isEnabled());
}

// One rebuild of the strip view and the selector per command: for several files, for a wide
// picture that gives many images, and when a file fails after others went in.
void MainWindowImagesTest::addAndRemoveImageRefreshTheStripOnce() {
  const QString dir = Scratch("refresh-once");
  Window w(dir);
  // The counter is attached after the window is built, so it counts only what the commands do.
  gp::testing::StripChangeCount refreshes(w.Doc());
  // 1000, 50 and 25 pixels at 25 per image make 40 + 2 + 1 = 43 images, all expected in a single
  // rebuild.
  w.prompts.AnswerOpenFiles({WriteBitmap(dir, "forty.bmp", 40 * 25, 25),
                             WriteBitmap(dir, "two.bmp", 50, 25),
                             WriteBitmap(dir, "one.png", 25, 25, "png")});
  w.Trigger(parts::kAddImageAction);
  QCOMPARE(refreshes.count, 1);
  QCOMPARE(w.StripViewCount(), 43);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 43);

  // The count runs on from one command to the next, so it is set back before each.
  refreshes.count = 0;
  WriteAll(dir + "/notes.txt", "not a picture");
  // Three images go in before the text file fails: 43 + 3 = 46. The rebuild must still happen,
  // once, although the command ends in an error.
  w.prompts.AnswerOpenFiles({WriteBitmap(dir, "three.bmp", 75, 25), dir + "/notes.txt"});
  w.Trigger(parts::kAddImageAction);
  QCOMPARE(w.prompts.Errors(), QStringList{"Unknown picture file extension (.txt)"});
  QCOMPARE(refreshes.count, 1);
  QCOMPARE(w.StripViewCount(), 46);

  refreshes.count = 0;
  // The count is reset before this selection, so the single refresh expected below also shows that
  // selecting an image causes none.
  w.SelectStripImage(3);
  w.Trigger(parts::kRemoveImageAction);
  QCOMPARE(refreshes.count, 1);
  QCOMPARE(w.StripViewCount(), 45);
}

void MainWindowImagesTest::eachKindOfPicture_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("images");
  // A value of -1 leaves the transparency unchecked for that kind.
  QTest::addColumn<int>("transparent");  // pixels of image 0 that let the background show
  // The single transparent pixel is the blue one that WriteBitmap puts at the bottom left of a
  // 25x25 picture.
  QTest::newRow("bitmap: its bottom-left colour") << "bmp" << 1 << 1;
  QTest::newRow("JPEG as a bitmap") << "jpeg" << 1 << -1;
  // One fully transparent line crosses the 25 pixel wide picture, hence 25. The opaque green
  // corner is not taken as a transparent colour as well, or nearly everything would count.
  QTest::newRow("PNG with alpha keeps it") << "png-alpha" << 1 << 25;
  QTest::newRow("GIF: frame 0 and its transparent colour") << "gif" << 1 << 2;
  // The bottom-left pixel is green like nearly all others, so 0 shows that the corner colour rule
  // for bitmaps is not applied to GIFs.
  QTest::newRow("GIF without transparent colour") << "gif-opaque" << 1 << 0;
  // The screen is 100 pixels wide and the frame 25. Cutting by the screen gives 100 / 25 = 4
  // images; cutting by the frame would give 1.
  QTest::newRow("GIF: cut by its screen, not its frame") << "gif-screen" << 4 << -1;
  QTest::newRow("icon") << "ico" << 1 << -1;
}

void MainWindowImagesTest::eachKindOfPicture() {
  QFETCH(QString, kind);
  QFETCH(int, images);
  QFETCH(int, transparent);
  const QString dir = Scratch("kind-" + kind);
  Window w(dir);
  QString file;
  if (kind == "bmp") file = WriteBitmap(dir, "a.bmp", 25, 25);
  if (kind == "jpeg") file = WriteBitmap(dir, "a.jpg", 25, 25, "jpeg");
  if (kind == "png-alpha" || kind == "ico") {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(0xFF00FF00u);
    for (int x = 0; x < 32; ++x) image.setPixel(x, 3, 0x0000FF00u);
    file = dir + (kind == "ico" ? "/a.ico" : "/a.png");
    // The format follows from the file's extension. The PNG is cropped to 25x25, while the icon
    // keeps its 32x32 and must still become a single image.
    image.copy(0, 0, kind == "ico" ? 32 : 25, kind == "ico" ? 32 : 25).save(file);
  }
  // This kind also begins with "gif", so it has to be tested before the general branch.
  if (kind == "gif-screen")
    file = WriteGif(dir, "a.gif", MakeGif(100, 25, {0x00FF00, 0xFF0000}, {SolidFrame(25, 25, 1)}));
  else if (kind.startsWith("gif")) {
    // Frame 0: green with two pixels of index 0 (blue); frame 1: all red. Only frame 0 goes in.
    GifFrameSpec first = SolidFrame(25, 25, 1, kind == "gif" ? 0 : -1);
    // These two entries are the pixels (0, 0) and (5, 1), as 30 = 1 * 25 + 5. They are the 2
    // transparent pixels when index 0 is declared transparent, and ordinary blue ones when it is
    // not.
    first.Indices[0] = 0;
    first.Indices[30] = 0;
    file =
        WriteGif(dir, "a.gif",
                 MakeGif(25, 25, {0x0000FF, 0x00FF00, 0xFF0000}, {first, SolidFrame(25, 25, 2)}));
  }
  w.prompts.AnswerOpenFiles({file});
  w.Trigger(parts::kAddImageAction);
  QCOMPARE(w.prompts.Errors(), QStringList());
  QCOMPARE(w.Doc().Strip().Count(), images);
  const auto mask = w.Doc().Strip().GetTransparency(0);
  // The mask has one entry per pixel with 1 for transparent, so counting the ones gives the number
  // of pixels that let the background show.
  if (transparent >= 0) QCOMPARE(int(std::count(mask.begin(), mask.end(), 1)), transparent);
  if (kind == "gif" || kind == "gif-opaque")
    QCOMPARE(gp::RgbOf(w.Doc().Strip().GetImage(0).Pixel(12, 12)), 0x00FF00u);
}

namespace {
// A reader that claims the extension brk and fails on every load, which brings an error from
// inside a reader up to the user without needing a damaged file.
class BrokenReader : public gp::PictureReader {
 public:
  std::string Description() const override { return "Broken"; }
  std::vector<std::string> Extensions() const override { return {"brk"}; }
  // It does not recognise any content, so a file can reach it only through its extension.
  bool Recognises(std::string_view) const override { return false; }
  gp::Picture Load(std::string_view) const override {
    throw gp::EPictureError("Broken picture data");
  }
};
}  // namespace

void MainWindowImagesTest::aFailingReaderReachesTheUser() {
  const QString dir = Scratch("failing-reader");
  Window w(dir);
  // The reader is registered after the window is built and still appears in the dialog's filter
  // below, so the filter cannot be fixed at construction.
  w->PictureReaders().Add(std::make_unique<BrokenReader>());
  WriteAll(dir + "/x.brk", "anything");
  w.prompts.AnswerOpenFiles({dir + "/x.brk"});
  w.Trigger(parts::kAddImageAction);
  // The reader's text has no full stop; the message shown to the user has gained one.
  QCOMPARE(w.prompts.Errors(), QStringList{"Broken picture data."});
  QVERIFY(w.prompts.fileRequests.back().filter.contains("Broken|*.brk"));
  QCOMPARE(w.Doc().Strip().Count(), 0);
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
}

void MainWindowImagesTest::choosingAnImageInTheSelector() {
  const QString dir = Scratch("selector-choice");
  ImageWindow w(dir, {{"a", 1, {}}, {"b", std::nullopt, {}}});
  // The file goes in directly, without a dialog. Save is still expected to be disabled afterwards,
  // so its later change can be credited to the choice in the selector.
  w->AddImageFile(WriteBitmap(dir, "three.bmp", 75, 25));
  // Showing records moves the selector from code: no change to the package.
  w.ClickRow(1);
  // A record without an image shows no entry at all, rather than image 0.
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->currentIndex(), -1);
  w.ClickRow(0);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->currentIndex(), 1);
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
  QCOMPARE(w.Attribute(1), -1);
  // An index of -1 could also come from a written attribute. This makes sure that showing the
  // record wrote none.
  QVERIFY(!w.Doc().Rows()[1].Record->FindAttribute(gp::kImageIndexAttribute));
  // The user's choice goes into the record at once.
  Part<QComboBox>(*w, parts::kStaticImageSelector)->setCurrentIndex(2);
  QCOMPARE(w.Attribute(0), 2);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
}

void MainWindowImagesTest::removeImage_data() {
  QTest::addColumn<int>("removed");
  QTest::addColumn<int>("selector");  // the selector's entry afterwards (it showed 2)
  QTest::addColumn<QList<int>>("indices");
  // Every reference above the removed image moves down by one: 1, 2, 3 become 0, 1, 2, and the
  // selector goes from 2 to 1. A record without an image stays at -1.
  QTest::newRow("a lower image") << 0 << 1 << QList<int>{0, 1, 2, -1};
  // The record that used the removed image loses its reference, the one above it drops from 3 to
  // 2, and the one below stays at 1.
  QTest::newRow("the shown image") << 2 << -1 << QList<int>{1, -1, 2, -1};
  // No record uses image 4 and none lies above it, so all references stay.
  QTest::newRow("a higher image") << 4 << 2 << QList<int>{1, 2, 3, -1};
}

void MainWindowImagesTest::removeImage() {
  QFETCH(int, removed);
  QFETCH(int, selector);
  QFETCH(QList<int>, indices);
  const QString dir = Scratch(QString("remove-") + QTest::currentDataTag());
  ImageWindow w(dir, {{"a", 1, {}}, {"b", 2, {}}, {"c", 3, {}}, {"d", std::nullopt, {}}});
  // The records already refer to images 1 to 3; this picture of 125 / 25 = 5 images gives them
  // something to point at.
  w->AddImageFile(WriteBitmap(dir, "five.bmp", 125, 25));
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->count(), 5);
  // Record b is shown because its image 2 is the reference point: the three cases remove an image
  // below it, the same one, and one above it.
  w.ClickRow(1);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->currentIndex(), 2);
  w.SelectStripImage(removed);
  w.Trigger(parts::kRemoveImageAction);
  QCOMPARE(w.Doc().Strip().Count(), 4);
  QCOMPARE(w.StripViewCount(), 4);
  QCOMPARE(Part<QComboBox>(*w, parts::kStaticImageSelector)->currentIndex(), selector);
  // The view keeps its selected position while the strip still reaches it.
  const int kept = removed < 4 ? removed : -1;
  const QModelIndexList selected = w.StripView()->selectionModel()->selectedIndexes();
  // After removing image 0 or 2 the same position still exists and stays selected. After removing
  // image 4 only positions 0 to 3 are left, so nothing is selected and Remove is disabled.
  QCOMPARE(selected.size(), kept < 0 ? 0 : 1);
  if (kept >= 0) QCOMPARE(selected.front().row(), kept);
  QCOMPARE(w.Action(parts::kRemoveImageAction)->isEnabled(), kept >= 0);
  QList<int> now;
  for (int row = 0; row < 4; ++row) now << w.Attribute(row);
  QCOMPARE(now, indices);
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
}

void MainWindowImagesTest::saveImageAndSaveAll() {
  const QString dir = Scratch("save-images");
  Window w(dir);
  w->AddImageFile(WriteBitmap(dir, "three.bmp", 75, 25));
  w.prompts.AnswerChooseFolder(dir + "/out");
  QDir().mkpath(dir + "/out");
  // The folder answer is already queued at this point. It must survive this trigger and be used by
  // the click on the next line.
  w.Trigger(parts::kSaveImageAction);  // nothing selected: nothing asked
  Part<QToolButton>(*w, parts::kSaveAllImagesButton)->click();
  for (const char* name : {"000.bmp", "001.bmp", "002.bmp"}) {
    const gp::BmpImage bmp = gp::ReadBmp(ReadAll(dir + "/out/" + name).toStdString());
    QCOMPARE(bmp.Image.Width, 25);
    // The blue bottom-left pixel was the transparent colour; in the saved file the transparent
    // pixel carries this colour instead. Visible pixels keep theirs, as the check of (5, 5) shows.
    QCOMPARE(gp::RgbOf(bmp.Image.Pixel(0, 24)), 0xFE01FEu);
    QCOMPARE(gp::RgbOf(bmp.Image.Pixel(5, 5)), 0xFF0000u);
  }
  // The names count from 000, so three images end at 002 and a fourth file would mean one too many
  // was written.
  QVERIFY(!QFile::exists(dir + "/out/003.bmp"));

  w.SelectStripImage(1);
  w.prompts.AnswerSaveFile(dir + "/one.bmp");
  w.Trigger(parts::kSaveImageAction);
  const gp::FileRequest& asked = w.prompts.fileRequests.back();
  QCOMPARE(asked.title, QString("Save image as"));
  QCOMPARE(asked.filter, QString("Bitmaps (*.bmp)|*.bmp"));
  QCOMPARE(asked.defaultExtension, QString("bmp"));
  // The proposed name is the image's index in the strip, without the leading zeros used when all
  // are saved.
  QCOMPARE(asked.fileName, QString("1"));
  QVERIFY(asked.overwritePrompt);
  const gp::BmpImage one = gp::ReadBmp(ReadAll(dir + "/one.bmp").toStdString());
  QCOMPARE(gp::RgbOf(one.Image.Pixel(0, 0)), 40u);  // image 1's marker
  QCOMPARE(gp::RgbOf(one.Image.Pixel(0, 24)), 0xFE01FEu);
  QVERIFY(w.prompts.AllAnswered());
}

void MainWindowImagesTest::addGifSizeRule_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<int>("frame");  // frame 0's own width and height, 0: the screen's
  // This row and the next sit on both limits at once: 8 and 64 are themselves allowed, in either
  // direction.
  QTest::newRow("64x8") << 64 << 8 << true << 0;
  QTest::newRow("8x64") << 8 << 64 << true << 0;
  // One pixel above the upper limit in width; the row after it is one below the lower limit in
  // height. One bad side is enough to refuse the GIF.
  QTest::newRow("65x20") << 65 << 20 << false << 0;
  QTest::newRow("20x7") << 20 << 7 << false << 0;
  QTest::newRow("7x7") << 7 << 7 << false << 0;
  // The screen's size decides. A frame of 32x32 would pass by itself, but the 100x100 screen is
  // too large; in the next row a 4x4 frame would fail by itself, but its 40x40 screen passes.
  QTest::newRow("32x32 frame on a 100x100 screen") << 100 << 100 << false << 32;
  QTest::newRow("4x4 frame on a 40x40 screen") << 40 << 40 << true << 4;
}

void MainWindowImagesTest::addGifSizeRule() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, accepted);
  QFETCH(int, frame);
  const QString dir = Scratch(QString("gif-") + QTest::currentDataTag());
  ImageWindow w(dir, {{"a", {}, {}}, {"b", {}, {}}});
  QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(), QString("Static Image"));
  w.ClickRow(1);
  const std::string bytes = Gif(width, height, frame, frame);
  w.prompts.AnswerOpenFile(WriteGif(dir, "a.gif", bytes));
  Part<QToolButton>(*w, parts::kAddAnimatedImageButton)->click();
  const gp::FileRequest& asked = w.prompts.fileRequests.back();
  QCOMPARE(asked.title, QString("Open Image"));
  QCOMPARE(asked.filter, QString("All|*.gif|CompuServe GIF images|*.gif"));
  const std::string stored = gp::RecordGifBytes(*w.Doc().Rows()[1].Record);
  if (accepted) {
    QVERIFY(w.prompts.messages.empty());
    QVERIFY2(stored == bytes, "the record holds the file's own bytes");
    QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->toolTip(),
             QString("%1x%2").arg(width).arg(height));
    QVERIFY(Part<QLabel>(*w, parts::kAnimatedImage)->text().isEmpty());
    QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(), QString("Anim. Img.   Static Img."));
    // Only this record has a GIF, so the column is exactly as wide as its screen.
    QCOMPARE(w.Doc().AnimWidth(), width);
    QCOMPARE(w.Doc().Thumbnails()[1].Width, width);
    // Every row grows with the column at once.
    const int rowHeight = std::max({height, 25, w.RecordList()->fontMetrics().height()});
    // The row height is the largest of the GIF's height, the strip's 25 and the text. The 8x64 GIF
    // makes rows 64 high; the 64x8 one leaves the height to the strip or the font.
    QCOMPARE(w->RowHeight(), rowHeight);
    // Row 0 has no GIF of its own and must grow all the same, because all rows share one height.
    QCOMPARE(w.RowRect(0).height(), rowHeight);
    QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
    QVERIFY(w.Doc().Rows()[1].Record->FindChild(gp::kImageElement)->CData());
    // Save proposes the row's index.
    w.prompts.AnswerSaveFile(dir + "/back.gif");
    Part<QToolButton>(*w, parts::kSaveAnimatedImageButton)->click();
    QCOMPARE(w.prompts.fileRequests.back().fileName, QString("1"));
    QCOMPARE(w.prompts.fileRequests.back().defaultExtension, QString("gif"));
    // Saving gives back the original file byte for byte, so the GIF is not encoded again on its
    // way in or out.
    QCOMPARE(ReadAll(dir + "/back.gif").toStdString(), bytes);
  } else {
    QCOMPARE(w.prompts.messages.size(), size_t(1));
    QCOMPARE(w.prompts.messages[0].text, QString("Image size must be in range from 8x8 to 64x64!"));
    QCOMPARE(w.prompts.messages[0].icon, gp::PromptIcon::Warning);
    QVERIFY(stored.empty());
    // The refusal leaves the record as it was: without a GIF and with Save still disabled.
    QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->text(), QString("No Img."));
    QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
    Part<QToolButton>(*w, parts::kSaveAnimatedImageButton)
        ->click();  // nothing to save: nothing asked
  }
  QVERIFY(w.prompts.AllAnswered());
}

void MainWindowImagesTest::clearGif() {
  const QString dir = Scratch("clear-gif");
  ImageWindow w(dir, {{"a", {}, Gif(32, 32)}, {"b", {}, Gif(16, 16)}});
  QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(), QString("Anim. Img.   Static Img."));
  QCOMPARE(w.Doc().AnimWidth(), 32);
  w.ClickRow(1);
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->toolTip(), QString("16x16"));
  QCOMPARE(w->AnimatorImage().Width(), 16);
  Part<QToolButton>(*w, parts::kClearAnimatedImageButton)->click();
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->text(), QString("No Img."));
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->toolTip(), QString());
  QVERIFY(w->AnimatorImage().Empty());
  // Row 0 still holds the 32 pixel wide GIF, so clearing the 16 pixel one does not change the
  // column.
  QCOMPARE(w.Doc().AnimWidth(), 32);
  QVERIFY(gp::RecordGifBytes(*w.Doc().Rows()[1].Record).empty());
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
  w.ClickRow(0);
  Part<QToolButton>(*w, parts::kClearAnimatedImageButton)->click();
  // With the last GIF gone the width falls to 0, and the column disappears from the title as well.
  QCOMPARE(w.Doc().AnimWidth(), 0);
  QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(), QString("Static Image"));
}

void MainWindowImagesTest::gifOfTheRecordTheAllExpressionsViewKeeps_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("thumbnailWidth");  // row 1's afterwards
  QTest::newRow("Add/replace") << "actnBtnAddGif" << 40;
  QTest::newRow("Clear") << "actnBtnClearGif" << 0;
}

// The all-expressions view keeps the record it was opened on in the panel while other rows are
// selected; the GIF commands act on that record, and its own row shows the change.
void MainWindowImagesTest::gifOfTheRecordTheAllExpressionsViewKeeps() {
  QFETCH(QString, action);
  QFETCH(int, thumbnailWidth);
  const QString dir = Scratch(QString("all-expressions-gif-") + QTest::currentDataTag());
  ImageWindow w(dir, {{"a", {}, Gif(16, 16)}, {"b", {}, Gif(24, 24)}, {"c", {}, {}}});
  // Row 1 has to be the shown record before the all-expressions view is opened, as that is the
  // record the view holds on to.
  w.ClickRow(1);
  QTest::mouseClick(Part<QToolButton>(*w, parts::kAllExpressionsButton), Qt::LeftButton);
  QVERIFY(Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());
  // Ctrl adds row 0 to the selection instead of replacing it. Now the last clicked row and the
  // kept record differ, so a command that went by the click would change the wrong GIF.
  w.ClickRow(0, Qt::ControlModifier);
  QCOMPARE(w.Doc().SelectedRows(), std::vector<int>({0, 1}));
  const XmlNode* kept = w.Doc().CurrentRecord();
  QVERIFY(kept == w.Doc().Rows()[1].Record);

  // Only Add/replace asks for a file. For Clear an answer would be left over and AllAnswered would
  // fail.
  if (thumbnailWidth > 0) w.prompts.AnswerOpenFile(WriteGif(dir, "new.gif", Gif(40, 40)));
  w.Trigger(action.toLatin1().constData());
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
  // The thumbnail must change in the record's own row: 40 for the new GIF, or 0 once it is
  // cleared.
  QCOMPARE(w.Doc().Thumbnails()[1].Width, thumbnailWidth);
  QCOMPARE(gp::RecordGifBytes(*w.Doc().Rows()[1].Record).empty(), thumbnailWidth == 0);
  // The other selected row keeps its record's GIF and thumbnail.
  QVERIFY(gp::RecordGifBytes(*w.Doc().Rows()[0].Record) == Gif(16, 16));
  QCOMPARE(w.Doc().Thumbnails()[0].Width, 16);
  QVERIFY(w.Doc().Thumbnails()[2].Empty());

  // Taken back, the kept record's row shows its old GIF again.
  w.Trigger(parts::kUndoAction);
  // One undo brings back the original 24 pixel wide GIF in both cases, and row 0 is still
  // untouched.
  QCOMPARE(w.Doc().Thumbnails()[1].Width, 24);
  QCOMPARE(w.Doc().Thumbnails()[0].Width, 16);
}

void MainWindowImagesTest::removingRecordsRecomputesTheColumn() {
  const QString dir = Scratch("remove-records");
  ImageWindow w(dir, {{"a", {}, Gif(40, 40)}, {"b", {}, Gif(16, 16)}, {"c", {}, {}}});
  const int textHeight = w.RecordList()->fontMetrics().height();
  QCOMPARE(w.Doc().AnimWidth(), 40);
  QCOMPARE(w->RowHeight(), std::max(40, textHeight));
  QCOMPARE(w.RowRect(0).height(), w->RowHeight());
  // Row 0 is removed in every step. Without the 40x40 GIF the largest left is 16x16; without that
  // one only a record with no GIF remains, so the sizes go 40, 16, 0.
  struct Step {
    int animSize;
    const char* label;
  } steps[] = {{16, "Anim. Img.   Static Img."}, {0, "Static Image"}};
  for (const Step& s : steps) {
    w.ClickRow(0);
    // Removing records asks for confirmation, so the answer must be queued before the trigger,
    // once per step.
    w.prompts.AnswerAsk(gp::kButtonYes);
    w.Trigger(parts::kRemoveRecordsAction);
    QVERIFY(w.prompts.AllAnswered());
    QCOMPARE(w.Doc().AnimWidth(), s.animSize);
    QCOMPARE(w.Doc().AnimHeight(), s.animSize);
    // Thumbnails are looked up by row number, so their list has to shrink together with the rows.
    QCOMPARE(w.Doc().Thumbnails().size(), size_t(w.Doc().RowCount()));
    // The label says whether the column is there, whichever command sized it.
    QCOMPARE(Part<QLabel>(*w, parts::kColumnTitles)->text(), QString(s.label));
    // Here the strip's 25 or the font sets the height, since 16 and 0 are both below them. Rows do
    // not shrink to the GIF alone.
    QCOMPARE(w->RowHeight(), std::max({s.animSize, 25, textHeight}));
    // The list lays its rows out again: they shrink with the column.
    const int drawn = w.RowRect(0).height();
    // The drawn height may exceed the computed one but must be below the former 40, which proves
    // that the list has laid its rows out again.
    QVERIFY(drawn >= w->RowHeight());
    QVERIFY(drawn < 40);
  }
}

void MainWindowImagesTest::aSelectedRowIsHighlightedOnlyBehindItsTexts() {
  const QString dir = Scratch("row-highlight");
  ImageWindow w(dir, {{"first", {}, Gif(32, 32)}, {"second", {}, {}}});
  w.ClickRow(0);
  QListView* list = w.RecordList();
  const QRect row = w.RowRect(0);
  const QImage shot = list->viewport()->grab().toImage();
  const QRgb green = qRgb(192, 220, 192);
  const QRgb highlight = list->palette().color(QPalette::Active, QPalette::Highlight).rgb();
  // If both colours were equal, the checks below could not tell a highlighted pixel from the
  // background.
  QVERIFY(highlight != green);
  // The number's cell starts at x 1; before it and past the name the row keeps the list's own
  // background.
  const int H = std::max(w.Doc().AnimHeight(), w.Doc().Strip().Height());
  // The text is centred within H, the larger of the GIF's and the strip's height, here 32. With a
  // font 16 high it would start (32 - 16) / 2 = 8 pixels below the row's top.
  const int textTop = row.top() + (H - list->fontMetrics().height()) / 2;
  QCOMPARE(shot.pixel(row.left() + 1, textTop), highlight);
  QCOMPARE(shot.pixel(row.left(), textTop), green);
  QCOMPARE(shot.pixel(row.right() - 2, textTop), green);
  QCOMPARE(shot.pixel(row.right() - 2, row.top() + 1), green);
  // An unselected row has no highlight anywhere.
  const QRect other = w.RowRect(1);
  // Every third pixel across the middle of the row is sampled; on a failure the message gives the
  // x of the highlighted one.
  for (int x = other.left(); x < other.right(); x += 3)
    QVERIFY2(shot.pixel(x, other.top() + other.height() / 2) != highlight,
             qPrintable(QString::number(x)));
}

void MainWindowImagesTest::notGifData() {
  const QString dir = Scratch("not-gif");
  ImageWindow w(dir, {{"a", {}, {}}});
  w.ClickRow(0);
  const QString jpeg = WriteBitmap(dir, "photo.gif", 20, 20, "jpeg");
  w.prompts.AnswerOpenFile(jpeg);
  Part<QToolButton>(*w, parts::kAddAnimatedImageButton)->click();
  // The extension gets the file past the dialog, but its content decides: JPEG data named .gif is
  // reported and neither stored nor counted as a change.
  QCOMPARE(w.prompts.Errors(), QStringList{"Unknown GIF version."});
  QVERIFY(gp::RecordGifBytes(*w.Doc().Rows()[0].Record).empty());
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
}

void MainWindowImagesTest::damagedStoredGif() {
  const QString dir = Scratch("damaged-gif");
  const std::string good = Gif(32, 32);
  // The middle record holds only the first 30 bytes of the good GIF, with an intact one before it
  // and none after it, so damage to one row can be seen not to spread.
  ImageWindow w(dir, {{"a", {}, good}, {"b", {}, good.substr(0, 30)}, {"c", {}, {}}});
  QCOMPARE(w.Doc().Thumbnails().size(), size_t(3));
  QVERIFY(!w.Doc().Thumbnails()[0].Empty());
  QVERIFY(w.Doc().Thumbnails()[1].Empty());
  // Opening a package with a damaged GIF gives no message, just an empty thumbnail. The error
  // comes only when the record is shown.
  QVERIFY(w.prompts.Errors().isEmpty());
  w.ClickRow(1);
  QCOMPARE(w.prompts.Errors(), QStringList{"GIF encoded data is corrupt."});
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->text(), QString("No Img."));
  QVERIFY(w->AnimatorImage().Empty());
  QTRY_VERIFY2(Part<QWidget>(*w, parts::kEditingPanel)->isVisible(), "the record is still shown");
  // Its GIF can be replaced.
  w.prompts.AnswerOpenFile(WriteGif(dir, "fix.gif", Gif(20, 20)));
  Part<QToolButton>(*w, parts::kAddAnimatedImageButton)->click();
  // The list of errors keeps growing through the test, so a size of 1 means that nothing was added
  // to the message from the click.
  QCOMPARE(w.prompts.Errors().size(), 1);
  QCOMPARE(w.Doc().Thumbnails()[1].Width, 20);
  w.ClickRow(0);
  QCOMPARE(Part<QLabel>(*w, parts::kAnimatedImage)->toolTip(), QString("32x32"));
  QCOMPARE(w.prompts.Errors().size(), 1);
}

void MainWindowImagesTest::savedPackageKeepsTheStrip() {
  const QString dir = Scratch("saved-strip");
  const QString path = dir + "/saved.xgp";
  {
    // The block destroys the window before the file is read back, so the check rests on what was
    // saved and not on anything the window still holds.
    ImageWindow w(dir, {{"a", {}, {}}});
    w->AddImageFile(WriteBitmap(dir, "three.bmp", 75, 25));
    w.prompts.AnswerSaveFile(path);
    w.Trigger(parts::kSaveAsAction);
    QVERIFY(w.prompts.AllAnswered());
  }
  // The images value as the messaging client gets it; also left beside the package for a check
  // with the platform's own reader.
  XmlDataFile saved(QFile::encodeName(path).toStdString());
  const XmlNode* images = saved.Lists()->FindChild(gp::kImagesElement);
  QVERIFY(images && images->CData());
  // The value is decoded to the raw image list stream, which is then loaded into a fresh
  // ImageList. The strip must survive the whole way through the file.
  const std::string stream = gp::ReadBinaryValue(*images);
  WriteAll(dir + "/saved-images.il", QByteArray::fromStdString(stream));
  ImageList back;
  back.ReadData(stream);
  QCOMPARE(back.Count(), 3);
  QCOMPARE(back.Width(), 25);
  const auto transparent = back.GetTransparency(2);
  // Entry 24 * 25 is the first pixel of the last row, the blue bottom-left one, and must still be
  // transparent. Entry 12 * 25 + 12 is the red centre and must not be.
  QCOMPARE(int(transparent[24 * 25]), 1);
  QCOMPARE(int(transparent[12 * 25 + 12]), 0);
  // 80 = 2 * 40 is the mark of the third piece, so the images came back in their order.
  QCOMPARE(gp::RgbOf(back.GetImage(2).Pixel(0, 0)), 80u);
}

QTEST_MAIN(MainWindowImagesTest)
#include "main_window_images_test.moc"
