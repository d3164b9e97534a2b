// The least a Qt program does to show a package: read it (settings, strip and record names) with
// the program's own storage code, show a window with the package's name and its record names, and
// say "shown" as the editor does when GRINPACK_TOOL_REPORT_SHOWN is set. bench_startup measures the
// editor against this.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"
static QElapsedTimer gT;
#define MARK(x) std::fprintf(stderr, "T %-20s %6.2f\n", x, gT.nsecsElapsed() / 1e6)
int main(int argc, char** argv) {
  gT.start();
  QApplication app(argc, argv);
  MARK("app");
  if (argc < 2) return 2;
  XmlDataFile package(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString());
  PackageSettings settings;
  ImageList strip;
  ReadPackageSettings(package, settings, strip);
  ReadImageStrip(strip, *GetOrAddChild(*package.Lists(), gp::kImagesElement));
  MARK("read");
  QMainWindow window;
  window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel(QString::fromStdString(settings.Name), central));
  auto* list = new QListWidget(central);
  layout->addWidget(list);
  for (const auto& record : package.DataRoot()->Children())
    list->addItem(QString::fromStdString(std::string(record->Value())));
  window.setCentralWidget(central);
  window.resize(506, 518);
  MARK("built");
  window.show();
  MARK("show");
  QTimer::singleShot(0, &window, [&window] {
    MARK("shown");
    std::printf("shown %s\n", window.windowTitle().toLocal8Bit().constData());
    std::fflush(stdout);
  });
  return app.exec();
}
