#pragma once

// The base of the program's main window: the application settings file that lives exactly as
// long as the window, the window placement kept in it, the tool bar that starts with the "Menu"
// drop-down and the quit command, and grey pictures for disabled tool buttons.
//
// C++ cannot reach a derived class's overrides from a constructor or destructor, so the
// creation and destruction steps run from outside: make windows with gp::CreateForm, which calls
// FormCreate once the object is complete and FormDestroy before it is deleted.

#include <QMainWindow>
#include <memory>
#include <string_view>

#include "widgets/gray_image.h"
#include "widgets/user_prompts.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TXMLDataBase;

namespace gp {

// What a window takes from its surroundings; tests pass their own.
struct FormEnvironment {
  UserPrompts* prompts = nullptr;  // null: DefaultUserPrompts()
  QString settingsFile;            // empty: DefaultSettingsFile()
};

}  // namespace gp

class TBaseMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TBaseMainForm(gp::FormEnvironment env = {}, QWidget* parent = nullptr);
  ~TBaseMainForm() override;

  // Creation: applies the stored settings (LoadSettings). A derived FormCreate calls this first.
  virtual void FormCreate();
  // Destruction: SaveSettings, then the settings file is written. Runs once; a failure to write
  // is shown with the general error report and only this run's settings are lost.
  virtual void FormDestroy();
  // Every showing: rebuilds DisabledImageList from ImageList, gives every action its normal and
  // grey picture and every glyph button its grey picture. A derived FormShow calls this first.
  virtual void FormShow();

  // Read and write the window's settings in AppSettings. Derived windows call the base first.
  virtual void LoadSettings();
  virtual void SaveSettings();

  // An integer setting: the stored value when it is a whole number, otherwise def (a stored
  // text that does not convert is logged and ignored, so the other settings still apply).
  int ReadIntSetting(std::string_view key, int def) const;
  void WriteIntSetting(std::string_view key, int value);

  // A new action of ActionList, added to the window so its shortcut works everywhere in it. The
  // hint shows as the tooltip; image is an index into ImageList (-1 for none).
  QAction* NewAction(const char* objectName, const QString& caption, const QString& hint, int image,
                     const QKeySequence& shortcut = {});
  // The ImageList index an action shows; takes effect at once when the window has been shown.
  static void SetActionImage(QAction* action, int image);
  static int ActionImage(const QAction* action);
  // Gives every action of ActionList and btnMenu their pictures from ImageList and
  // DisabledImageList.
  void ApplyActionImages();

  gp::UserPrompts& Prompts() const { return *prompts_; }
  const QString& SettingsFile() const { return settingsFile_; }

  // The window's parts, named as everywhere else in the program.
  QWidget* Panel1 = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolButton* btnMenu = nullptr;
  QMenu* MainMenu = nullptr;
  QObject* ActionList = nullptr;  // owns the actions
  QAction* actnExit = nullptr;
  gp::ToolImageList ImageList;          // 16 x 16; image 0 is the Menu button's and Quit's
  gp::ToolImageList DisabledImageList;  // rebuilt from ImageList on every showing
  // Never null from construction until FormDestroy. When the file cannot be opened or created,
  // this is an in-memory file that FormDestroy tries to write to SettingsFile().
  std::unique_ptr<TXMLDataBase> AppSettings;

 public slots:
  void actnExitExecute();
  void btnMenuClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CentreOnDesktop();

  gp::UserPrompts* prompts_;
  QString settingsFile_;
  bool created_ = false;
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool positionStored_ = false;
};

namespace gp {

// Deletes a window made by CreateForm after running its FormDestroy.
struct FormDeleter {
  void operator()(TBaseMainForm* form) const {
    form->FormDestroy();
    delete form;
  }
};
template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

// Constructs a window and runs its FormCreate.
template <class T, class... Args>
FormPtr<T> CreateForm(Args&&... args) {
  FormPtr<T> form(new T(std::forward<Args>(args)...));
  form->FormCreate();
  return form;
}

}  // namespace gp
