#include "cli/cli.h"
#include "cli/text_out.h"
#include "platform/system/system.h"

#ifdef GP_THEME_PICTURES
#include "cli/picture_module.h"
#endif

int main(int argc, char** argv) {
#ifdef GP_THEME_PICTURES
  gp::UseThemePictureModule(gp::ThemePictureModuleCandidates(GP_THEME_PICTURE_MODULE_BUILD_PATH));
#endif
  // Lives until everything is written: the last output still shows in UTF-8.
  const gp::sys::ConsoleOutputScope console;
  gp::StandardTextOut out(gp::sys::StandardStream::kOutput);
  gp::StandardTextOut err(gp::sys::StandardStream::kError);
  gp::StandardTextIn in;
  const int code = gp::RunCli(gp::sys::ProgramArguments(argc, argv), out, err, &in);
  // Output that could not be written (a full disk, a closed pipe) is a failure of its own.
  out.Flush();
  return out.Failed() && code == 0 ? 1 : code;
}
