// The application settings file when it cannot be written as the window goes: the window still
// goes, and only this run's settings are lost: the file keeps what the run before stored, byte
// for byte, and the next start comes up with those values.
#include <QDir>
#include <QFile>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "private_mount.h"
#include "storage/file_system.h"
#include "storage/xml_data_file.h"
#include "widgets/base_main_window.h"
#include "widgets/testing/scripted_prompts.h"

namespace {

namespace fs = std::filesystem;

// Skips a case whose fault this machine cannot make; under CI that fails it instead.
#define GP_SKIP_FAULT(why)                                                     \
  do {                                                                         \
    if (gp::test::FaultsRequired()) QFAIL(why " (CI=true needs every fault)"); \
    QSKIP(why);                                                                \
  } while (false)

// Before Qt starts its threads; see EnterOwnMountNamespace.
const bool g_ownNamespace = gp::test::EnterOwnMountNamespace();

QByteArray FileBytes(const fs::path& file) {
  QFile f(QString::fromStdString(file.string()));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

gp::WindowPtr<BaseMainWindow> OpenWindow(gp::testing::ScriptedPrompts& prompts,
                                         const fs::path& file) {
  return gp::CreateWindow<BaseMainWindow>(
      gp::WindowEnvironment{&prompts, QString::fromStdString(file.string())});
}

// The folder of the settings file, and how the fault is made and taken away again.
struct Fault {
  bool needsMount = false;
  std::function<bool(const fs::path& folder, const fs::path& file)> make;
  std::function<bool(const fs::path& folder, const fs::path& file)> clear;
};

Fault FaultNamed(const QString& name) {
  if (name == "disk full")
    return {false,
            [](const fs::path&, const fs::path&) {
              gp::fs::SetWriteFailureAfter(0);
              return true;
            },
            [](const fs::path&, const fs::path&) {
              gp::fs::SetWriteFailureAfter(std::nullopt);
              return true;
            }};
  if (name == "read-only file system")
    return {
        true,
        [](const fs::path& folder, const fs::path&) { return gp::test::RemountReadOnly(folder); },
        [](const fs::path& folder, const fs::path&) { return gp::test::RemountWritable(folder); }};
  // "immutable file": the file can be neither written nor replaced, even by root.
  return {
      true,
      [](const fs::path&, const fs::path& file) { return gp::test::SetImmutable(file, true); },
      [](const fs::path&, const fs::path& file) { return gp::test::SetImmutable(file, false); }};
}

}  // namespace

class SettingsFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    gp::fs::SetWriteFailureAfter(std::nullopt);
    if (mounted_) {
      gp::test::SetImmutable(mounted_->second, false);
      gp::test::Unmount(mounted_->first);
      mounted_.reset();
    }
  }

  void unwritableAtExitLosesOnlyThisRun_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("read-only file system") << "read-only file system";
    QTest::newRow("immutable file") << "immutable file";
  }
  void unwritableAtExitLosesOnlyThisRun() {
    QFETCH(QString, fault);
    const Fault how = FaultNamed(fault);
    const fs::path folder = fs::path(GP_TEST_TMP) / "settings";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "grinpack-tool.xdb";
    if (how.needsMount) {
      if (!g_ownNamespace || !gp::test::MountSmallTmpfs(folder, 64 * 1024))
        GP_SKIP_FAULT("this machine gives the test no file system of its own");
      mounted_ = {folder, file};
    }
    gp::testing::ScriptedPrompts prompts;
    {  // The run before: it stored its placement.
      auto window = OpenWindow(prompts, file);
      window->move(12, 34);
      window->resize(410, 300);
    }
    const QByteArray stored = FileBytes(file);
    QVERIFY(stored.contains("410"));
    const std::set<std::string> files = Listing(folder);

    {  // This run: moved and resized, and the file cannot be written when it ends.
      auto window = OpenWindow(prompts, file);
      QCOMPARE(window->geometry(), QRect(12, 34, 410, 300));
      window->move(50, 60);
      window->resize(620, 470);
      if (!how.make(folder, file)) GP_SKIP_FAULT("this file system cannot make the fault");
    }
    QCOMPARE(FileBytes(file), stored);
    QCOMPARE(Listing(folder), files);
    QVERIFY(how.clear(folder, file));

    {  // The next start has the values of the run before; it saves normally again.
      auto window = OpenWindow(prompts, file);
      QCOMPARE(window->geometry(), QRect(12, 34, 410, 300));
      window->resize(500, 380);
    }
    XmlDataFile after(file.string());
    QCOMPARE(after.ReadSetting("WindowWidth", SettingValue()).Text(), std::string("500"));
    QCOMPARE(Listing(folder), files);
  }

  // A settings file that can be neither created nor written (its folder is a file): the window
  // comes up with its designed placement and goes without leaving anything behind.
  void settingsFileThatCannotExistAtAll() {
    const fs::path folder = fs::path(GP_TEST_TMP) / "nofolder";
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
      QFile f(QString::fromStdString((folder / "blocker").string()));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a folder");
    }
    const fs::path file = folder / "blocker" / "grinpack-tool.xdb";
    gp::testing::ScriptedPrompts prompts;
    {
      auto window = OpenWindow(prompts, file);
      QVERIFY(window->AppSettings());
      QCOMPARE(window->size(), QSize(502, 392));
      window->resize(300, 200);
    }
    QCOMPARE(FileBytes(folder / "blocker"), QByteArray("not a folder"));
    QCOMPARE(Listing(folder), std::set<std::string>{"blocker"});
  }

 private:
  std::optional<std::pair<fs::path, fs::path>> mounted_;
};

QTEST_MAIN(SettingsFaultsTest)
#include "settings_faults_test.moc"
