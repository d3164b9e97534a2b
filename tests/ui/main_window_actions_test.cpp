// The main window's commands and layout as the user meets them: every action's caption, hint,
// picture and shortcut, the hints of the tool buttons that are not actions, the menu, the tool
// bar's order, and the designed sizes and fonts.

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
  void actionsHaveTheirCaptionsHintsPicturesAndShortcuts_data();
  void actionsHaveTheirCaptionsHintsPicturesAndShortcuts();
  void buttonHintsSurviveEveryEnablingChange();
  void menuAndToolBarOrder();
  void designedLayoutAndFonts();

 private:
  std::unique_ptr<Window> window_;
};

void MainWindowActionsTest::actionsHaveTheirCaptionsHintsPicturesAndShortcuts_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<int>("image");
  QTest::addColumn<QKeySequence>("shortcut");
  using K = QKeySequence;
  auto row = [](const char* name, const char* caption, const char* hint, int image, K key) {
    QTest::newRow(name) << QString(caption) << QString(hint) << image << key;
  };
  row("actnNew", "New DataBase", "New DataBase", 1, K(Qt::CTRL | Qt::Key_N));
  row("actnOpen", "Open DataBase", "Open DataBase", 2, K(Qt::CTRL | Qt::Key_O));
  row("actnSave", "Save DataBase", "Save DataBase", 3, K(Qt::CTRL | Qt::Key_S));
  row("actnSaveAs", "Save DataBase As...", "Save DataBase As...", 4, K());
  row("actnAdd", "Add Item", "Add Item", 5, K(Qt::CTRL | Qt::Key_Insert));
  row("actnRemove", "Remove Item", "Remove Item", 6, K(Qt::CTRL | Qt::Key_Delete));
  row("actnProperties", "DataBase Settings", "DataBase Settings", 7, K());
  row("actnMoveUp", "Move Item Up", "Move Item Up", 8, K(Qt::CTRL | Qt::Key_Up));
  row("actnMoveDown", "Move Item Down", "Move Item Down", 9, K(Qt::CTRL | Qt::Key_Down));
  row("actnExport", "Export Items", "Export Items", 10, K(Qt::CTRL | Qt::Key_E));
  row("actnImport", "Import Items", "Import Items", 11, K(Qt::CTRL | Qt::Key_I));
  row("actnAbout", "About", "About", 12, K(Qt::Key_F1));
  row("actnRegExpTool", "Regular Expressions Tool", "Regular Expressions Tool", 13, K());
  row("actnAddImage", "Add Image", "Add Image", 5, K());
  row("actnRemoveImage", "Remove Image", "Remove Image", 6, K());
  row("actnExit", "Quit Application", "Quit Program", 0, K(Qt::CTRL | Qt::Key_Q));
}

void MainWindowActionsTest::actionsHaveTheirCaptionsHintsPicturesAndShortcuts() {
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  QFETCH(int, image);
  QFETCH(QKeySequence, shortcut);
  QAction* a = window_->Action(QTest::currentDataTag());
  QVERIFY(a);
  QCOMPARE(a->text(), caption);
  QCOMPARE(a->toolTip(), hint);
  QCOMPARE(TBaseMainForm::ActionImage(a), image);
  QCOMPARE(a->shortcut(), shortcut);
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
  w.Doc().ilEmotions.AddMasked(gp::TPixelImage(25, 25, 0xFFFF0000u), 0xFFFFFF);
  w->Images->setCurrentRow(0);
  w->UpdateActions();
  QVERIFY(w.Action("actnSaveImage")->isEnabled());
  check("with an image selected");
  w->Images->clearSelection();
  w->UpdateActions();
  QVERIFY(!w.Action("actnSaveImage")->isEnabled());
  check("with no image selected");
  w.Trigger("actnAdd");
  check("after an edit");

  // Showing the window again gives every action its pictures anew; the buttons keep their state.
  w.Doc().ilEmotions.Clear();
  QVERIFY(!w->BtnSaveAllImgs->isEnabled());
  w->hide();
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  check("after showing again");
  QVERIFY2(!w->BtnSaveAllImgs->isEnabled(), "an empty strip has nothing to save");
}

void MainWindowActionsTest::menuAndToolBarOrder() {
  Window w(Scratch("menu"), false);
  QStringList menu;
  for (QAction* a : w->MainMenu->actions())
    menu << (a->isSeparator() ? "-" : a->menu() ? "submenu" : a->objectName());
  menu.removeAll("submenu");
  QCOMPARE(menu, (QStringList{"actnNew", "actnOpen", "actnSave", "actnSaveAs", "-", "actnExit"}));

  QStringList bar;
  for (QAction* a : w->ToolBar->actions()) {
    if (a->isSeparator()) {
      bar << "-";
      continue;
    }
    QWidget* button = w->ToolBar->widgetForAction(a);
    bar << (button ? button->objectName() : a->objectName());
  }
  QCOMPARE(bar, (QStringList{"btnMenu", "-", "btnNew", "btnOpen", "btnSave", "btnSaveAs",
                             "btnProperties", "btnAllExpr", "-", "btnExport", "btnImport", "-",
                             "btnAbout"}));
}

void MainWindowActionsTest::designedLayoutAndFonts() {
  const QString dir = Scratch("layout");
  WriteSettings(dir + "/grinpack-tool.xdb", {{"LastOpened", CopyExample(dir)}});
  Window w(dir);
  // The designed size, tool bar included, holds the list and the panel at their designed sizes.
  QCOMPARE(w->size(), QSize(506, 518));
  QCOMPARE(w->ListView->width(), 200);
  QCOMPARE(w->pnlImages->height(), 139);
  QVERIFY(w->ListView->minimumWidth() >= 200);
  QVERIFY(w->Panel3->minimumWidth() >= 150);
  QVERIFY(w->Panel2->minimumWidth() >= 260);
  QCOMPARE(w->Panel5->height(), 26);
  QCOMPARE(w->Panel8->height(), 15);
  QVERIFY(!w->pnlEditing->isVisible());
  QVERIFY(!w->Panel6->isVisible());
  for (QWidget* field : std::initializer_list<QWidget*>{w->eName, w->eExpression, w->ePasteText,
                                                        w->cbProto, w->Memo1}) {
    // Fixed pitch as the text shows it: narrow and wide letters take the same room.
    const QFontMetrics metrics(field->font());
    QVERIFY2(metrics.horizontalAdvance("iiii") == metrics.horizontalAdvance("WWWW"),
             qPrintable(field->objectName()));
    QCOMPARE(field->font().pixelSize(), 13);
  }
  QCOMPARE(w->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

  // The editing panel, once shown, has its designed height and every field in it.
  w.ClickRow(0);
  QTRY_VERIFY(w->pnlEditing->isVisible());
  QVERIFY(w->pnlEditing->height() >= 320);
  QVERIFY(w->pnlEditing->geometry().bottom() < w->pnlEditing->parentWidget()->height());
  QVERIFY(w->cbProto->geometry().bottom() < w->pnlEditing->height());
}

QTEST_MAIN(MainWindowActionsTest)
#include "main_window_actions_test.moc"
