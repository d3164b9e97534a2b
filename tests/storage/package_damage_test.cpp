// Files the lenient reader opens but that this program never writes: what it reports about them.
#include "storage/package_damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empty_scratch_dir.h"
#include "storage/package_file.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace {

using gp::test::Lines;

// Writes small files byte by byte, reads them back and compares the reported damage with the exact
// sentences expected. One table goes through XmlDataFile and FindPackageDamage directly, while the
// strip test and the leading-bytes table go through ReadPackageFile, which hands the same findings
// out in its content. Most damaged texts are derived from this intact package, so a change to its
// layout shifts the offsets and open elements that the expectations spell out.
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

// Changes the first occurrence only. The searched text must occur, since replace throws
// std::out_of_range when find returned npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

struct DamageCase {
  const char* what;
  std::string text;
  // Kept apart from the details because a file can be damaged and still count as a package. It
  // selects which question is expected.
  bool notAPackage;
  // Compared as a whole vector, so the order of the sentences counts as well as their wording.
  // Empty means that no damage may be reported.
  std::vector<std::string> details;
};

class PackageDamageCases : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PackageDamageCases, AreReportedWithTheirDetails) {
  const DamageCase& c = GetParam();
  const std::string file = (gp::testing::EmptyScratchDir() / "p.xgp").string();
  gp::test::WriteBytes(file, c.text);
  // Opening must succeed for each case in the table, as the damage is only looked for afterwards,
  // in the file object that was read.
  const XmlDataFile dataBase(file);
  const gp::PackageDamage damage = gp::FindPackageDamage(dataBase);
  EXPECT_EQ(damage.details, c.details);
  EXPECT_EQ(damage.Any(), !c.details.empty());
  EXPECT_EQ(damage.notAPackage, c.notAPackage);
  // The question is checked only where damage was found, so its wording for an undamaged file is
  // left open here.
  if (damage.Any()) {
    EXPECT_STREQ(damage.Question(), c.notAPackage ? "This file does not look like a package"
                                                  : "This package looks damaged");
  }
}

const std::string kNoTopLevel = "No dataroot, lists or settings element at the top level.";

// The expected numbers follow from the texts. In the record case, two lines of 12 and 27 bytes
// including CR LF, four blanks, a quote and "Sm" come before the NUL, which gives offset 46. The
// cut strip keeps 6 of 8 Base64 characters and the shortened one 7, neither a multiple of four.
// The declaration ends in "?" rather than a slash, so it opens an element that swallows the three
// parts. Explicit lengths keep the bytes after a NUL in the string.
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
                   {"2 elements are not closed at the end of the file (lists, images): the file "
                    "may be cut short.",
                    "The image strip's data (images) does not decode: the strip may lack "
                    "images."}},
        // Reading tolerates missing parts: one or two of the three are no damage.
        DamageCase{"only settings", Lines({"<settings>", "</settings>"}), false, {}},
        DamageCase{"no settings", Lines({"<dataroot>", "</dataroot>", "<lists />"}), false, {}},
        DamageCase{"everything inside a declaration",
                   "<?xml version=\"1.0\"?>\r\n" + kPackage,
                   true,
                   {kNoTopLevel,
                    "1 element is not closed at the end of the file (?xml): the file may be cut "
                    "short."}},
        DamageCase{"deeply cut",
                   "<dataroot><a><b><c><d>",
                   false,
                   {"5 elements are not closed at the end of the file (dataroot, a, b, c, ...): "
                    "the file may be cut short."}},
        DamageCase{"a NUL in a record",
                   Replaced(kPackage, "Smile", std::string("Sm\0le", 5)),
                   false,
                   {"A NUL byte at offset 46, which a text file does not hold: the rest of the "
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
    // The first file keeps its images element but has no data in it, which is no damage. The
    // second has 7 Base64 characters, which cannot form whole groups of four.
    std::string text;
    bool damaged;
  } files[] = {{Replaced(kPackage, "<![CDATA[TWFuTWFu]]>", ""), false},
               {Replaced(kPackage, "TWFuTWFu", "TWFuTWF"), true}};
  const std::string file = (gp::testing::EmptyScratchDir() / "p.xgp").string();
  for (const auto& f : files) {
    // Both settings must give the same details, so skipping the strip may not hide the finding,
    // and reading it may not report it twice.
    for (const bool readStrip : {true, false}) {
      gp::test::WriteBytes(file, f.text);
      gp::PackageReadOptions options;
      options.readStrip = readStrip;
      const gp::PackageContent content = gp::ReadPackageFile(file, options);
      EXPECT_EQ(content.damage.details,
                f.damaged ? std::vector<std::string>{kStripSentence} : std::vector<std::string>{})
          << "damaged " << f.damaged << ", strip read " << readStrip;
      // The count is zero in all four runs: there is no data, the data does not decode, or the
      // strip was not asked for.
      EXPECT_EQ(content.strip.Count(), 0);
    }
  }
}

// What a file begins with before any package text. A file with no token at all fails with the
// reader's error for an empty text; one that a NUL cut short before its first token is damaged,
// not empty, and is named like any other damaged file.
struct LeadingBytesCase {
  const char* what;
  std::string bytes;
  // When this is set, the details are not compared, because no content comes back from a failed
  // read.
  const char* error;  // the read fails with this message; nullptr: it reads
  std::vector<std::string> details;
};

class LeadingBytes : public ::testing::TestWithParam<LeadingBytesCase> {};

// A case ends either in returned content or in a StorageError, and each branch first asserts that
// this ending was the expected one. An unexpected error therefore shows its message instead of
// passing unnoticed.
TEST_P(LeadingBytes, FailWithTheEmptyTextErrorOrAreNamedAsDamaged) {
  const LeadingBytesCase& c = GetParam();
  const std::string file = (gp::testing::EmptyScratchDir() / "p.xgp").string();
  gp::test::WriteBytes(file, c.bytes);
  try {
    const gp::PackageContent package = gp::ReadPackageFile(file);
    ASSERT_EQ(c.error, nullptr) << "read without an error";
    EXPECT_EQ(package.damage.details, c.details);
    // In this table each damaged case also lacks the three top-level elements, so having details
    // and not being a package coincide. That does not hold for the table above.
    EXPECT_EQ(package.damage.notAPackage, !c.details.empty());
    EXPECT_TRUE(package.records.empty());
  } catch (const gp::StorageError& e) {
    ASSERT_NE(c.error, nullptr) << e.what();
    EXPECT_STREQ(e.what(), c.error);
  }
  // Runs after both endings, so a failed read must leave the file's bytes alone too.
  EXPECT_EQ(gp::test::ReadBytes(file), c.bytes) << "reading never writes";
}

// The offset counts from zero, so it equals the number of bytes before the NUL.
std::string NulAt(std::size_t offset) {
  return "A NUL byte at offset " + std::to_string(offset) +
         ", which a text file does not hold: the rest of the file was not read.";
}

// "<dataroot />" as UTF-16, little-endian with its byte-order mark.
std::string Utf16Package() {
  std::string text = "\xFF\xFE";
  // The braces make a string of two characters, c and a NUL. With parentheses c would be taken as
  // a repeat count. The 12 characters become 24 bytes after the 2 of the mark, and the first NUL
  // follows "<" at offset 3.
  for (const char c : std::string("<dataroot />")) text += std::string{c, '\0'};
  return text;
}

constexpr char kEmptyText[] = "List index out of bounds (0)";

// What decides between error and damage is whether a token or a NUL was met. The letter "x" is a
// text token, so it reads and only lacks the top-level elements. A lone "<" has no closing bracket
// and nothing after it, so it leaves no token and fails like an empty file. In big-endian UTF-16
// the zero byte comes before the "<", hence offset 2 instead of 3.
INSTANTIATE_TEST_SUITE_P(
    Files, LeadingBytes,
    ::testing::Values(
        LeadingBytesCase{
            "NUL first", std::string("\0", 1) + kPackage, nullptr, {kNoTopLevel, NulAt(0)}},
        LeadingBytesCase{"NUL only", std::string("\0", 1), nullptr, {kNoTopLevel, NulAt(0)}},
        LeadingBytesCase{"zeroed", std::string(4096, '\0'), nullptr, {kNoTopLevel, NulAt(0)}},
        LeadingBytesCase{
            "blanks then NUL", std::string(" \r\n\0<a />", 8), nullptr, {kNoTopLevel, NulAt(3)}},
        LeadingBytesCase{"UTF-16 with its mark", Utf16Package(), nullptr, {kNoTopLevel, NulAt(3)}},
        LeadingBytesCase{
            "UTF-16 big-endian", std::string("\xFE\xFF\0<", 4), nullptr, {kNoTopLevel, NulAt(2)}},
        // The UTF-8 mark is text outside every element, which the reader sets aside.
        LeadingBytesCase{
            "UTF-8 mark", "\xEF\xBB\xBF<dataroot />\r\n<lists />\r\n<settings />\r\n", nullptr, {}},
        LeadingBytesCase{"a single letter", "x", nullptr, {kNoTopLevel}},
        LeadingBytesCase{"empty", "", kEmptyText, {}},
        LeadingBytesCase{"a single blank", " ", kEmptyText, {}},
        LeadingBytesCase{"a single line break", "\n", kEmptyText, {}},
        LeadingBytesCase{"a single less-than sign", "<", kEmptyText, {}}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

}  // namespace
