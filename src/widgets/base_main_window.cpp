#include "widgets/base_main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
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
#include "widgets/settings_location.h"
#include "widgets/theme_icon.h"

namespace {

constexpr char kImageProperty[] = "gpImageIndex";

void Log(const QString& text) {
  std::fprintf(stderr, "grinpack-tool: %s\n", text.toLocal8Bit().constData());
}

std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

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
  setObjectName("BaseMainForm");
  setWindowTitle("Base Form Class");

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(28);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 29, 0);  // the right end of the panel stays free
  panelLayout->setSpacing(0);
  ToolBar = new QToolBar(Panel1);
  ToolBar->setObjectName("ToolBar");
  ToolBar->setMovable(false);
  ToolBar->setFloatable(false);
  ToolBar->setIconSize(QSize(16, 16));
  ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  panelLayout->addWidget(ToolBar, 1);
  setMenuWidget(Panel1);

  MainMenu = new QMenu(this);
  MainMenu->setObjectName("MainMenu");

  btnMenu = new QToolButton(ToolBar);
  btnMenu->setObjectName("btnMenu");
  btnMenu->setText("Menu");
  btnMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnMenu->setPopupMode(QToolButton::MenuButtonPopup);
  btnMenu->setMenu(MainMenu);
  btnMenu->setProperty(kImageProperty, 0);
  connect(btnMenu, &QToolButton::clicked, this, &BaseMainWindow::ShowMainMenu);
  ToolBar->addWidget(btnMenu);
  ToolBar->addSeparator();

  ActionList = new QObject(this);
  ActionList->setObjectName("ActionList");
  actnExit = NewAction("actnExit", "Quit Application", "Quit Program", 0,
                       QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(actnExit, &QAction::triggered, this, &BaseMainWindow::Quit);

  ToolImages.Add(gp::ThemeIcon("system-log-out"), gp::DenseThemeIcon("system-log-out"));

  resize(502, 392);

  try {
    // The fallback location under the user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
    AppSettings = std::make_unique<XmlDataFile>(FileNameBytes(settingsFile_));
  } catch (const std::exception& e) {
    // Settings are a convenience: work on in memory and try to write the file at the end.
    Log(QString("settings file %1: %2; using defaults").arg(settingsFile_, e.what()));
    AppSettings = std::make_unique<XmlDataFile>(std::string());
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
  if (destroyed_ || !AppSettings) return;
  destroyed_ = true;
  // The user is told, as with any failed command; the program still ends, without this run's
  // settings.
  gp::RunCommand(*prompts_, [this] {
    SaveSettings();
    AppSettings->Save(
        AppSettings->FileName().empty() ? FileNameBytes(settingsFile_) : std::string(), false);
  });
  AppSettings.reset();
}

void BaseMainWindow::BeforeShow() {
  gp::BuildDisabledImageList(ToolImages, DisabledToolImages);
  ApplyActionImages();
  gp::PrepareDisabledGlyphs(this, true);
}

int BaseMainWindow::ReadIntSetting(std::string_view key, int def) const {
  if (!AppSettings) return def;
  const SettingValue v = AppSettings->ReadSetting(key, SettingValue(std::int32_t(def)));
  if (v.IsInt()) return v.AsInt();
  if (auto n = gp::TryTextToInt(v.Text())) return *n;
  Log(QString("setting %1: \"%2\" is not a whole number; using %3")
          .arg(QString::fromUtf8(key.data(), qsizetype(key.size())),
               QString::fromStdString(v.Text()))
          .arg(def));
  return def;
}

void BaseMainWindow::WriteIntSetting(std::string_view key, int value) {
  if (AppSettings) AppSettings->WriteSetting(key, SettingValue(std::int32_t(value)));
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
  positionStored_ = AppSettings->FindSetting("WindowLeftPos", left) &&
                    AppSettings->FindSetting("WindowTopPos", top) &&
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
  auto* action = new QAction(caption, ActionList);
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
  if (auto* form =
          qobject_cast<BaseMainWindow*>(action->parent() ? action->parent()->parent() : nullptr);
      form && form->shownOnce_)
    form->ApplyActionImages();
}

int BaseMainWindow::ActionImage(const QAction* action) {
  const QVariant v = action->property(kImageProperty);
  return v.isValid() ? v.toInt() : -1;
}

void BaseMainWindow::ApplyActionImages() {
  auto iconFor = [this](int image) {
    if (image < 0 || image >= ToolImages.Count()) return QIcon();
    const QImage& normal = ToolImages.Image(image);
    const QImage& large = ToolImages.Large(image);
    const bool built = image < DisabledToolImages.Count();
    const QImage disabled =
        built ? DisabledToolImages.Image(image) : gp::DisabledToolImage(normal, ToolImages.Size());
    const QImage largeDisabled = large.isNull() ? QImage()
                                 : built        ? DisabledToolImages.Large(image)
                                         : gp::DisabledToolImage(large, ToolImages.Size() * 2);
    return gp::IconWithDisabled(normal, disabled, large, largeDisabled);
  };
  for (QAction* action : ActionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    action->setIcon(iconFor(ActionImage(action)));
  btnMenu->setIcon(iconFor(btnMenu->property(kImageProperty).toInt()));
}

void BaseMainWindow::Quit() { close(); }

void BaseMainWindow::ShowMainMenu() { btnMenu->showMenu(); }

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
