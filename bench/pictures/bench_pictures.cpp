// Opening a package whose every record has a 32 by 32 animated GIF and a static image, in the
// main window: until the record list is filled and the thumbnails are built, then every row
// drawn once by the list's own row drawing. Growth from 500 to 2,000 records should be linear.

#include <benchmark/benchmark.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <vector>

#include "gif_maker.h"
#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/testing/window_part.h"
#include "window_bench.h"

namespace parts = gp::main_window_parts;
using gp::testing::Part;

namespace {

// A 32 x 32 two-frame looping GIF, transparent colour 0, its pattern shifted by `seed`.
std::string Gif32(int seed) {
  std::vector<gp::testing::GifFrameSpec> frames(2);
  for (int frame = 0; frame < 2; ++frame) {
    gp::testing::GifFrameSpec& f = frames[size_t(frame)];
    f.Width = f.Height = 32;
    f.TransparentIndex = 0;
    for (int i = 0; i < 32 * 32; ++i)
      f.Indices.push_back(uint8_t((i / 32 + i % 32 + frame + seed) % 3 + 1));
  }
  return gp::testing::MakeGif(32, 32, {0x00FF00, 0xFF0000, 0x0000FF, uint32_t(seed) & 0xFFFFFF},
                              frames, true);
}

// A fresh folder for this run, gone when it ends: a file left by an earlier run, of whatever
// version and content, is never measured.
const QString& ScratchDir() {
  static QTemporaryDir dir(QDir::tempPath() + "/bench-pictures-XXXXXX");
  static const QString path = dir.isValid() ? dir.path() : QString();
  if (path.isEmpty()) qFatal("no temporary folder for the benchmark");
  return path;
}

QString Package(int records) {
  const QString path = ScratchDir() + QString("/package-%1.xgp").arg(records);
  if (QFile::exists(path)) return path;  // made earlier in this run
  const ImageList strip =
      gp::bench::DistinctPictureStrip(20, ImageList::ilcColorDDB | ImageList::ilcMask);
  std::string stripText;
  Base64().Encode(strip.WriteData(), stripText);
  std::string text = "<dataroot>\r\n";
  for (int i = 0; i < records; ++i) {
    std::string gif;
    Base64().Encode(Gif32(i), gif);
    text += "  <record ImageIndex=\"" + std::to_string(i % 20) + "\">\r\n    \"Record " +
            std::to_string(i) + "\"\r\n    <Expression>\r\n      \":-" + std::to_string(i) +
            "\"\r\n    </Expression>\r\n    <Image>\r\n      <![CDATA[" + gif +
            "]]>\r\n    </Image>\r\n  </record>\r\n";
  }
  text += "</dataroot>\r\n<lists>\r\n  <images>\r\n    <![CDATA[" + stripText +
          "]]>\r\n  </images>\r\n</lists>\r\n<settings />\r\n";
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text.data(), qint64(text.size()));
  return path;
}

struct Bench {
  gp::testing::ScriptedPrompts prompts;
  gp::WindowPtr<MainWindow> window;
  Bench() {
    const QString& dir = ScratchDir();
    window = gp::CreateWindow<MainWindow>(gp::WindowEnvironment{&prompts, dir + "/bench.xdb"},
                                          nullptr, QFile::encodeName(dir).toStdString());
    window->resize(600, 800);
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void OpenPackage(benchmark::State& state) {
  const int records = int(state.range(0));
  const std::string path = QFile::encodeName(Package(records)).toStdString();
  Bench& b = TheBench();
  for (auto _ : state) {
    b.window->Document().LoadPackage(path);
    benchmark::DoNotOptimize(b.window->Document().Thumbnails().data());
  }
  if (int(b.window->Document().Thumbnails().size()) != records ||
      b.window->Document().AnimWidth() != 32)
    state.SkipWithError("thumbnails were not built");
  state.counters["records"] = records;
  state.SetComplexityN(records);
}

void DrawEveryRow(benchmark::State& state) {
  const int records = int(state.range(0));
  Bench& b = TheBench();
  b.window->Document().LoadPackage(QFile::encodeName(Package(records)).toStdString());
  QListView* list = Part<QListView>(*b.window, parts::kRecordList);
  QAbstractItemDelegate* delegate = list->itemDelegate();
  const int height = b.window->RowHeight();
  QImage canvas(300, height, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&canvas);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      QStyleOptionViewItem option;
      option.initFrom(list->viewport());
      option.rect = QRect(0, 0, 300, height);
      option.font = list->font();
      delegate->paint(&painter, option, list->model()->index(row, 0));
    }
  }
  state.counters["records"] = records;
  state.SetComplexityN(records);
}

}  // namespace

BENCHMARK(OpenPackage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(DrawEveryRow)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
  return gp::bench::RunWindowBenchmarks(argc, argv, [] { TheBench().window.reset(); });
}
