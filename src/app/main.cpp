#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "platform/system/system.h"
#include "ui/main_window.h"
#include "ui/program_icon.h"
#include "widgets/app_info.h"
#include "widgets/base_main_window.h"
#include "widgets/start_up_style.h"
#include "widgets/theme_icon.h"

namespace {

// Parses the command line of `app`; --help and --version print their text and end the program.
void ParseOptions(QCoreApplication& app, QCommandLineParser& options) {
  const gp::FileVersion v = gp::ProgramVersion();
  QCoreApplication::setApplicationVersion(
      QString("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build));
  options.setApplicationDescription("Grinpack Tool: an editor for emoticon packages.");
  options.addHelpOption();
  options.addVersionOption();
  options.addPositionalArgument("package", "The package to open instead of the one saved last.",
                                "[package.xgp]");
  options.process(app);
}

bool AsksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are text on the terminal: no display is needed for them.
  if (AsksForTextOnly(argc, argv)) {
    // Qt's parser shows the text in a message box on Windows unless told that it can be printed;
    // the box stays for a start with no console to print on (from Explorer's Run box).
    if (gp::sys::UseParentConsole()) qputenv("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    ParseOptions(app, options);
  }
  // Before any window or expression engine exists: the code page's letters count as word
  // characters for \w and \b.
  ExtendWordChars(gp::ActiveCodePage());
  QApplication app(argc, argv);
  QApplication::setStyle(new gp::StartUpStyle);
  QCommandLineParser options;
  ParseOptions(app, options);
  gp::SetApplicationTitle("Grinpack Tool");
  // Dialogs take the program's icon too, and the desktop ties the windows to the menu entry.
  QApplication::setWindowIcon(gp::ProgramIcon());
  QGuiApplication::setDesktopFileName("org.grinpack.GrinpackTool");
  gp::SetUpIconTheme();
  auto window = gp::CreateWindow<MainWindow>();
  if (!options.positionalArguments().isEmpty())
    window->OpenAtStart(QFileInfo(options.positionalArguments().front()).absoluteFilePath());
  window->show();
  // A bare X server has no window manager to hand the new window the keyboard.
  window->activateWindow();
  // For start-up timing and the package tests: "shown" and the caption (UTF-8) on standard output
  // once the window is up.
  if (qEnvironmentVariableIsSet("GRINPACK_TOOL_REPORT_SHOWN"))
    QTimer::singleShot(0, window.get(), [shown = window.get()] {
      std::printf("shown %s\n", shown->windowTitle().toUtf8().constData());
      std::fflush(stdout);
    });
  return app.exec();
}
