// Files the lenient reader opens but that this program never writes: what it reports about them.
#include "storage/package_damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empty_scratch_dir.h"
#include "storage/package_file.h"
#include "storage/xml_data_base.h"
#include "test_files.h"

namespace {

using gp::test::Lines;

const std::string kPackage = Lines({
    "<dataroot>",
    "  <record ImageIndex=\"0\">",
    "    \"Smile\"",
    "    <Proto />",
    "  </record>",
    "</dataroot>",
    "<lists>",
    "  <images>",
    "    <![CDATA[TWFuTWFu]]>",
    "  </images>",
    "</lists>",
    "<settings>",
    "  <DataBaseName>",
    "    \"Small set\"",
    "  </DataBaseName>",
    "</settings>",
});

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

struct DamageCase {
  const char* what;
  std::string text;
  bool notAPackage;
  std::vector<std::string> details;
};

class PackageDamageCases : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PackageDamageCases, AreReportedWithTheirDetails) {
  const DamageCase& c = GetParam();
  const std::string file = (gp::testing::EmptyScratchDir() / "p.xgp").string();
  gp::test::WriteBytes(file, c.text);
  const TXMLDataBase dataBase(file);
  const gp::PackageDamage damage = gp::FindPackageDamage(dataBase);
  EXPECT_EQ(damage.details, c.details);
  EXPECT_EQ(damage.Any(), !c.details.empty());
  EXPECT_EQ(damage.notAPackage, c.notAPackage);
  if (damage.Any()) {
    EXPECT_STREQ(damage.Question(), c.notAPackage ? "This file does not look like a package"
                                                  : "This package looks damaged");
  }
}

const std::string kNoTopLevel = "No dataroot, lists or settings element at the top level.";

INSTANTIATE_TEST_SUITE_P(
    Files, PackageDamageCases,
    ::testing::Values(
        DamageCase{"a package as this program writes it", kPackage, false, {}},
        DamageCase{"the skeleton", "<dataroot />\n\r<lists />\n\r<settings />", false, {}},
        DamageCase{"a picture renamed",
                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x19", 20),
                   true,
                   {kNoTopLevel,
                    "A NUL byte at offset 8, which a text file does not hold: the rest of the file "
                    "was not read."}},
        DamageCase{"a package cut short in its strip",
                   kPackage.substr(0, kPackage.find("TWFuTWFu") + 6),
                   false,
                   {"No settings element at the top level.",
                    "2 elements are not closed at the end of the file (lists, images): the file "
                    "may be cut short.",
                    "The image strip's data (images) does not decode: the strip may lack "
                    "images."}},
        DamageCase{"only settings",
                   Lines({"<settings>", "</settings>"}),
                   false,
                   {"No dataroot or lists element at the top level."}},
        DamageCase{"everything inside a declaration",
                   "<?xml version=\"1.0\"?>\r\n" + kPackage,
                   true,
                   {kNoTopLevel,
                    "1 element is not closed at the end of the file (?xml): the file may be cut "
                    "short."}},
        DamageCase{"deeply cut",
                   "<dataroot><a><b><c><d>",
                   false,
                   {"No lists or settings element at the top level.",
                    "5 elements are not closed at the end of the file (dataroot, a, b, c, ...): "
                    "the file may be cut short."}},
        DamageCase{"a NUL in a record",
                   Replaced(kPackage, "Smile", std::string("Sm\0le", 5)),
                   false,
                   {"No lists or settings element at the top level.",
                    "A NUL byte at offset 46, which a text file does not hold: the rest of the "
                    "file was not read.",
                    "2 elements are not closed at the end of the file (dataroot, record): the "
                    "file may be cut short."}},
        DamageCase{"Base64 of a strip that lost a character",
                   Replaced(kPackage, "TWFuTWFu", "TWFuTWF"),
                   false,
                   {"The image strip's data (images) does not decode: the strip may lack "
                    "images."}}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

// Reading the package decodes the strip once, for the strip and for this finding alike; a reader
// that leaves the strip unread still hears about it.
TEST(PackageDamageOnRead, TheStripsBase64IsJudgedWhetherTheStripIsReadOrNot) {
  const std::string kStripSentence =
      "The image strip's data (images) does not decode: the strip may lack images.";
  const struct {
    std::string text;
    bool damaged;
  } files[] = {{Replaced(kPackage, "<![CDATA[TWFuTWFu]]>", ""), false},
               {Replaced(kPackage, "TWFuTWFu", "TWFuTWF"), true}};
  const std::string file = (gp::testing::EmptyScratchDir() / "p.xgp").string();
  for (const auto& f : files) {
    for (const bool readStrip : {true, false}) {
      gp::test::WriteBytes(file, f.text);
      gp::PackageReadOptions options;
      options.readStrip = readStrip;
      const gp::PackageContent content = gp::ReadPackageFile(file, options);
      EXPECT_EQ(content.damage.details,
                f.damaged ? std::vector<std::string>{kStripSentence} : std::vector<std::string>{})
          << "damaged " << f.damaged << ", strip read " << readStrip;
      EXPECT_EQ(content.strip.Count(), 0);
    }
  }
}

}  // namespace
