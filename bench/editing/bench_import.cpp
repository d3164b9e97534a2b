// Import Items in the main window against what it cannot do without: grinpack merge of the same
// package (read, copy the records and images, save) plus one rebuild of the strip view and the
// image selector. The window rebuilds them once per command, so the import should take no more
// than about the sum of the two; it used to rebuild them once per imported image.
//
//   ImportInWindow/N   Import Items of a package with N 25 x 25 images and N records
//   MergeCommand/N     grinpack merge EMPTY SOURCE of the same package
//   StripRefresh/N     one rebuild of the strip view and the selector for N images

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include "cli/cli.h"
#include "cli/text_out.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/testing/window_part.h"
#include "window_bench.h"

namespace parts = gp::main_window_parts;
using gp::testing::Part;

namespace {

QString Folder() {
  const QString dir = QDir::tempPath() + "/bench-import";
  QDir().mkpath(dir);
  return dir;
}

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A package of `images` distinct 25 x 25 images, record i showing image i.
std::string SourcePackage(int images) {
  const QString path = Folder() + QString("/source-%1.xgp").arg(images);
  if (QFile::exists(path)) return Bytes(path);
  XmlDataFile db(Bytes(path));
  for (int i = 0; i < images; ++i) {
    XmlNode* record = db.DataRoot()->AddChild("record", SettingValue("r" + std::to_string(i)));
    WriteAttribute(*record, "ImageIndex", SettingValue(i));
    record->AddChild("Expression", SettingValue(":" + std::to_string(i)));
  }
  WriteImageStrip(
      gp::bench::DistinctPictureStrip(images, ImageList::ilcColor16 | ImageList::ilcMask),
      *GetOrAddChild(*db.Lists(), "images"));
  db.Save();
  return Bytes(path);
}

std::string EmptyPackage() {
  const QString path = Folder() + "/empty.xgp";
  QFile::remove(path);
  XmlDataFile db(Bytes(path));
  return Bytes(path);
}

struct Window {
  gp::testing::ScriptedPrompts prompts;
  gp::WindowPtr<MainWindow> window;
  Window() {
    window = gp::CreateWindow<MainWindow>(gp::WindowEnvironment{&prompts, Folder() + "/bench.xdb"},
                                          nullptr, Bytes(Folder()));
    window->resize(600, 800);
    window->show();
    QApplication::processEvents();
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

void ImportInWindow(benchmark::State& state) {
  const int images = int(state.range(0));
  const std::string source = SourcePackage(images);
  const std::string empty = EmptyPackage();
  Window& w = TheWindow();
  QAction* import = Part<QAction>(*w.window, parts::kImportAction);
  for (auto _ : state) {
    state.PauseTiming();
    w.window->Document().LoadPackage(empty);
    w.prompts.AnswerOpenFile(QString::fromStdString(source));
    state.ResumeTiming();
    import->trigger();
  }
  if (Part<QListView>(*w.window, parts::kStripView)->model()->rowCount() != images)
    state.SkipWithError("the strip view was not filled");
  if (!w.prompts.Errors().isEmpty()) state.SkipWithError(qPrintable(w.prompts.Errors().front()));
  state.SetComplexityN(images);
}

void MergeCommand(benchmark::State& state) {
  const int images = int(state.range(0));
  const std::string source = SourcePackage(images);
  gp::StringTextOut out, err;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = EmptyPackage();
    state.ResumeTiming();
    if (gp::RunCli({"merge", target, source}, out, err) != 0)
      state.SkipWithError(err.Text().c_str());
  }
  state.SetComplexityN(images);
}

// Each iteration takes the last image out and puts it back: the strip view and the selector
// follow the strip twice.
void StripRefresh(benchmark::State& state) {
  const int images = int(state.range(0));
  Window& w = TheWindow();
  gp::PackageDocument& document = w.window->Document();
  document.LoadPackage(SourcePackage(images));
  for (auto _ : state) {
    gp::TakenImages last = document.TakeStripImages(images - 1, 1);
    document.PutBackStripImages(last);
  }
  if (Part<QListView>(*w.window, parts::kStripView)->model()->rowCount() != images)
    state.SkipWithError("the strip view was not filled");
  state.SetComplexityN(images);
}

}  // namespace

BENCHMARK(ImportInWindow)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeCommand)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(StripRefresh)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return gp::bench::RunWindowBenchmarks(argc, argv, [] { TheWindow().window.reset(); });
}
