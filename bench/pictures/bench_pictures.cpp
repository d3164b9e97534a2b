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

#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "ui/main_window.h"
#include "widgets/testing/scripted_prompts.h"

namespace {

// A 32 x 32 two-frame GIF whose pixels are all literal LZW codes.
std::string Gif32(int seed) {
  std::string out = "GIF89a";
  auto word = [&](int v) {
    out += char(v & 255);
    out += char((v >> 8) & 255);
  };
  word(32);
  word(32);
  out += char(0x81);  // global table of 4 colours
  out += '\0';
  out += '\0';
  const int palette[4] = {0x00FF00, 0xFF0000, 0x0000FF, seed & 0xFFFFFF};
  for (int c : palette) {
    out += char(c >> 16);
    out += char(c >> 8);
    out += char(c);
  }
  out += "\x21\xFF\x0BNETSCAPE2.0";
  out += std::string("\x03\x01\x00\x00\x00", 5);
  for (int frame = 0; frame < 2; ++frame) {
    out += "\x21\xF9\x04\x01\x0A";
    out += '\0';
    out += '\0';
    out += '\0';
    out += ',';
    word(0);
    word(0);
    word(32);
    word(32);
    out += '\0';
    out += char(2);
    std::string data;
    unsigned acc = 0;
    int n = 0;
    auto put = [&](int code) {
      acc |= unsigned(code) << n;
      n += 3;
      while (n >= 8) {
        data += char(acc & 255);
        acc >>= 8;
        n -= 8;
      }
    };
    for (int i = 0; i < 32 * 32; ++i) {
      if (i % 2 == 0) put(4);
      put(((i / 32 + i % 32 + frame + seed) % 3) + 1);
    }
    put(5);
    if (n) data += char(acc & 255);
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t len = std::min<size_t>(255, data.size() - i);
      out += char(len);
      out += data.substr(i, len);
    }
    out += '\0';
  }
  out += ';';
  return out;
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
  TImageList strip(25, 25, TImageList::ilcColorDDB | TImageList::ilcMask);
  for (int i = 0; i < 20; ++i) {
    gp::TPixelImage picture(25, 25, gp::MakeArgb(255, i * 12, 100, 200));
    picture.SetPixel(0, 24, 0xFF000000u);
    strip.AddMasked(picture, 0);
  }
  std::string stripText;
  TBase64().Encode(strip.WriteData(), stripText);
  std::string text = "<dataroot>\r\n";
  for (int i = 0; i < records; ++i) {
    std::string gif;
    TBase64().Encode(Gif32(i), gif);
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
  gp::FormPtr<TfrmMain> form;
  Bench() {
    const QString& dir = ScratchDir();
    form = gp::CreateForm<TfrmMain>(gp::FormEnvironment{&prompts, dir + "/bench.xdb"}, nullptr,
                                    QFile::encodeName(dir).toStdString());
    form->resize(600, 800);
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
    b.form->Document().LoadPackage(path);
    benchmark::DoNotOptimize(b.form->Document().Thumbnails().data());
  }
  if (int(b.form->Document().Thumbnails().size()) != records ||
      b.form->Document().AnimWidth() != 32)
    state.SkipWithError("thumbnails were not built");
  state.counters["records"] = records;
  state.SetComplexityN(records);
}

void DrawEveryRow(benchmark::State& state) {
  const int records = int(state.range(0));
  Bench& b = TheBench();
  b.form->Document().LoadPackage(QFile::encodeName(Package(records)).toStdString());
  QListView* list = b.form->ListView;
  QAbstractItemDelegate* delegate = list->itemDelegate();
  const int height = b.form->RowHeight();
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
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheBench().form.reset();
  return 0;
}
