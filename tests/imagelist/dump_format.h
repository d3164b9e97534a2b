#pragma once
// The text dump that the reference image-list reader prints: per image, the image drawn over
// magenta as RRGGBB tokens and a row of 0/1 per line for where the background shows.

#include <string>
#include <vector>

#include "platform/imagelist/image_list.h"

struct ListDump {
  int Count = 0, Width = 0, Height = 0;
  struct TImage {
    std::vector<uint32_t> Rgb;          // drawn over FF00FF, rows from the top
    std::vector<uint8_t> Transparency;  // 1 where the background shows
  };
  std::vector<TImage> Images;
};

// Throws std::runtime_error on text that is not a dump.
ListDump ParseDump(const std::string& text);
// What the reference reader would print for `list`.
ListDump DumpOf(const ImageList& list);
std::string DumpText(const ListDump& dump);
// Empty when equal; else the first difference. `tolerance`: per channel.
std::string CompareDumps(const ListDump& expected, const ListDump& actual, int tolerance);

std::string ReadFileBytes(const std::string& path);
