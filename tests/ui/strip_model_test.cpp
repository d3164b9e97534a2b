// The strip's model: it keeps Qt's model rules however the strip changes, and tells the views what
// changed (an image added is a row inserted, not a reset), so that the strip view and the image
// selector follow adds, removals, undo and redo without being filled again.

#include "ui/strip_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTest>
#include <functional>

#include "editing/strip_images.h"
#include "platform/imagelist/image_list.h"
#include "ui/image_list_drawing.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

using StripChange = std::function<void(ImageList&)>;

constexpr uint16_t kStripFlags = ImageList::ilcColor32;

gp::PixelImage Picture(uint32_t colour, int side = 4) { return gp::PixelImage(side, side, colour); }

// Image i of the strip in colour 0xFF000000 + i + 1, each different.
void Fill(ImageList& strip, int count) {
  for (int i = 0; i < count; ++i) strip.Add(Picture(0xFF000001u + uint32_t(i)));
}

// What a model tells its views, one entry per signal: "inserted 3 4", "removed 1 1",
// "changed 0 0", "reset".
struct ModelSignals {
  QStringList heard;
  explicit ModelSignals(const QAbstractItemModel& model) {
    const auto range = [this](const char* what, int first, int last) {
      heard << QString("%1 %2 %3").arg(what).arg(first).arg(last);
    };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [range](const QModelIndex&, int a, int b) { range("inserted", a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [range](const QModelIndex&, int a, int b) { range("removed", a, b); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [range](const QModelIndex& a, const QModelIndex& b) {
                       range("changed", a.row(), b.row());
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { heard << "reset"; });
  }
  QStringList Take() { return std::exchange(heard, {}); }
};

// Every row shows its own number, and there is one row per strip image.
void CheckRows(const QAbstractItemModel& model, const ImageList& strip) {
  QCOMPARE(model.rowCount(), strip.Count());
  for (int i = 0; i < model.rowCount(); ++i)
    QCOMPARE(model.index(i, 0).data().toString(), QString::number(i));
}

}  // namespace

class StripModelTest : public QObject {
  Q_OBJECT

 private slots:
  void followsTheStrip_data();
  void followsTheStrip();
  void viewsFollowRemoveUndoAndRedo();
};

void StripModelTest::followsTheStrip_data() {
  QTest::addColumn<StripChange>("change");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("nothing") << StripChange([](ImageList&) {}) << QStringList{};
  QTest::newRow("an image added") << StripChange([](ImageList& s) { s.Add(Picture(0xFFFF0000u)); })
                                  << QStringList{"inserted 5 5"};
  QTest::newRow("two added") << StripChange([](ImageList& s) {
    s.Add(Picture(0xFFFF0000u));
    s.Add(Picture(0xFF00FF00u));
  }) << QStringList{"inserted 5 6"};
  // The images after it show other numbers now.
  QTest::newRow("one removed") << StripChange([](ImageList& s) { s.Delete(1); })
                               << QStringList{"removed 1 1", "changed 1 3"};
  QTest::newRow("the last removed")
      << StripChange([](ImageList& s) { s.Delete(4); }) << QStringList{"removed 4 4"};
  QTest::newRow("two taken and put back lower")
      << StripChange([](ImageList& s) { s.InsertImages(0, s.TakeImages(3, 2)); })
      << QStringList{"changed 0 4"};
  QTest::newRow("one put in between") << StripChange([](ImageList& s) {
    std::vector<ImageList::Entry> last = s.TakeImages(4, 1);
    s.InsertImages(2, std::move(last));
  }) << QStringList{"changed 2 4"};
  QTest::newRow("a picture replaced")
      << StripChange([](ImageList& s) { s.ReplaceWithAlpha(2, Picture(0xFF123456u)); })
      << QStringList{"changed 2 2"};
  QTest::newRow("emptied") << StripChange([](ImageList& s) { s.Clear(); })
                           << QStringList{"removed 0 4"};
  QTest::newRow("another image size") << StripChange([](ImageList& s) {
    s.Recreate(8, 8, kStripFlags);
    s.Add(Picture(0xFFFF0000u, 8));
  }) << QStringList{"reset"};
}

void StripModelTest::followsTheStrip() {
  QFETCH(StripChange, change);
  QFETCH(QStringList, expected);
  ImageList strip(4, 4, kStripFlags);
  Fill(strip, 5);
  gp::StripModel model(strip, Qt::green, Qt::white);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  ModelSignals heard(model);
  change(strip);
  model.Follow();
  QCOMPARE(heard.Take(), expected);
  CheckRows(model, strip);
  // Following again without a change tells nothing.
  model.Follow();
  QCOMPARE(heard.Take(), QStringList{});
  // The pictures shown are the strip's, in its order, whatever moved.
  for (int i = 0; i < strip.Count(); ++i) {
    const QImage shown =
        model.index(i, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(strip.Width()).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32).pixel(0, 0),
             gp::ImageListImage(strip, i).pixel(0, 0));
  }
}

void StripModelTest::viewsFollowRemoveUndoAndRedo() {
  Window w(Scratch("strip-views"));
  auto* model = Part<gp::StripModel>(*w, parts::kStripModel);
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QListView* view = w.StripView();
  auto* selector = Part<QComboBox>(*w, parts::kStaticImageSelector);
  QCOMPARE(view->model(), model);
  ModelSignals heard(*model);
  ModelSignals selectorHeard(*selector->model());
  const ImageList& strip = w.Doc().Strip();
  const auto follows = [&] {
    CheckRows(*model, strip);
    QCOMPARE(selector->count(), strip.Count());
  };

  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
    w.Doc().AddStripPicture(
        {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, colour), {}});
  QCOMPARE(heard.Take(), (QStringList{"inserted 0 0", "inserted 1 1", "inserted 2 2"}));
  follows();

  w.SelectStripImage(1);
  w.Trigger(parts::kRemoveImageAction);
  QCOMPARE(heard.Take(), (QStringList{"removed 1 1", "changed 1 1"}));
  follows();
  w.Trigger(parts::kUndoAction);
  QCOMPARE(heard.Take(), (QStringList{"inserted 1 1", "changed 2 2"}));
  follows();
  QCOMPARE(gp::ImageListImage(strip, 1).pixel(0, 0), QColor(0, 255, 0).rgb());
  w.Trigger(parts::kRedoAction);
  QCOMPARE(heard.Take(), (QStringList{"removed 1 1", "changed 1 1"}));
  follows();
  // The selector hears the same changes through its own model, and neither is ever reset.
  QVERIFY(!selectorHeard.Take().contains("reset"));
  QVERIFY(w.prompts.Errors().isEmpty());
}

QTEST_MAIN(StripModelTest)
#include "strip_model_test.moc"
