/*
 * Builds strips of mutually different test pictures and carries a benchmark program from Qt
 * start-up to window closing.
 */
#include "window_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/imagelist/pixel_image.h"

namespace gp::bench {

ImageList DistinctPictureStrip(int count, uint16_t flags) {
  ImageList strip(25, 25, flags);
  for (int i = 0; i < count; ++i) {
    // Picture 300 gets 44 and 1 here; the fixed 90 keeps even picture 0 from being black like its
    // corner.
    PixelImage picture(25, 25, MakeArgb(255, i & 255, (i >> 8) & 255, 90));
    picture.SetPixel(0, 24, 0xFF000000u);
    strip.AddMasked(picture, 0);
  }
  return strip;
}

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& closeWindows) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  closeWindows();
  return 0;
}

}  // namespace gp::bench
