/*
 * Holds one process-wide codec source and the note for its absence; each lookup asks the source
 * again, as no codec is kept here.
 */
#include "cli/theme_pictures.h"

#include <stdexcept>

namespace gp {
namespace {

ThemePictureCodecSource codecSource = nullptr;
std::string codecMissingNote;

}  // namespace

void SetThemePictureCodecSource(ThemePictureCodecSource source, std::string missingNote) {
  codecSource = source;
  codecMissingNote = std::move(missingNote);
}

const ThemePictureCodec* CurrentThemePictureCodec() {
  return codecSource ? codecSource() : nullptr;
}

const ThemePictureCodec& RequireThemePictureCodec(const char* message) {
  const ThemePictureCodec* codec = CurrentThemePictureCodec();
  // The note is appended as it is, so it must bring its own leading space.
  if (!codec) throw std::runtime_error(message + codecMissingNote);
  return *codec;
}

}  // namespace gp
