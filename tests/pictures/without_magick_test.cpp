// A build without the ImageMagick module (Windows): the formats only it reads are still known by
// their content or extension, stay in the open dialog's list, and a file of one is refused with
// a message that names its kind and says why, rather than taken for a file of no known kind.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture_readers.h"

namespace {

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* extension;
  const char* kind;
};

// The smallest header each format is recognised by; the extension-only formats go by name.
std::string PhotoshopHeader() {
  std::string b(26, '\0');
  b.replace(0, 4, "8BPS");
  b[5] = 1;   // version 1
  b[13] = 3;  // three channels
  b[23] = 8;  // eight bits each
  return b;
}
std::string SgiHeader() {
  std::string b(512, '\0');
  b[0] = '\x01';
  b[1] = '\xDA';
  return b;
}

TEST(WithoutMagick, ItsFormatsAreRefusedWithTheReason) {
  const RefusedCase cases[] = {
      {"photoshop by content", PhotoshopHeader(), "bin", "Adobe Photoshop images"},
      {"sgi by content", SgiHeader(), "", "SGI images"},
      {"dr halo by extension", std::string(64, 'x'), "CUT", "Dr. Halo images"},
      {"alias by extension", std::string(64, 'x'), "rla", "Alias/Wavefront images"},
  };
  const gp::PictureReaders readers = gp::PictureReaders::Standard();
  for (const RefusedCase& c : cases) {
    try {
      readers.Load(c.bytes, c.extension);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const gp::EPictureError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(c.kind) +
                                           " cannot be read here: this build of Grinpack Tool "
                                           "has no ImageMagick")
          << c.name;
    }
  }
}

TEST(WithoutMagick, ItsFormatsStayInTheOpenDialog) {
  const std::string filter =
      gp::PictureReaders::QtFilterText(gp::PictureReaders::Standard().OpenFilter());
  for (const char* pattern : {"*.psd", "*.pcx", "*.sgi", "*.tga", "*.cut"})
    EXPECT_NE(filter.find(pattern), std::string::npos) << pattern;
}

}  // namespace
