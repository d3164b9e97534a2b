#pragma once
// The picture codec of the theme commands. This library links no Qt, and decoding pictures
// needs it: the grinpack executable hands in the pictures layer's codec, tests a codec of their
// own. The source is asked only when a theme command runs, so the other commands never make one.
// Without a source the theme commands fail with a message.

namespace gp {

class ThemePictureCodec;

using ThemePictureCodecSource = const ThemePictureCodec* (*)();

void SetThemePictureCodecSource(ThemePictureCodecSource source);
// nullptr when no source was set (or it gave none).
const ThemePictureCodec* CurrentThemePictureCodec();

}  // namespace gp
