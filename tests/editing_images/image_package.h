/*
 * Turns a list of record specs into package text and writes it to the scratch folder, returning
 * the path for the tests to load.
 */
#pragma once
// Packages for the image tests: records with given ImageIndex attributes and animated images.

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "storage/base64.h"

namespace gp::testing {

// An unset ImageIndex leaves the attribute out altogether, which is a different input from a
// stored -1.
struct RecordSpec {
  std::string Name;
  std::optional<int> ImageIndex;
  std::string Gif;  // stored bytes; empty: none
};

inline std::string ImagePackageText(const std::vector<RecordSpec>& records) {
  std::string text = "<dataroot>\r\n";
  for (const RecordSpec& r : records) {
    text += r.ImageIndex ? "  <record ImageIndex=\"" + std::to_string(*r.ImageIndex) + "\">\r\n"
                         : std::string("  <record>\r\n");
    text += "    \"" + r.Name + "\"\r\n";
    if (!r.Gif.empty()) {
      std::string base64;
      // Base64 text contains no square brackets, so it cannot close the CDATA section early.
      Base64().Encode(r.Gif, base64);
      text += "    <Image>\r\n      <![CDATA[" + base64 + "]]>\r\n    </Image>\r\n";
    }
    text += "  </record>\r\n";
  }
  text += "</dataroot>\r\n<lists>\r\n  <images />\r\n</lists>\r\n<settings />\r\n";
  return text;
}

inline std::string WriteImagePackage(const std::string& name,
                                     const std::vector<RecordSpec>& records) {
  const std::string path = std::string(GP_TEST_TMP) + "/" + name;
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // path is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << ImagePackageText(records);
  return path;
}

}  // namespace gp::testing
