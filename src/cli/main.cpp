#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/text_out.h"
#include "platform/system/system.h"

#ifdef GP_THEME_PICTURES
#include "cli/theme_pictures.h"
#include "pictures/theme_picture_module.h"

namespace {

#if defined(_WIN32)
constexpr char kModuleFile[] = "grinpack-pictures.dll";
#else
constexpr char kModuleFile[] = "grinpack-pictures.so";
#endif

// Beside the program, where it is installed (../lib/grinpack-tool), and in the build tree of the
// build that made this program.
std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> candidates;
  const std::string program = gp::sys::ExecutablePath();
  const auto slash = program.find_last_of("/\\");
  if (slash != std::string::npos) {
    const std::string folder = program.substr(0, slash + 1);
    candidates.push_back(folder + kModuleFile);
    candidates.push_back(folder + "../lib/grinpack-tool/" + kModuleFile);
  }
  candidates.emplace_back(GP_THEME_PICTURE_MODULE_BUILD_PATH);
  return candidates;
}

// Loaded when a theme command first asks; without the module those commands say they cannot
// work with pictures.
const gp::ThemePictureCodec* ModuleCodec() {
  static const gp::ThemePictureCodec* const codec = []() -> const gp::ThemePictureCodec* {
    for (const std::string& candidate : ModuleCandidates()) {
      if (void* entry = gp::sys::LoadModuleSymbol(candidate, gp::kThemePictureCodecSymbol))
        return reinterpret_cast<gp::ThemePictureCodecEntry>(entry)();
    }
    return nullptr;
  }();
  return codec;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef GP_THEME_PICTURES
  gp::SetThemePictureCodecSource(&ModuleCodec);
#endif
  // Lives until everything is written: the last output still shows in UTF-8.
  const gp::sys::ConsoleOutputScope console;
  gp::StandardTextOut out(gp::sys::StandardStream::kOutput);
  gp::StandardTextOut err(gp::sys::StandardStream::kError);
  const int code = gp::RunCli(gp::sys::ProgramArguments(argc, argv), out, err);
  // Output that could not be written (a full disk, a closed pipe) is a failure of its own.
  out.Flush();
  return out.Failed() && code == 0 ? 1 : code;
}
