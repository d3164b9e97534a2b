#pragma once
// What the benchmarks that open the main window share.

#include <cstdint>
#include <functional>

#include "platform/imagelist/image_list.h"

namespace gp::bench {

// A strip of `count` 25 x 25 pictures of distinct colours (up to 65,536), each with a black
// bottom-left pixel that the mask takes out. `flags`: the strip's colour depth and mask flags.
ImageList DistinctPictureStrip(int count, uint16_t flags);

// The whole of a window benchmark's main(): the offscreen platform unless one is named, the
// benchmarks the command line asks for, then `closeWindows` while the application still exists.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& closeWindows);

}  // namespace gp::bench
