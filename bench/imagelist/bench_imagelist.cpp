// Writing and reading the stream of a large strip: 1,000 images of 32 by 32.

#include <benchmark/benchmark.h>

#include "platform/imagelist/image_list.h"

namespace {

// Every pixel is set anew for each image, so one picture object serves them all. A pixel is
// transparent where x + 2y + i is a multiple of 5, as at x = 1, y = 2 in image 0, which gives the
// mask a scattered pattern.
ImageList Strip(uint16_t flags) {
  ImageList list(32, 32, flags);
  gp::PixelImage picture(32, 32);
  for (int i = 0; i < 1000; ++i) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        picture.SetPixel(x, y,
                         gp::MakeArgb((x + 2 * y + i) % 5 ? 255 : 0, x * 37 + i * 71,
                                      y * 53 + i * 29, ((x ^ y) * 17) + i * 13));
    list.AddWithAlpha(picture);
  }
  return list;
}

// The strip is built before the loop, so only writing the stream and freeing the string are timed.
void BM_WriteStrip(benchmark::State& state) {
  const ImageList list = Strip(static_cast<uint16_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string s = list.WriteData();
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  state.counters["stream_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ReadStrip(benchmark::State& state) {
  const std::string s = Strip(static_cast<uint16_t>(state.range(0))).WriteData();
  // One list serves all iterations: from the second on, the stream is read into a list that is
  // already filled.
  ImageList list;
  for (auto _ : state) {
    list.ReadData(s);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

// Times all of Strip(), so the figure includes about a million SetPixel calls besides the 1,000
// additions.
void BM_AddStrip(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Strip(static_cast<uint16_t>(state.range(0))).Count());
}

// 0x21: 32 bits with mask (the 32-bit strip), 0x11: 16 bits with mask (the default strip),
// 0x09: 8 bits with mask (palette lookups).
BENCHMARK(BM_WriteStrip)->Arg(0x21)->Arg(0x11)->Arg(0x09)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStrip)->Arg(0x21)->Arg(0x11)->Arg(0x09)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddStrip)->Arg(0x21)->Arg(0x11)->Unit(benchmark::kMillisecond);

}  // namespace
