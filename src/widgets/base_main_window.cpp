#include "widgets/base_main_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "storage/xml_data_file.h"
#include "widgets/base_main_window_parts.h"
#include "widgets/file_name.h"
#include "widgets/settings_location.h"
#include "widgets/theme_icon.h"

namespace {

constexpr char kImageProperty[] = "gpImageIndex";

void Log(const QString& text) {
  std::fprintf(stderr, "grinpack-tool: %s\n", text.toLocal8Bit().constData());
}

bool OnSomeScreen(const QRect& r) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(r)) return true;
  return false;
}

}  // namespace

BaseMainWindow::BaseMainWindow(gp::WindowEnvironment env, QWidget* parent)
    : QMainWindow(parent),
      prompts_(env.prompts ? env.prompts : &gp::DefaultUserPrompts()),
      settingsFile_(env.settingsFile.isEmpty() ? gp::DefaultSettingsFile() : env.settingsFile) {
  namespace parts = gp::base_main_window_parts;
  setObjectName(parts::kWindow);
  setWindowTitle("Base Form Class");

  toolPanel_ = new QWidget(this);
  toolPanel_->setObjectName(parts::kToolPanel);
  toolPanel_->setFixedHeight(28);
  auto* panelLayout = new QHBoxLayout(toolPanel_);
  panelLayout->setContentsMargins(0, 0, 29, 0);  // the right end of the panel stays free
  panelLayout->setSpacing(0);
  toolBar_ = new QToolBar(toolPanel_);
  toolBar_->setObjectName(parts::kToolBar);
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  panelLayout->addWidget(toolBar_, 1);
  setMenuWidget(toolPanel_);

  mainMenu_ = new QMenu(this);
  mainMenu_->setObjectName(parts::kMainMenu);

  menuButton_ = new QToolButton(toolBar_);
  menuButton_->setObjectName(parts::kMenuButton);
  menuButton_->setText("Menu");
  menuButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  menuButton_->setPopupMode(QToolButton::MenuButtonPopup);
  menuButton_->setMenu(mainMenu_);
  menuButton_->setProperty(kImageProperty, 0);
  connect(menuButton_, &QToolButton::clicked, this, &BaseMainWindow::ShowMainMenu);
  toolBar_->addWidget(menuButton_);
  toolBar_->addSeparator();

  actionList_ = new QObject(this);
  actionList_->setObjectName(parts::kActionList);
  quitAction_ = NewAction(parts::kQuitAction, "Quit Application", "Quit Program", 0,
                          QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitAction_, &QAction::triggered, this, &BaseMainWindow::Quit);

  toolImages_.Add(gp::ThemeIcon("system-log-out"), gp::DenseThemeIcon("system-log-out"));

  resize(502, 392);

  try {
    // The fallback location under the user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
    appSettings_ = std::make_unique<XmlDataFile>(gp::FileNameBytes(settingsFile_));
  } catch (const std::exception& e) {
    // Settings are a convenience: work on in memory and try to write the file at the end.
    Log(QString("settings file %1: %2; using defaults").arg(settingsFile_, e.what()));
    appSettings_ = std::make_unique<XmlDataFile>(std::string());
  }
}

BaseMainWindow::~BaseMainWindow() {
  // A window deleted without gp::WindowDeleter still keeps its placement; only the base part of
  // the settings can be written from here.
  if (created_ && !destroyed_) Finalize();
}

void BaseMainWindow::Initialize() {
  created_ = true;
  gp::RunCommand(*prompts_, [this] { LoadSettings(); });
}

void BaseMainWindow::Finalize() {
  if (destroyed_ || !appSettings_) return;
  destroyed_ = true;
  // The user is told, as with any failed command; the program still ends, without this run's
  // settings.
  gp::RunCommand(*prompts_, [this] {
    SaveSettings();
    appSettings_->Save(
        appSettings_->FileName().empty() ? gp::FileNameBytes(settingsFile_) : std::string(), false);
  });
  appSettings_.reset();
}

void BaseMainWindow::BeforeShow() {
  gp::BuildDisabledImageList(toolImages_, disabledToolImages_);
  ApplyActionImages();
  gp::PrepareDisabledGlyphs(this, true);
}

int BaseMainWindow::ReadIntSetting(std::string_view key, int def) const {
  if (!appSettings_) return def;
  const SettingValue v = appSettings_->ReadSetting(key, SettingValue(std::int32_t(def)));
  if (v.IsInt()) return v.AsInt();
  if (auto n = gp::TryTextToInt(v.Text())) return *n;
  Log(QString("setting %1: \"%2\" is not a whole number; using %3")
          .arg(QString::fromUtf8(key.data(), qsizetype(key.size())),
               QString::fromStdString(v.Text()))
          .arg(def));
  return def;
}

void BaseMainWindow::WriteIntSetting(std::string_view key, int value) {
  if (appSettings_) appSettings_->WriteSetting(key, SettingValue(std::int32_t(value)));
}

void BaseMainWindow::LoadSettings() {
  // A damaged file may hold any int. Qt's geometry arithmetic (left + width) overflows long
  // before that, a window larger than the desktop needs a backing store of that size, and one of
  // no size cannot be seen: positions stay within the largest widget size, sizes between what
  // the window's content needs and the desktop.
  const auto position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
  QSize most(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (QScreen* s = QGuiApplication::primaryScreen()) most = s->availableVirtualGeometry().size();
  const QSize least = minimumSizeHint().expandedTo(QSize(1, 1)).boundedTo(most);
  const auto extent = [](int v, int lo, int hi) { return std::clamp(v, lo, std::max(lo, hi)); };
  move(position(ReadIntSetting("WindowLeftPos", x())), y());
  move(x(), position(ReadIntSetting("WindowTopPos", y())));
  resize(width(), extent(ReadIntSetting("WindowHeight", height()), least.height(), most.height()));
  resize(extent(ReadIntSetting("WindowWidth", width()), least.width(), most.width()), height());
  SettingValue left, top;
  positionStored_ = appSettings_->FindSetting("WindowLeftPos", left) &&
                    appSettings_->FindSetting("WindowTopPos", top) &&
                    gp::TryTextToInt(left.Text()) && gp::TryTextToInt(top.Text());
}

void BaseMainWindow::SaveSettings() {
  // The size without the frame the window manager adds, so a stored size comes back unchanged.
  WriteIntSetting("WindowLeftPos", x());
  WriteIntSetting("WindowTopPos", y());
  WriteIntSetting("WindowHeight", height());
  WriteIntSetting("WindowWidth", width());
}

QAction* BaseMainWindow::NewAction(const char* objectName, const QString& caption,
                                   const QString& hint, int image, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, actionList_);
  action->setObjectName(objectName);
  if (!hint.isEmpty()) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  SetActionImage(action, image);
  addAction(action);
  return action;
}

void BaseMainWindow::SetActionImage(QAction* action, int image) {
  action->setProperty(kImageProperty, image);
  if (auto* window =
          qobject_cast<BaseMainWindow*>(action->parent() ? action->parent()->parent() : nullptr);
      window && window->shownOnce_)
    window->ApplyActionImages();
}

int BaseMainWindow::ActionImage(const QAction* action) {
  const QVariant v = action->property(kImageProperty);
  return v.isValid() ? v.toInt() : -1;
}

void BaseMainWindow::ApplyActionImages() {
  auto iconFor = [this](int image) {
    if (image < 0 || image >= toolImages_.Count()) return QIcon();
    const QImage& normal = toolImages_.Image(image);
    const QImage& large = toolImages_.Large(image);
    const bool built = image < disabledToolImages_.Count();
    const QImage disabled = built ? disabledToolImages_.Image(image)
                                  : gp::DisabledToolImage(normal, toolImages_.Size());
    const QImage largeDisabled = large.isNull() ? QImage()
                                 : built        ? disabledToolImages_.Large(image)
                                         : gp::DisabledToolImage(large, toolImages_.Size() * 2);
    return gp::IconWithDisabled(normal, disabled, large, largeDisabled);
  };
  for (QAction* action : actionList_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    action->setIcon(iconFor(ActionImage(action)));
  menuButton_->setIcon(iconFor(menuButton_->property(kImageProperty).toInt()));
}

void BaseMainWindow::Quit() { close(); }

void BaseMainWindow::ShowMainMenu() { menuButton_->showMenu(); }

void BaseMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;  // restored from the task bar: not a new showing
  if (!shownOnce_) {
    shownOnce_ = true;
    // A stored position wins while it is still on one of the screens; otherwise, and on the
    // very first start, the window opens in the middle of the desktop.
    if (!positionStored_ || !OnSomeScreen(frameGeometry())) CentreOnDesktop();
  }
  gp::RunCommand(*prompts_, [this] { BeforeShow(); });
}

void BaseMainWindow::CentreOnDesktop() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  const QSize outer = frameGeometry().size();
  move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}
