#pragma once
// The picture codec of the theme commands. This library links no Qt, and decoding pictures
// needs it: the grinpack executable hands in the pictures layer's codec, tests a codec of their
// own. The source is asked only when a theme command runs, so the other commands never make one.
// Without a source the theme commands fail with a message.

#include <string>

namespace gp {

class ThemePictureCodec;

using ThemePictureCodecSource = const ThemePictureCodec* (*)();

// `missingNote` ends the message of a theme command that gets no codec from the source: what
// was looked for and not found, such as " (grinpack-pictures.so not found)".
void SetThemePictureCodecSource(ThemePictureCodecSource source, std::string missingNote = {});
// nullptr when no source was set (or it gave none).
const ThemePictureCodec* CurrentThemePictureCodec();
// The current codec; without one, a std::runtime_error of `message` and the missing note.
const ThemePictureCodec& RequireThemePictureCodec(const char* message);

}  // namespace gp
