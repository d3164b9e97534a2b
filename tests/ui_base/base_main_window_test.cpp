// The base main window: its settings file over a close and the next start, the quit shortcut,
// the Menu button, and the grey pictures of disabled tool buttons.

#include "widgets/base_main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "storage/xml_data_file.h"
#include "widgets/base_main_window_parts.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/testing/window_part.h"
#include "widgets/theme_icon.h"

namespace {

namespace parts = gp::base_main_window_parts;
using gp::testing::Part;

// Checks the base main window by what it leaves in its settings file and what it shows on screen.
// A window is created with a settings path and scripted prompts, loads the file as it starts and
// writes it back as it is destroyed. Tests of saving therefore keep the window in an inner block
// and read the file afterwards, while tests of loading write the file first and then look at the
// geometry. The remaining tests drive the quit shortcut, the Menu button and the pictures of
// disabled tool buttons.
struct Setting {
  std::string key, value;
  // Lets whole lists be compared in one step, key and value together.
  bool operator==(const Setting&) const = default;
};

// Removes what an earlier run left, so the window meets a first start. The file itself is not
// created, just the folder around it.
QString FreshSettingsFile(const QString& name) {
  QDir(GP_TEST_TMP).mkpath(".");
  const QString path = QDir(GP_TEST_TMP).filePath(name);
  QFile::remove(path);
  return path;
}

// Returns the settings in file order, so a comparison checks the order of the keys as well as
// their values. The strings are copied because the tree ends with this function.
std::vector<Setting> StoredSettings(const QString& file) {
  XmlDataFile db(QFile::encodeName(file).toStdString());
  std::vector<Setting> out;
  for (std::size_t i = 0; i < db.Settings()->ChildCount(); ++i)
    out.push_back({std::string(db.Settings()->Child(i)->Name()),
                   std::string(db.Settings()->Child(i)->Value())});
  return out;
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray FileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A derived window with one key of its own, stored after the base's.
class DerivedWindow : public BaseMainWindow {
 public:
  using BaseMainWindow::BaseMainWindow;
  // The starting value is also the fallback given to ReadIntSetting when the key is read.
  int listWidth = 200;
  // Decides the close event below; false plays a window that refuses to close.
  bool allowClose = true;
  void LoadSettings() override {
    BaseMainWindow::LoadSettings();
    listWidth = ReadIntSetting("ListWidth", listWidth);
  }
  // The base writes first, which puts ListWidth after the four geometry keys. The first test
  // compares that order.
  void SaveSettings() override {
    BaseMainWindow::SaveSettings();
    WriteIntSetting("ListWidth", listWidth);
  }

 protected:
  // Does not call the base handler, so allowClose alone settles whether the window closes.
  void closeEvent(QCloseEvent* event) override {
    if (allowClose)
      event->accept();
    else
      event->ignore();
  }
};

// A 12 x 12 square of the colour inside a clear border two pixels wide: 144 coloured pixels, with
// (8, 8) inside and (0, 0) clear.
QImage Solid(QRgb c) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the border has to be cleared explicitly.
  image.fill(0);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) image.setPixel(x, y, c);
  return image;
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// of that table. Slots without a table run once.
class BaseMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartWritesSkeletonThenKeysInOrder() {
    const QString file = FreshSettingsFile("first.xdb");
    gp::testing::ScriptedPrompts prompts;
    {
      auto window = gp::CreateWindow<DerivedWindow>(gp::WindowEnvironment{&prompts, file});
      // Created at once, holding only the skeleton.
      QCOMPARE(FileBytes(file), QByteArray("<dataroot />\r\n<lists />\r\n<settings />\r\n"));
      // The title the base gives when a derived window sets none of its own.
      QCOMPARE(window->windowTitle(), QString("Base Form Class"));
      // These values differ from the defaults, so finding them in the file shows that the window's
      // state was saved as the block ended.
      window->move(40, 30);
      window->resize(640, 480);
      window->listWidth = 230;
    }
    // Height comes before width in the file, the reverse of the resize call above.
    const std::vector<Setting> expected = {{"WindowLeftPos", "40"},
                                           {"WindowTopPos", "30"},
                                           {"WindowHeight", "480"},
                                           {"WindowWidth", "640"},
                                           {"ListWidth", "230"}};
    QCOMPARE(StoredSettings(file), expected);
    QVERIFY(prompts.messages.empty());
  }

  void storedValuesAtNextStart_data() {
    QTest::addColumn<QStringList>("stored");  // left, top, height, width; "-" for a missing key
    QTest::addColumn<QRect>("geometry");
    // The stored list has the height third and the width fourth, while QRect takes the width
    // first: 300 and 410 become 410 x 300.
    QTest::newRow("all stored") << QStringList{"12", "34", "300", "410"} << QRect(12, 34, 410, 300);
    QTest::newRow("negative position")
        << QStringList{"-5", "-7", "300", "410"} << QRect(-5, -7, 410, 300);
    // A width that is not a number takes the designed width; the others still apply.
    QTest::newRow("width not a number")
        << QStringList{"12", "34", "300", "wide"} << QRect(12, 34, 502, 300);
    // "1e3" is not read as 1000: it is no whole number, so the designed height of 392 applies.
    QTest::newRow("height not a number")
        << QStringList{"12", "34", "1e3", "410"} << QRect(12, 34, 410, 392);
    QTest::newRow("left not a number")
        << QStringList{"left", "34", "300", "410"} << QRect(0, 34, 410, 300);
    // Without any keys the window has its designed size, 502 x 392, at the origin.
    QTest::newRow("missing keys") << QStringList{"-", "-", "-", "-"} << QRect(0, 0, 502, 392);
    QTest::newRow("only the size") << QStringList{"-", "-", "250", "300"} << QRect(0, 0, 300, 250);
  }
  void storedValuesAtNextStart() {
    QFETCH(QStringList, stored);
    QFETCH(QRect, geometry);
    const QString file = FreshSettingsFile("next.xdb");
    {
      XmlDataFile db(QFile::encodeName(file).toStdString());
      const char* keys[] = {"WindowLeftPos", "WindowTopPos", "WindowHeight", "WindowWidth"};
      // "-" leaves the key out altogether, which is a different case from a key whose value is not
      // a number.
      for (int i = 0; i < 4; ++i)
        if (stored[i] != "-") db.WriteSetting(keys[i], SettingValue(stored[i].toStdString()));
      // The file must be complete before the window below reads it.
      db.Save();
    }
    gp::testing::ScriptedPrompts prompts;
    auto window = gp::CreateWindow<DerivedWindow>(gp::WindowEnvironment{&prompts, file});
    // Compared without showing the window, as a window manager could move it or change its size.
    QCOMPARE(window->geometry(), geometry);
    QVERIFY(prompts.messages.empty());  // a bad value is no reason for a message box
  }

  // A damaged or hand-edited file may hold any whole number: the window still comes up, on a
  // screen, no larger than the desktop and not too small to be seen (and no geometry arithmetic
  // overflows on the way).
  void extremeStoredValues_data() {
    QTest::addColumn<QString>("value");  // for all four keys
    // The ends of the int range, where adding a size to a position, or negating the smallest
    // value, would overflow.
    QTest::newRow("largest int") << "2147483647";
    QTest::newRow("smallest int") << "-2147483648";
    // Fits in an int but lies beyond QWIDGETSIZE_MAX, 16777215, so a check of the int range alone
    // would let it through.
    QTest::newRow("beyond the largest widget") << "20000000";
    QTest::newRow("zero") << "0";
  }
  // The same value goes into all four keys, so position and size are extreme at the same time.
  void extremeStoredValues() {
    QFETCH(QString, value);
    const QString file = FreshSettingsFile("extreme.xdb");
    {
      XmlDataFile db(QFile::encodeName(file).toStdString());
      for (const char* key : {"WindowLeftPos", "WindowTopPos", "WindowHeight", "WindowWidth"})
        db.WriteSetting(key, SettingValue(value.toStdString()));
      db.Save();
    }
    gp::testing::ScriptedPrompts prompts;
    auto window = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file});
    const QRect loaded = window->geometry();
    // Widened before qAbs, because the absolute value of the smallest int does not fit in an int.
    QVERIFY2(qAbs(qint64(loaded.x())) <= QWIDGETSIZE_MAX, qPrintable(QString::number(loaded.x())));
    QVERIFY2(qAbs(qint64(loaded.y())) <= QWIDGETSIZE_MAX, qPrintable(QString::number(loaded.y())));
    // The virtual geometry spans all screens of the desktop, so a window wider than one screen is
    // still accepted.
    const QSize desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry().size();
    QVERIFY2(loaded.width() <= desktop.width() && loaded.height() <= desktop.height(),
             qPrintable(QString("%1 x %2").arg(loaded.width()).arg(loaded.height())));
    // Even if the size hint is empty, at least one pixel each way is asked for.
    const QSize least = window->minimumSizeHint().expandedTo(QSize(1, 1));
    QVERIFY(loaded.width() >= least.width() && loaded.height() >= least.height());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Some part of the frame must lie on the primary screen; the window need not fit on it
    // completely.
    QVERIFY(area.intersects(window->frameGeometry()));
    QVERIFY(prompts.messages.empty());
  }

  void storedPositionWinsCentredOtherwise() {
    const QString file = FreshSettingsFile("centre.xdb");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    gp::testing::ScriptedPrompts prompts;
    {
      // No position is stored yet, so this first showing should centre the window.
      auto window = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file});
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      // Centres are rounded to whole pixels, so one pixel of difference is allowed.
      QVERIFY(qAbs(window->frameGeometry().center().x() - area.center().x()) <= 1);
      QVERIFY(qAbs(window->frameGeometry().center().y() - area.center().y()) <= 1);
      // The end of the block stores this position, and the second window has to prefer it to the
      // centre.
      window->move(area.left() + 20, area.top() + 25);
    }
    auto again = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file});
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    // Both move and pos count from the window's frame, so the two values can be compared directly.
    QCOMPARE(again->pos(), QPoint(area.left() + 20, area.top() + 25));
  }

  void damagedSettingsFileIsReplacedAtExit_data() {
    QTest::addColumn<QByteArray>("content");
    // The tree finds no token in it.
    QTest::newRow("empty") << QByteArray();
    // Written back, every level would cost its two blanks of indent on two lines: a small file
    // nested 20,000 deep became 800 MB at exit. Its readable start is not taken either.
    QByteArray deep = "<settings>\r\n  <WindowHeight>\r\n    \"300\"\r\n  </WindowHeight>\r\n";
    // 60,000 bytes of opening tags, none of them closed, far beyond 256 levels.
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    QTest::newRow("nested deeper than 256 levels") << deep;
  }
  void damagedSettingsFileIsReplacedAtExit() {
    QFETCH(QByteArray, content);
    const QString file = FreshSettingsFile("damaged.xdb");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    gp::testing::ScriptedPrompts prompts;
    {
      auto window = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file});
      // The designed size, although the nested file begins with a readable height of 300: nothing
      // of a damaged file is used.
      QCOMPARE(window->size(), QSize(502, 392));
      // Sizes unlike both the default and the 300 in the file, so the value read back can come
      // from this window alone.
      window->resize(333, 222);
    }
    const std::vector<Setting> settings = StoredSettings(file);
    // The base stores four keys, and nothing of the damaged content may remain beside them.
    QCOMPARE(settings.size(), size_t(4));
    // Index 2 is the height, after the left and top positions.
    QCOMPARE(settings[2], (Setting{"WindowHeight", "222"}));
    // The nested content alone was about 60 KB, so a file under 1 KB shows that it was replaced
    // and not added to.
    QVERIFY(QFileInfo(file).size() < 1024);
    QVERIFY(prompts.messages.empty());
  }

  void settingsFolderIsCreatedWhenMissing() {
    const QString folder = QDir(GP_TEST_TMP).filePath("config/grinpack-tool");
    // Takes the parent folder away too, so two levels have to be created.
    QDir(QDir(GP_TEST_TMP).filePath("config")).removeRecursively();
    const QString file = QDir(folder).filePath("grinpack-tool.xdb");
    gp::testing::ScriptedPrompts prompts;
    { auto window = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file}); }
    // Read after the window is gone; the four keys show that the folder and the file were both
    // made.
    QCOMPARE(StoredSettings(file).size(), size_t(4));
  }

  void unwritableSettingsLoseOnlyThisRun() {
    const QString folder = QDir(GP_TEST_TMP).filePath("gone");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("tool.xdb");
    gp::testing::ScriptedPrompts prompts;
    {
      auto window = gp::CreateWindow<BaseMainWindow>(gp::WindowEnvironment{&prompts, file});
      // The skeleton is written at the start, so the loss below happens to a file that did exist.
      QVERIFY(QFile::exists(file));
      // Must happen while the window lives: a folder missing at the start would simply be created,
      // as the test above shows.
      QVERIFY(QDir(folder).removeRecursively());  // the folder vanishes while the program runs
      QVERIFY(prompts.messages.empty());
    }
    // Saving at exit does not bring the vanished folder back.
    QVERIFY(!QFile::exists(file));
    // The user learns that this run's settings were not kept.
    QCOMPARE(prompts.Errors().size(), qsizetype(1));
    // The message names the file, so the user knows what was lost.
    QVERIFY2(prompts.Errors().front().contains("tool.xdb"), qPrintable(prompts.Errors().front()));
    QCOMPARE(prompts.messages.front().title, QString("Grinpack Tool"));
  }

  void ctrlQClosesThroughTheCloseHandling() {
    gp::testing::ScriptedPrompts prompts;
    // The derived window is needed here for its allowClose switch.
    auto window = gp::CreateWindow<DerivedWindow>(
        gp::WindowEnvironment{&prompts, FreshSettingsFile("quit.xdb")});
    const QAction* quit = Part<QAction>(*window, parts::kQuitAction);
    QCOMPARE(quit->text(), QString("Quit Application"));
    QCOMPARE(quit->toolTip(), QString("Quit Program"));
    QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    window->show();
    // Waits for the active window and not just an exposed one, since a shortcut reaches the active
    // window alone.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->allowClose = false;  // the derived close handling says no: the window stays
    // The shortcut has to go through closeEvent; if it ended the program directly, the refusal
    // would have no effect.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(window->isVisible());
    window->allowClose = true;
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window->isVisible());
  }

  void menuButtonFaceOpensTheMenu() {
    gp::testing::ScriptedPrompts prompts;
    auto window = gp::CreateWindow<BaseMainWindow>(
        gp::WindowEnvironment{&prompts, FreshSettingsFile("menu.xdb")});
    QMenu* menu = Part<QMenu>(*window, parts::kMainMenu);
    QToolButton* menuButton = Part<QToolButton>(*window, parts::kMenuButton);
    menu->addAction(Part<QAction>(*window, parts::kQuitAction));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(menuButton->text(), QString("Menu"));
    bool opened = false;
    // Set before the click, because the open menu holds up mouseClick until it closes. The timer
    // fires inside that wait, notes whether the menu is visible and closes it; without it the test
    // would hang.
    QTimer::singleShot(50, [&] {
      opened = menu->isVisible();
      menu->close();
    });
    // Close to the left edge, on the face of the button and away from an arrow at its right side.
    QTest::mouseClick(menuButton, Qt::LeftButton, {}, QPoint(5, menuButton->height() / 2));
    QVERIFY(opened);
    QVERIFY(window->isVisible());  // the menu closed without running anything
  }

  void disabledToolButtonShowsGreyPicture() {
    gp::testing::ScriptedPrompts prompts;
    auto window = gp::CreateWindow<BaseMainWindow>(
        gp::WindowEnvironment{&prompts, FreshSettingsFile("grey.xdb")});
    // Image 0 comes from the icon theme; image 1 is a plain red square.
    QCOMPARE(window->ToolImages().Count(), 1);
    // Without this theme icon, image 0 would have no picture, and the fault would lie in the setup
    // rather than in the window.
    QVERIFY(!gp::ThemeIcon("system-log-out").isNull());
    // Add returns the index of the new image, which ties the action to its picture.
    const int red = window->ToolImages().Add(Solid(qRgb(255, 0, 0)));
    QAction* action = window->NewAction("actnRed", "Red", "Red things", red);
    QToolBar* toolBar = Part<QToolBar>(*window, parts::kToolBar);
    toolBar->addAction(action);
    action->setEnabled(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->hide();
    window->show();  // a second showing rebuilds, it does not add
    // Two pictures on either side; a count of more would mean that the second showing had added to
    // the first.
    QCOMPARE(window->DisabledToolImages().Count(), window->ToolImages().Count());

    // Asked for at a device pixel ratio of 1, so pixel coordinates match the 16 x 16 source on any
    // screen.
    const QImage disabled = action->icon()
                                .pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    // Pure red turns into this one grey, with all three channels equal.
    QCOMPARE(disabled.pixel(8, 8), qRgb(154, 154, 154));
    // The clear border stays clear; greying must not fill the square's surroundings.
    QCOMPARE(qAlpha(disabled.pixel(0, 0)), 0);

    // What the tool bar actually paints for the disabled button: grey, no red.
    QWidget* button = toolBar->widgetForAction(action);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QString("Red things"));
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int grey = 0, reddish = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb c = shot.pixel(x, y);
        if (c == qRgb(154, 154, 154)) ++grey;
        // A loose test for red, so that blended or slightly changed shades count as well.
        if (qRed(c) > 200 && qGreen(c) < 80) ++reddish;
      }
    // The square has 144 pixels; asking for 100 leaves room for some of them to be drawn
    // differently.
    QVERIFY2(grey >= 100, qPrintable(QString::number(grey)));
    QCOMPARE(reddish, 0);

    action->setEnabled(true);
    const QImage enabled = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    bool anyRed = false;
    // Both loops stop at the first pure red pixel, as one is enough to show that the coloured
    // picture is back.
    for (int y = 0; y < enabled.height() && !anyRed; ++y)
      for (int x = 0; x < enabled.width() && !anyRed; ++x)
        anyRed = enabled.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(anyRed);
  }
};

// The windows need a QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(BaseMainWindowTest)
#include "base_main_window_test.moc"
