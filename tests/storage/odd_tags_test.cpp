// Tags nobody writes on purpose, put into a package: whatever the reader makes of them, one save
// and a second reading give the same tree. The writer used to put names into tags as they stand,
// so a tag such as "< /x/>" (an element named "/x/") came back as a closing tag that closed
// dataroot early, and the next reading found no records at all.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "empty_scratch_dir.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

using gp::test::ExactDump;
using gp::test::Lines;

struct OddTag {
  const char* what;
  std::string tag;
};

const OddTag kOddTags[] = {
    {"slash first and last", "< /x/>"},
    {"slash first", "< /x>"},
    {"two slashes", "< //>"},
    {"blank slash", "< />"},
    {"lone slash opening", "< / >"},
    {"blanks only", "< >"},
    {"slash then blank", "<x/ >"},
    {"slash without blank", "<x/>"},
    {"CDATA opener as a name", "< ![CDATA[x>"},
    {"lower case CDATA opener as a name", "< ![cdata[y]] />"},
    {"equals and quotes in the name", "<a=\"b\">"},
    {"quote before the slash", "<q\"/>"},
    {"control character ending the name", "<c\x01 x>"},
    {"control characters around a blank", "<f\x02 \x03/>"},
    {"XML declaration", "<?xml version=\"1.0\"?>"},
    {"less-than first in the name", "<<a>"},
    {"CDATA opener inside the name", "<b<![CDATA[c>"},
    {"CDATA value holding its own end", "<v><![CDATA[]]\r\n>]]></v>"},
};

// A small package; "@" marks the five places an odd tag goes.
const std::string kPackage = Lines({
    "@",
    "<dataroot>",
    "  @",
    "  <record ImageIndex=\"0\">",
    "    \"Smile\"",
    "    @",
    "    <Expression>",
    "      \":-?\\)\"",
    "    </Expression>",
    "    <Proto />",
    "  </record>",
    "  <record>",
    "    \"Heart\"",
    "  </record>",
    "</dataroot>",
    "<lists>",
    "  @",
    "  <images />",
    "</lists>",
    "<settings>",
    "  <DataBaseName>",
    "    \"Small set\"",
    "  </DataBaseName>",
    "  @",
    "</settings>",
});
const char* const kPlaces[] = {"top", "dataroot", "record", "lists", "settings"};

std::string PackageWith(const std::string& tag, int place) {
  std::string text = kPackage;
  int seen = 0;
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, seen++ == place ? tag : "");
  }
  return text;
}

class OddTagsInAPackage : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OddTagsInAPackage, ReadBackAsTheSameTreeAfterASave) {
  const OddTag& odd = kOddTags[std::get<0>(GetParam())];
  const std::string file = (gp::testing::EmptyScratchDir() / "odd.xgp").string();
  gp::test::WriteBytes(file, PackageWith(odd.tag, std::get<1>(GetParam())));

  std::string read;
  std::size_t records = 0;
  {
    XmlDataFile package(file);
    read = ExactDump(package.Tree());
    records = package.DataRoot()->ChildCount();
    package.Save({}, true);
  }
  const XmlDataFile again(file);
  EXPECT_EQ(ExactDump(again.Tree()), read) << gp::test::ReadBytes(file);
  EXPECT_EQ(again.DataRoot()->ChildCount(), records);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, OddTagsInAPackage,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kOddTags))),
                       ::testing::Range(0, static_cast<int>(std::size(kPlaces)))),
    [](const auto& info) {
      return gp::test::CaseName(std::string(kOddTags[std::get<0>(info.param)].what) + " in " +
                                kPlaces[std::get<1>(info.param)]);
    });

// The spellings the writer chooses for such names. Names that read back from a plain tag are
// written as they stand, so the bytes of every ordinary file stay as they were.
struct SpellingCase {
  const char* what;
  std::string name;
  bool withValue;
  std::string text;
};

class OddNameSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(OddNameSpelling, IsWrittenSoThatItReadsBackAsItself) {
  const SpellingCase& c = GetParam();
  XmlTree tree;
  tree.AddChild(c.name, c.withValue ? "v" : "");
  EXPECT_EQ(tree.GetText(), c.text);
  XmlTree read;
  read.SetText(tree.GetText());
  ASSERT_EQ(read.ChildCount(), 1u);
  EXPECT_EQ(read.Child(0)->Name(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OddNameSpelling,
    ::testing::Values(SpellingCase{"slash first, empty", "/x/", false, "< /x/ />\r\n"},
                      SpellingCase{"slash first, with a value", "/x/", true,
                                   Lines({"< /x/ >", "  \"v\"", "<//x/>"})},
                      SpellingCase{"slash last, with a value", "x/", true,
                                   Lines({"<x/ >", "  \"v\"", "</x/>"})},
                      SpellingCase{"CDATA opener", "![CDATA[", false, "< ![CDATA[ />\r\n"},
                      SpellingCase{"no name", "", false, Lines({"< >", "</>"})},
                      SpellingCase{"control character last, with a value", "c\x01", true,
                                   Lines({"<c\x01 / >", "  \"v\"", "</c\x01>"})},
                      SpellingCase{"an ordinary name", "record", true,
                                   Lines({"<record>", "  \"v\"", "</record>"})}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(OddValueSpelling, CDataHoldingItsOwnEndIsSplitByALineBreakThatReadingDrops) {
  XmlTree tree;
  XmlNode* node = tree.AddChild("v", "a]]>b]]]>");
  node->SetCData(true);
  EXPECT_EQ(tree.GetText(), Lines({"<v>", "  <![CDATA[a]]", ">b]]]", ">]]>", "</v>"}));
  XmlTree read;
  read.SetText(tree.GetText());
  EXPECT_EQ(read.Child(0)->Value(), "a]]>b]]]>");
  EXPECT_TRUE(read.Child(0)->CData());
}

}  // namespace
