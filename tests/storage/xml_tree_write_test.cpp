/*
 * Fixes the exact text that NodeText and GetText produce, down to indents and line ends. Small
 * nodes are built by hand and compared with literal lines. Long values are compared with a slow
 * reference that applies the escaping rules one at a time, so a faster scan in the writer must
 * give the same result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/xml_tree.h"
#include "test_files.h"

namespace {

using gp::test::Lines;

TEST(XmlTreeWrite, EmptyElementsEndInSlashAlsoWithAttributes) {
  XmlNode settings("settings");
  EXPECT_EQ(settings.NodeText(0), "<settings />\r\n");

  XmlNode record("record");
  record.AddAttribute("ImageIndex", 2);
  record.AddAttribute("b", "x y");
  // The argument is the nesting level, at two blanks each. Attributes follow in the order they
  // were added.
  EXPECT_EQ(record.NodeText(1), "  <record ImageIndex=\"2\" b=\"x y\" />\r\n");
}

TEST(XmlTreeWrite, ValueOnlyGivesThreeLinesAndCDataIsWrittenRaw) {
  XmlNode name("DataBaseName", nullptr, "unnamed");
  // The value stands one level deeper than its tags: level 1 indents the tags by two blanks and
  // the text by four.
  EXPECT_EQ(name.NodeText(1), Lines({"  <DataBaseName>", "    \"unnamed\"", "  </DataBaseName>"}));

  XmlNode images("images", nullptr, "TWFu");
  images.SetCData(true);
  EXPECT_EQ(images.NodeText(1), Lines({"  <images>", "    <![CDATA[TWFu]]>", "  </images>"}));
}

TEST(XmlTreeWrite, ValueLineStandsBeforeTheChildrenAtTheirIndent) {
  XmlNode record("record", nullptr, "Smile");
  record.AddChild("Expression", ":-)");
  record.AddChild("Proto");
  EXPECT_EQ(record.NodeText(0), Lines({"<record>", "  \"Smile\"", "  <Expression>", "    \":-)\"",
                                       "  </Expression>", "  <Proto />", "</record>"}));
}

// line is the expected middle line without its indent, outer quotes included.
struct QuotedCase {
  std::string value;
  std::string line;
};

class XmlTreeWriteValue : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(XmlTreeWriteValue, EscapesThenQuotes) {
  XmlNode node("v", nullptr, GetParam().value);
  EXPECT_EQ(node.NodeText(0), "<v>\r\n  " + GetParam().line + "\r\n</v>\r\n");
}

// A single quote mark is doubled and then enclosed, which makes four. In <&lt;> the &lt; already
// present becomes &LT;, while the bare brackets become &lt; and &gt;, so the reader can tell them
// apart. A line break inside a value is written as it is, with no indent after it.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlTreeWriteValue,
    ::testing::Values(QuotedCase{"a<b", "\"a&lt;b\""}, QuotedCase{"a>b", "\"a&gt;b\""},
                      QuotedCase{"&lt;", "\"&LT;\""}, QuotedCase{"&gt;&", "\"&GT;&\""},
                      QuotedCase{"&amp;", "\"&amp;\""}, QuotedCase{"<&lt;>", "\"&lt;&LT;&gt;\""},
                      QuotedCase{"say \"hi\"", "\"say \"\"hi\"\"\""}, QuotedCase{"\"", "\"\"\"\""},
                      QuotedCase{" x ", "\" x \""}, QuotedCase{"a\r\nb", "\"a\r\nb\""},
                      QuotedCase{"\\bl ", "\"\\bl \""}));

// The escaping rules one after the other, each over the whole value, as they are defined.
std::string EscapedStepByStep(std::string v) {
  auto replaceAll = [&v](std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text. Otherwise doubling a quote mark would find its
    // own output again and never end.
    for (std::size_t at = v.find(from); at != std::string::npos; at = v.find(from, at + to.size()))
      v.replace(at, from.size(), to);
  };
  // The existing &lt; and &gt; must be renamed before the brackets are escaped. In the other order
  // < would become &lt; and then &LT;, which does not read back as <.
  replaceAll("&lt;", "&LT;");
  replaceAll("&gt;", "&GT;");
  replaceAll("<", "&lt;");
  replaceAll(">", "&gt;");
  replaceAll("\"", "\"\"");
  return "\"" + v + "\"";
}

// Long values are scanned many bytes at a time: every special text at every place around those
// steps, alone and next to another, escapes as the rules applied one by one escape it.
TEST(XmlTreeWrite, LongValuesEscapeWhereverTheSpecialTextsStand) {
  const std::vector<std::string> specials = {"<", ">", "\"", "&", "&lt;", "&gt;", "&lt", "<\"&gt;"};
  // The lengths lie just below, at and just above 16 and 32, with 47 just below 48.
  for (const std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 47u}) {
    for (const std::string& special : specials) {
      for (std::size_t at = 0; at + special.size() <= length; ++at) {
        std::string value(length, 'x');
        value.replace(at, special.size(), special);
        // Where room allows, a second special character goes in last place with at least two x
        // between, to show that scanning goes on after the first hit. At length 15 with "<" this
        // holds up to position 11.
        if (at + special.size() + 3 <= length) value.replace(length - 1, 1, ">");
        SCOPED_TRACE(value);
        XmlNode node("v", nullptr, value);
        EXPECT_EQ(node.NodeText(0), "<v>\r\n  " + EscapedStepByStep(value) + "\r\n</v>\r\n");
      }
    }
  }
}

TEST(XmlTreeWrite, AttributesAreNeitherEscapedNorChecked) {
  XmlNode node("a");
  node.AddAttribute("q", "<\"&lt;");
  EXPECT_EQ(node.NodeText(0), "<a q=\"<\"&lt;\" />\r\n");
  // The attribute's text brings its own leading blank, which separates it from what stands before
  // it in the tag.
  EXPECT_EQ(node.Attributes()[0]->AttributeText(), " q=\"<\"&lt;\"");
}

TEST(XmlTreeWrite, TreeTextIsTheTopLevelElementsOnly) {
  XmlTree tree("XMLDataBase", nullptr, "root value");
  tree.AddAttribute("x", 1);
  // The tree's own name, value and attributes are not written, so without children the text is
  // empty. SetText does not accept that text back: it throws ListIndexError.
  EXPECT_EQ(tree.GetText(), "");
  tree.AddChild("dataroot");
  tree.AddChild("lists");
  EXPECT_EQ(tree.GetText(), Lines({"<dataroot />", "<lists />"}));
}

}  // namespace
