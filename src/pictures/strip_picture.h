#pragma once
// A picture file's picture in the form the image strip takes it (editing/strip_images.h), for the
// Add Image commands.

#include "editing/strip_images.h"
#include "pictures/picture.h"

namespace gp {

// The picture as it enters a strip of stripWidth x stripHeight pictures: of an icon the image
// ChooseIconImage picks for that size, of the others their image, of a GIF its transparent
// colour too.
StripPicture ToStripPicture(const Picture& picture, int stripWidth, int stripHeight);

}  // namespace gp
