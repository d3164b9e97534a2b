#pragma once
// A main window for tests: a settings file and a program folder of its own in the test's scratch
// folder, the scripted prompts, and the few user gestures the tests need.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "widgets/base_main_window_parts.h"
#include "widgets/file_name.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/testing/window_part.h"

namespace gp::testing {

// The object names of the window's parts, as tests reach them: Part<QMenu>(*w, parts::kRecentMenu).
namespace parts = gp::main_window_parts;

// A fresh scratch folder of that name, as the window spells it: with its drive on Windows
// ("Z:/..." under Wine, where the scratch root is a Unix path).
inline QString Scratch(const QString& name) {
  QDir dir(QString(GP_TEST_TMP) + "/" + name);
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return QFileInfo(dir.path()).absoluteFilePath();
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

inline QString ExamplePackage() { return QString(GP_SOURCE_DIR) + "/examples/small-set.xgp"; }

// A copy of the example package in dir.
inline QString CopyExample(const QString& dir, const QString& name = "pkg.xgp") {
  const QString path = dir + "/" + name;
  WriteAll(path, ReadAll(ExamplePackage()));
  return path;
}

// A settings file holding these keys, in the tree's text form.
inline void WriteSettings(const QString& path, const QList<QPair<QString, QString>>& keys) {
  QByteArray text = "<dataroot />\r\n<lists />\r\n<settings>\r\n";
  for (const auto& [key, value] : keys)
    text += "  <" + key.toUtf8() + ">\r\n    \"" + value.toUtf8() + "\"\r\n  </" + key.toUtf8() +
            ">\r\n";
  text += "</settings>\r\n";
  WriteAll(path, text);
}

// The settings file a window started on dir reads and writes.
inline QString SettingsFile(const QString& dir) { return dir + "/grinpack-tool.xdb"; }

// Settings that open package as the window starts, as after a restart.
inline void OpenOnStart(const QString& dir, const QString& package) {
  WriteSettings(SettingsFile(dir), {{"LastOpened", package}});
}

struct Window {
  ScriptedPrompts prompts;
  QString dir;
  QString settingsFile;
  WindowPtr<MainWindow> form;

  // A window on the settings file in dir (created when missing), shown.
  explicit Window(const QString& folder, bool show = true)
      : dir(folder), settingsFile(SettingsFile(folder)) {
    form = CreateWindow<MainWindow>(WindowEnvironment{&prompts, settingsFile}, nullptr,
                                    FileNameBytes(dir));
    if (show) {
      form->show();
      if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    }
  }
  ~Window() { Destroy(); }
  // Closes and destroys the window, which writes the settings file.
  void Destroy() { form.reset(); }

  MainWindow* operator->() const { return form.get(); }
  MainWindow& operator*() const { return *form; }
  PackageDocument& Doc() const { return form->Document(); }

  QAction* Action(const char* name) const { return form->findChild<QAction*>(name); }
  void Trigger(const char* name) const {
    QAction* a = Action(name);
    if (!a) qFatal("no action %s", name);
    a->trigger();
  }

  // The parts every main window has, found by their object names.
  QMenu* MainMenu() const { return Part<QMenu>(*form, base_main_window_parts::kMainMenu); }
  QToolBar* ToolBar() const { return Part<QToolBar>(*form, base_main_window_parts::kToolBar); }
  QListView* RecordList() const { return Part<QListView>(*form, parts::kRecordList); }
  QListView* StripView() const { return Part<QListView>(*form, parts::kStripView); }
  int StripViewCount() const { return StripView()->model()->rowCount(); }
  QString StripViewText(int image) const {
    return StripView()->model()->index(image, 0).data().toString();
  }
  // Makes image `image` the strip view's one selected image, as a click on it does.
  void SelectStripImage(int image) const {
    StripView()->selectionModel()->setCurrentIndex(StripView()->model()->index(image, 0),
                                                   QItemSelectionModel::ClearAndSelect);
  }
  // The record list's row, in its viewport's coordinates.
  QRect RowRect(int row) const {
    QListView* list = RecordList();
    return list->visualRect(list->model()->index(row, 0));
  }
  // A click on a row of the record list, with modifiers.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QTest::mouseClick(RecordList()->viewport(), Qt::LeftButton, modifiers, RowRect(row).center());
  }
  int CurrentRow() const { return RecordList()->currentIndex().row(); }
  int SelectedRowCount() const {
    return static_cast<int>(RecordList()->selectionModel()->selectedRows().size());
  }
  bool RowSelected(int row) const {
    return RecordList()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  // Replaces the field's text as a user would: select all, type.
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
      return;
    }
    // One key event per character, carrying the character itself, so that any letter can be
    // typed (QTest's own typing takes Latin-1 only).
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(field, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(field, &release);
    }
  }
  QStringList RowTexts() const {
    QStringList out;
    const QAbstractItemModel* model = RecordList()->model();
    for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
    return out;
  }
};

}  // namespace gp::testing
