/*
 * Turns image lists into a plain text form and back, and finds the first difference between two of
 * them. ParseDump reads the text of a reference reader and DumpOf makes the same structure from a
 * live list, so CompareDumps can set one against the other. DumpText writes the layout that
 * ParseDump accepts. Pixels and transparency are kept row by row from the top, so the index of a
 * pixel is y * Width + x in both vectors.
 */
#include "dump_format.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

ListDump ParseDump(const std::string& text) {
  std::istringstream in(text);
  ListDump dump;
  std::string word;
  // Reads word by word, so line breaks and the amount of space do not matter; the keywords and
  // their order do.
  if (!(in >> word) || word != "count" || !(in >> dump.Count >> word) || word != "cx" ||
      !(in >> dump.Width >> word) || word != "cy" || !(in >> dump.Height))
    throw std::runtime_error("not a dump header");
  for (int i = 0; i < dump.Count; ++i) {
    int index = -1;
    // The index must count up from 0, so a lost or repeated image is noticed here.
    if (!(in >> word >> index) || word != "image" || index != i)
      throw std::runtime_error("image line");
    ListDump::TImage image;
    for (int p = 0; p < dump.Width * dump.Height; ++p) {
      if (!(in >> word) || word.size() != 6) throw std::runtime_error("pixel token");
      image.Rgb.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    if (!(in >> word) || word != "mask") throw std::runtime_error("mask line");
    for (int y = 0; y < dump.Height; ++y) {
      // A mask row is one word without spaces, so its length must equal the width.
      if (!(in >> word) || static_cast<int>(word.size()) != dump.Width)
        throw std::runtime_error("mask row");
      for (char c : word) image.Transparency.push_back(c == '1' ? 1 : 0);
    }
    dump.Images.push_back(std::move(image));
  }
  return dump;
}

ListDump DumpOf(const ImageList& list) {
  ListDump dump;
  dump.Count = list.Count();
  dump.Width = list.Width();
  dump.Height = list.Height();
  for (int i = 0; i < list.Count(); ++i) {
    // Starts from opaque magenta, which stays visible wherever the image is clear, as in the
    // reference dump.
    gp::PixelImage canvas(list.Width(), list.Height(), 0xFFFF00FFu);
    list.GetBitmap(i, canvas);
    ListDump::TImage image;
    for (uint32_t p : canvas.Pixels) image.Rgb.push_back(gp::RgbOf(p));
    image.Transparency = list.GetTransparency(i);
    dump.Images.push_back(std::move(image));
  }
  return dump;
}

std::string DumpText(const ListDump& dump) {
  std::ostringstream out;
  out << "count " << dump.Count << " cx " << dump.Width << " cy " << dump.Height << "\n";
  for (size_t i = 0; i < dump.Images.size(); ++i) {
    out << "image " << i << "\n";
    // Six hex digits and the closing zero need seven bytes; the pixels must have nothing above
    // their low 24 bits to fit.
    char token[8];
    for (int y = 0; y < dump.Height; ++y) {
      for (int x = 0; x < dump.Width; ++x) {
        std::snprintf(token, sizeof token, "%06X",
                      dump.Images[i].Rgb[static_cast<size_t>(y * dump.Width + x)]);
        out << (x ? " " : "") << token;
      }
      out << "\n";
    }
    out << "mask\n";
    for (int y = 0; y < dump.Height; ++y) {
      // The digits stand without spaces, as ParseDump wants them; the cast prints 0 or 1 as a
      // number, where a uint8_t would go out as a raw character.
      for (int x = 0; x < dump.Width; ++x)
        out << static_cast<int>(
            dump.Images[i].Transparency[static_cast<size_t>(y * dump.Width + x)]);
      out << "\n";
    }
  }
  return out.str();
}

std::string CompareDumps(const ListDump& expected, const ListDump& actual, int tolerance) {
  std::ostringstream why;
  // This has to come first: the loops below index `actual` by the sizes of `expected`.
  if (expected.Count != actual.Count || expected.Width != actual.Width ||
      expected.Height != actual.Height) {
    why << "count/size " << expected.Count << " " << expected.Width << "x" << expected.Height
        << " vs " << actual.Count << " " << actual.Width << "x" << actual.Height;
    return why.str();
  }
  for (size_t i = 0; i < expected.Images.size(); ++i) {
    const auto& e = expected.Images[i];
    const auto& a = actual.Images[i];
    for (size_t p = 0; p < e.Rgb.size(); ++p) {
      const int x = static_cast<int>(p) % expected.Width, y = static_cast<int>(p) / expected.Width;
      // Transparency must match exactly; the tolerance is for colour only.
      if (e.Transparency[p] != a.Transparency[p]) {
        why << "image " << i << " (" << x << "," << y << ") transparency " << int(e.Transparency[p])
            << " vs " << int(a.Transparency[p]);
        return why.str();
      }
      // Red, green and blue are compared apart. With tolerance 7, 80 against 87 in one channel
      // passes and 80 against 88 does not.
      for (int shift : {16, 8, 0}) {
        const int ce = static_cast<int>((e.Rgb[p] >> shift) & 255),
                  ca = static_cast<int>((a.Rgb[p] >> shift) & 255);
        if (std::abs(ce - ca) > tolerance) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%06X vs %06X", e.Rgb[p], a.Rgb[p]);
          why << "image " << i << " (" << x << "," << y << ") colour " << buf;
          return why.str();
        }
      }
    }
  }
  return {};
}

std::string ReadFileBytes(const std::string& path) {
  // Binary mode keeps line-end bytes inside a stream from being translated.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
