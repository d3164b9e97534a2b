#include <gtest/gtest.h>

#include "storage/xml_tree.h"
#include "test_files.h"

namespace {

using gp::test::Lines;

TEST(XmlTreeWrite, EmptyElementsEndInSlashAlsoWithAttributes) {
  TvelXMLNode settings("settings");
  EXPECT_EQ(settings.NodeText(0), "<settings />\r\n");

  TvelXMLNode record("record");
  record.AddAttribute("ImageIndex", 2);
  record.AddAttribute("b", "x y");
  EXPECT_EQ(record.NodeText(1), "  <record ImageIndex=\"2\" b=\"x y\" />\r\n");
}

TEST(XmlTreeWrite, ValueOnlyGivesThreeLinesAndCDataIsWrittenRaw) {
  TvelXMLNode name("DataBaseName", nullptr, "unnamed");
  EXPECT_EQ(name.NodeText(1), Lines({"  <DataBaseName>", "    \"unnamed\"", "  </DataBaseName>"}));

  TvelXMLNode images("images", nullptr, "TWFu");
  images.SetCData(true);
  EXPECT_EQ(images.NodeText(1), Lines({"  <images>", "    <![CDATA[TWFu]]>", "  </images>"}));
}

TEST(XmlTreeWrite, ValueLineStandsBeforeTheChildrenAtTheirIndent) {
  TvelXMLNode record("record", nullptr, "Smile");
  record.AddChild("Expression", ":-)");
  record.AddChild("Proto");
  EXPECT_EQ(record.NodeText(0), Lines({"<record>", "  \"Smile\"", "  <Expression>", "    \":-)\"",
                                       "  </Expression>", "  <Proto />", "</record>"}));
}

struct QuotedCase {
  std::string value;
  std::string line;
};

class XmlTreeWriteValue : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(XmlTreeWriteValue, EscapesThenQuotes) {
  TvelXMLNode node("v", nullptr, GetParam().value);
  EXPECT_EQ(node.NodeText(0), "<v>\r\n  " + GetParam().line + "\r\n</v>\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Values, XmlTreeWriteValue,
    ::testing::Values(QuotedCase{"a<b", "\"a&lt;b\""}, QuotedCase{"a>b", "\"a&gt;b\""},
                      QuotedCase{"&lt;", "\"&LT;\""}, QuotedCase{"&gt;&", "\"&GT;&\""},
                      QuotedCase{"&amp;", "\"&amp;\""}, QuotedCase{"<&lt;>", "\"&lt;&LT;&gt;\""},
                      QuotedCase{"say \"hi\"", "\"say \"\"hi\"\"\""}, QuotedCase{"\"", "\"\"\"\""},
                      QuotedCase{" x ", "\" x \""}, QuotedCase{"a\r\nb", "\"a\r\nb\""},
                      QuotedCase{"\\bl ", "\"\\bl \""}));

TEST(XmlTreeWrite, AttributesAreNeitherEscapedNorChecked) {
  TvelXMLNode node("a");
  node.AddAttribute("q", "<\"&lt;");
  EXPECT_EQ(node.NodeText(0), "<a q=\"<\"&lt;\" />\r\n");
  EXPECT_EQ(node.Attributes()[0]->AttributeText(), " q=\"<\"&lt;\"");
}

TEST(XmlTreeWrite, TreeTextIsTheTopLevelElementsOnly) {
  TvelXMLTree tree("XMLDataBase", nullptr, "root value");
  tree.AddAttribute("x", 1);
  EXPECT_EQ(tree.GetText(), "");
  tree.AddChild("dataroot");
  tree.AddChild("lists");
  EXPECT_EQ(tree.GetText(), Lines({"<dataroot />", "<lists />"}));
}

}  // namespace
