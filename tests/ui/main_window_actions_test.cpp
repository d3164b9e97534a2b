// The main window's commands and layout as the user meets them: the menu's entries, the tool
// bar's buttons with their hints and pictures, the keys that reach each command, the hints of the
// tool buttons elsewhere, the menu and tool bar order, and the designed sizes and fonts.

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "window_fixture.h"

using namespace gp::testing;

class MainWindowActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_ = std::make_unique<Window>(Scratch("actions"), false); }
  void cleanupTestCase() { window_.reset(); }
  void menuEntriesShowCaptionsShortcutsAndPictures();
  void toolBarButtonsShowHintsAndPictures();
  void shortcutsReachTheirCommands_data();
  void shortcutsReachTheirCommands();
  void buttonHintsSurviveEveryEnablingChange();
  void menuAndToolBarOrder();
  void designedLayoutAndFonts();
  void allExpressionsViewUsesTheFieldFont();

 private:
  std::unique_ptr<Window> window_;
};

namespace {

// Catches the shortcut events that reach the window's actions, so that a key shows which command
// it would run without running it.
class ShortcutCatcher : public QObject {
 public:
  explicit ShortcutCatcher(QWidget* window) : actions_(window->findChildren<QAction*>()) {
    for (QAction* a : actions_) a->installEventFilter(this);
  }
  ~ShortcutCatcher() override {
    for (QAction* a : actions_) a->removeEventFilter(this);
  }
  QStringList caught;  // the captions of the commands the keys reached

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    caught << static_cast<QAction*>(watched)->text();
    return true;
  }

 private:
  QList<QAction*> actions_;
};

QImage PictureOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// Fixed pitch as the text shows it (narrow and wide letters take the same room), 13 pixels high.
void VerifyFieldFont(const QWidget* field) {
  const QFontMetrics metrics(field->font());
  QVERIFY2(metrics.horizontalAdvance("iiii") == metrics.horizontalAdvance("WWWW"),
           qPrintable(field->objectName()));
  QCOMPARE(field->font().pixelSize(), 13);
}

}  // namespace

void MainWindowActionsTest::menuEntriesShowCaptionsShortcutsAndPictures() {
  Window w(Scratch("menu-entries"));
  QStringList entries;
  for (QAction* a : w.MainMenu()->actions()) {
    if (a->isSeparator() || a->menu()) continue;
    QStringList keys;
    for (const QKeySequence& key : a->shortcuts()) keys << key.toString(QKeySequence::PortableText);
    entries << a->text() + " | " + keys.join(", ");
    QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
  }
  QCOMPARE(entries,
           (QStringList{"New DataBase | Ctrl+N", "Open DataBase | Ctrl+O", "Save DataBase | Ctrl+S",
                        "Save DataBase As... | ", "Undo | Ctrl+Z", "Redo | Ctrl+Shift+Z, Ctrl+Y",
                        "Check Package | Ctrl+Shift+C", "Try a Message | Ctrl+T",
                        "Import Theme... | ", "Export Theme... | ",
                        "Add Records from Pictures... | ", "Quit Application | Ctrl+Q"}));
}

void MainWindowActionsTest::toolBarButtonsShowHintsAndPictures() {
  Window w(Scratch("tool-bar"));
  QStringList hints;
  QList<QImage> pictures;
  const QWidget* menuButton = Part<QToolButton>(*w, gp::base_main_window_parts::kMenuButton);
  for (QAction* a : w.ToolBar()->actions()) {
    auto* button = qobject_cast<QToolButton*>(w.ToolBar()->widgetForAction(a));
    if (!button || button == menuButton) continue;
    hints << button->toolTip();
    QVERIFY2(!button->icon().isNull(), qPrintable(button->toolTip()));
    const QImage picture = PictureOf(button->icon());
    QVERIFY2(!pictures.contains(picture), qPrintable(button->toolTip() + " looks like another"));
    pictures << picture;
  }
  QCOMPARE(hints, (QStringList{"New DataBase", "Open DataBase", "Save DataBase",
                               "Save DataBase As...", "DataBase Settings", "View All Expressions",
                               "Undo", "Redo", "Export Items", "Import Items", "About"}));
  // The menu's entries show their tool bar buttons' pictures.
  QCOMPARE(PictureOf(w.MainMenu()->actions().value(0)->icon()),
           PictureOf(Part<QToolButton>(*w, parts::kNewButton)->icon()));
}

void MainWindowActionsTest::shortcutsReachTheirCommands_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("command");
  auto row = [](QKeySequence keys, const char* command) {
    QTest::newRow(qPrintable(keys.toString())) << keys << QString(command);
  };
  row(Qt::CTRL | Qt::Key_N, "New DataBase");
  row(Qt::CTRL | Qt::Key_O, "Open DataBase");
  row(Qt::CTRL | Qt::Key_S, "Save DataBase");
  row(Qt::CTRL | Qt::Key_Insert, "Add Item");
  row(Qt::CTRL | Qt::Key_Delete, "Remove Item");
  row(Qt::CTRL | Qt::Key_Up, "Move Item Up");
  row(Qt::CTRL | Qt::Key_Down, "Move Item Down");
  row(Qt::CTRL | Qt::Key_E, "Export Items");
  row(Qt::CTRL | Qt::Key_I, "Import Items");
  row(Qt::Key_F1, "About");
  row(Qt::CTRL | Qt::Key_Z, "Undo Add Record");
  row(Qt::CTRL | Qt::Key_Q, "Quit Application");
}

// Each key, pressed in the window with a changed package and a middle record selected (so that
// every command can run), reaches exactly its command.
void MainWindowActionsTest::shortcutsReachTheirCommands() {
  QFETCH(QKeySequence, keys);
  QFETCH(QString, command);
  const QString dir = Scratch("shortcuts");
  OpenOnStart(dir, CopyExample(dir));
  Window w(dir);
  w.Trigger(parts::kAddRecordAction);
  QVERIFY(w.RecordList()->model()->rowCount() >= 3);
  w.ClickRow(1);
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  ShortcutCatcher catcher(w.form.get());
  QTest::keySequence(w.form.get(), keys);
  QCOMPARE(catcher.caught, QStringList{command});
}

void MainWindowActionsTest::buttonHintsSurviveEveryEnablingChange() {
  const QString dir = Scratch("button-hints");
  Window w(dir);
  const QList<QPair<const char*, QString>> hints = {
      {"btnNew", "New DataBase"},
      {"btnSave", "Save DataBase"},
      {"btnAllExpr", "View All Expressions"},
      {"btnRemove", "Remove Item"},
      {"BtnSaveImg", "Save image to file"},
      {"BtnSaveAllImgs", "Save all images to..."},
      {"BtnAddGif", "Add/replace image"},
      {"BtnClearGif", "Remove Image"},
      {"BtnSaveGif", "Save image to file"},
      {"SpeedButton1", "Regular Expressions Tool"},
  };
  auto check = [&](const char* when) {
    for (const auto& [name, hint] : hints) {
      auto* button = w->findChild<QToolButton*>(name);
      QVERIFY2(button, name);
      QVERIFY2(button->toolTip() == hint,
               qPrintable(QString("%1 %2: \"%3\"").arg(name, when, button->toolTip())));
    }
  };
  check("at start");
  // A strip image selected and unselected again: the image commands are enabled and disabled.
  w.Doc().AddStripPicture(
      {gp::StripPictureKind::AlphaPicture, gp::PixelImage(25, 25, 0xFFFF0000u), {}});
  w.SelectStripImage(0);
  w->UpdateActions();
  QVERIFY(w.Action(parts::kSaveImageAction)->isEnabled());
  check("with an image selected");
  w.StripView()->clearSelection();
  w->UpdateActions();
  QVERIFY(!w.Action(parts::kSaveImageAction)->isEnabled());
  check("with no image selected");
  w.Trigger(parts::kAddRecordAction);
  check("after an edit");

  // Showing the window again gives every action its pictures anew; the buttons keep their state.
  w.Doc().TakeStripImages(0, w.Doc().Strip().Count());
  QVERIFY(!Part<QToolButton>(*w, parts::kSaveAllImagesButton)->isEnabled());
  w->hide();
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  check("after showing again");
  QVERIFY2(!Part<QToolButton>(*w, parts::kSaveAllImagesButton)->isEnabled(),
           "an empty strip has nothing to save");
}

void MainWindowActionsTest::menuAndToolBarOrder() {
  Window w(Scratch("menu"), false);
  QStringList menu;
  for (QAction* a : w.MainMenu()->actions())
    menu << (a->isSeparator() ? "-" : a->menu() ? "submenu" : a->objectName());
  menu.removeAll("submenu");
  // The code pages' submenu stands between the last two separators.
  QCOMPARE(menu, (QStringList{"actnNew", "actnOpen", "actnSave", "actnSaveAs", "-", "actnUndo",
                              "actnRedo", "-", "actnCheckPackage", "actnTryMessage", "-",
                              "actnImportTheme", "actnExportTheme", "actnAddRecordsFromPictures",
                              "-", "-", "actnExit"}));

  QStringList bar;
  for (QAction* a : w.ToolBar()->actions()) {
    if (a->isSeparator()) {
      bar << "-";
      continue;
    }
    QWidget* button = w.ToolBar()->widgetForAction(a);
    bar << (button ? button->objectName() : a->objectName());
  }
  QCOMPARE(bar, (QStringList{"btnMenu", "-", "btnNew", "btnOpen", "btnSave", "btnSaveAs",
                             "btnProperties", "btnAllExpr", "-", "btnUndo", "btnRedo", "-",
                             "btnExport", "btnImport", "-", "btnAbout"}));
}

void MainWindowActionsTest::designedLayoutAndFonts() {
  const QString dir = Scratch("layout");
  OpenOnStart(dir, CopyExample(dir));
  Window w(dir);
  // The designed size, tool bar included, holds the list and the panel at their designed sizes.
  QCOMPARE(w->size(), QSize(506, 518));
  QCOMPARE(w.RecordList()->width(), 200);
  QCOMPARE(Part<QWidget>(*w, parts::kStripPanel)->height(), 139);
  QVERIFY(w.RecordList()->minimumWidth() >= 200);
  QVERIFY(Part<QWidget>(*w, parts::kRecordPane)->minimumWidth() >= 150);
  QVERIFY(Part<QWidget>(*w, parts::kRecordSide)->minimumWidth() >= 260);
  QCOMPARE(Part<QWidget>(*w, parts::kRecordTitleBar)->height(), 26);
  QCOMPARE(Part<QWidget>(*w, parts::kRecordListHeader)->height(), 15);
  QVERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(!Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());
  QCOMPARE(Part<QPlainTextEdit>(*w, parts::kAllExpressionsText)->lineWrapMode(),
           QPlainTextEdit::NoWrap);

  // The editing panel, once shown, has its designed height and every field in it, in the fixed
  // pitch font; the header above it names the record in bold.
  w.ClickRow(0);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(Part<QWidget>(*w, parts::kEditingPanel)->height() >= 320);
  QVERIFY(Part<QWidget>(*w, parts::kEditingPanel)->geometry().bottom() <
          Part<QWidget>(*w, parts::kEditingPanel)->parentWidget()->height());
  QVERIFY(Part<QComboBox>(*w, parts::kProtocolField)->geometry().bottom() <
          Part<QWidget>(*w, parts::kEditingPanel)->height());
  for (QWidget* field : std::initializer_list<QWidget*>{
           Part<QLineEdit>(*w, parts::kNameField), Part<QLineEdit>(*w, parts::kExpressionField),
           Part<QLineEdit>(*w, parts::kPasteTextField), Part<QComboBox>(*w, parts::kProtocolField)})
    VerifyFieldFont(field);
  QVERIFY(!Part<QLabel>(*w, parts::kRecordTitle)->text().isEmpty());
  QVERIFY(Part<QLabel>(*w, parts::kRecordTitle)->font().bold());
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->font().pixelSize(), 13);
}

void MainWindowActionsTest::allExpressionsViewUsesTheFieldFont() {
  // Shown before any record is: the memo has the fields' font all the same.
  const QString dir = Scratch("memo-font");
  OpenOnStart(dir, CopyExample(dir));
  Window w(dir);
  QTest::mouseClick(Part<QToolButton>(*w, parts::kAllExpressionsButton), Qt::LeftButton);
  QTRY_VERIFY(Part<QPlainTextEdit>(*w, parts::kAllExpressionsText)->isVisible());
  VerifyFieldFont(Part<QPlainTextEdit>(*w, parts::kAllExpressionsText));
}

QTEST_MAIN(MainWindowActionsTest)
#include "main_window_actions_test.moc"
