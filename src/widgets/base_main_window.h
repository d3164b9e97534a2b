#pragma once

// The base of the program's main window: the application settings file that lives exactly as
// long as the window, the window placement kept in it, the tool bar that starts with the "Menu"
// drop-down and the quit command, and grey pictures for disabled tool buttons.
//
// C++ cannot reach a derived class's overrides from a constructor or destructor, so the
// creation and destruction steps run from outside: make windows with gp::CreateWindow, which calls
// Initialize once the object is complete and Finalize before it is deleted.

#include <QMainWindow>
#include <memory>
#include <string_view>

#include "widgets/gray_image.h"
#include "widgets/user_prompts.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class XmlDataFile;

namespace gp {

// What a window takes from its surroundings; tests pass their own.
struct WindowEnvironment {
  UserPrompts* prompts = nullptr;  // null: DefaultUserPrompts()
  QString settingsFile;            // empty: DefaultSettingsFile()
};

}  // namespace gp

class BaseMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit BaseMainWindow(gp::WindowEnvironment env = {}, QWidget* parent = nullptr);
  ~BaseMainWindow() override;

  // Creation: applies the stored settings (LoadSettings). A derived Initialize calls this first.
  virtual void Initialize();
  // Destruction: SaveSettings, then the settings file is written. Runs once; a failure to write
  // is shown with the general error report and only this run's settings are lost.
  virtual void Finalize();
  // Every showing: rebuilds DisabledToolImages from ToolImages, gives every action its normal and
  // grey picture and every glyph button its grey picture. A derived BeforeShow calls this first.
  virtual void BeforeShow();

  // Read and write the window's settings in AppSettings(). Derived windows call the base first.
  virtual void LoadSettings();
  virtual void SaveSettings();

  // An integer setting: the stored value when it is a whole number, otherwise def (a stored
  // text that does not convert is logged and ignored, so the other settings still apply).
  int ReadIntSetting(std::string_view key, int def) const;
  void WriteIntSetting(std::string_view key, int value);

  // A new action of the window's action list, added to the window so its shortcut works everywhere
  // in it. The hint shows as the tooltip; image is an index into ToolImages (-1 for none).
  QAction* NewAction(const char* objectName, const QString& caption, const QString& hint, int image,
                     const QKeySequence& shortcut = {});
  // The ToolImages index an action shows; takes effect at once when the window has been shown.
  static void SetActionImage(QAction* action, int image);
  static int ActionImage(const QAction* action);
  // Gives every action of the window and the Menu button their pictures from ToolImages and
  // DisabledToolImages.
  void ApplyActionImages();

  gp::UserPrompts& Prompts() const { return *prompts_; }
  const QString& SettingsFile() const { return settingsFile_; }

  // The pictures of the actions and the Menu button, 16 x 16; image 0 is the Menu button's and
  // Quit's.
  gp::ToolImageList& ToolImages() { return toolImages_; }
  // Rebuilt from ToolImages on every showing.
  const gp::ToolImageList& DisabledToolImages() const { return disabledToolImages_; }
  // The application settings file. Never null from construction until Finalize. When the file
  // cannot be opened or created, this is an in-memory file that Finalize tries to write to
  // SettingsFile().
  XmlDataFile* AppSettings() const { return appSettings_.get(); }

 public slots:
  void Quit();
  void ShowMainMenu();

 protected:
  void showEvent(QShowEvent* event) override;

  // The parts a derived window fills; their object names are in base_main_window_parts.h.
  QToolBar* toolBar_ = nullptr;    // starts with the Menu button
  QMenu* mainMenu_ = nullptr;      // the Menu button's drop-down
  QObject* actionList_ = nullptr;  // owns the actions
  QAction* quitAction_ = nullptr;

 private:
  void CentreOnDesktop();

  QWidget* toolPanel_ = nullptr;  // the tool bar's row, above the window's content
  QToolButton* menuButton_ = nullptr;
  gp::ToolImageList toolImages_;
  gp::ToolImageList disabledToolImages_;
  std::unique_ptr<XmlDataFile> appSettings_;

  gp::UserPrompts* prompts_;
  QString settingsFile_;
  bool created_ = false;
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool positionStored_ = false;
};

namespace gp {

// Deletes a window made by CreateWindow after running its Finalize.
struct WindowDeleter {
  void operator()(BaseMainWindow* window) const {
    window->Finalize();
    delete window;
  }
};
template <class T>
using WindowPtr = std::unique_ptr<T, WindowDeleter>;

// Constructs a window and runs its Initialize.
template <class T, class... Args>
WindowPtr<T> CreateWindow(Args&&... args) {
  WindowPtr<T> window(new T(std::forward<Args>(args)...));
  window->Initialize();
  return window;
}

}  // namespace gp
