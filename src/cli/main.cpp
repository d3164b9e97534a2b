#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/system/system.h"

#ifdef GP_THEME_PICTURES
#include "cli/theme_pictures.h"
#include "pictures/theme_picture_codec_qt.h"

namespace {

// Made when a theme command first asks: the readers are not free to set up.
const gp::ThemePictureCodec* QtCodec() {
  static const gp::QtThemePictureCodec codec;
  return &codec;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef GP_THEME_PICTURES
  gp::SetThemePictureCodecSource(&QtCodec);
#endif
  gp::sys::PrepareConsoleOutput();
  const int code = gp::RunCli(gp::sys::ProgramArguments(argc, argv), std::cout, std::cerr);
  std::cout.flush();
  return std::cout.fail() && code == 0 ? 1 : code;
}
