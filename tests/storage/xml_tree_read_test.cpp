/*
 * Pins down how XmlTree turns text into nodes, including malformed text, which is mostly accepted
 * by fixed rules instead of refused. The main table feeds a text to SetText on a fresh tree and
 * compares the Dump picture. A second table sends values through GetText and back through SetText,
 * so it depends on the writer as well. The remaining cases cover the one failure, a text that
 * holds no token, and the fact that every SetText starts from an empty tree.
 */
#include <gtest/gtest.h>

#include "storage/storage_errors.h"
#include "storage/xml_tree.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

using gp::test::Dump;
using gp::test::Lines;

// Taking a string_view keeps the full length, so a NUL inside the text reaches the reader instead
// of cutting the text off here.
std::string ReadDump(std::string_view text) {
  XmlTree tree;
  tree.SetText(text);
  return Dump(tree);
}

TEST(XmlTreeRead, SkeletonGivesThreeEmptyElementsAndWritesThreeLines) {
  XmlTree tree("XMLDataBase");
  tree.SetText("<dataroot />\n\r<lists />\n\r<settings />");
  // After reading, the tree is called root, not what the constructor was given.
  EXPECT_EQ(tree.Name(), "root");
  EXPECT_EQ(Dump(tree), "dataroot,lists,settings");
  EXPECT_EQ(tree.GetText(), Lines({"<dataroot />", "<lists />", "<settings />"}));
}

// The dump shows a node as its name, then [attribute=value], ='value' and {children}, with commas
// between siblings; a C before the quote marks CDATA. The what text becomes the test's name
// through CaseName, and GoogleTest needs those names to be unique.
struct ReadCase {
  const char* what;
  std::string text;
  std::string dump;
};

class XmlTreeReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XmlTreeReadCases, GivesTheTree) { EXPECT_EQ(ReadDump(GetParam().text), GetParam().dump); }

// Some results need a trace. In <a x=1 y="2" /> the name is what stands before the first =, and
// the value is the next quoted piece, so x gets 2 and y is lost. In the replacement case \bl and
// \ab become < and > together with the blank after them, while &LT; is left alone because only the
// lower-case form counts. LF CR is two breaks because only CR LF is a pair. The NUL case passes
// its length, 5 + 1 + 5 = 11, since a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Rules, XmlTreeReadCases,
    ::testing::Values(
        ReadCase{"slash without blank stays in the name", "<a/>", "a/"},
        ReadCase{"slash after a blank is the empty form", "<a />", "a"},
        ReadCase{"declaration is never closed",
                 "<?xml version=\"1.0\" encoding=\"x\"?>\r\n<a />\r\n<b />",
                 "?xml[version=1.0][encoding=x]{a,b}"},
        ReadCase{"closing tag closes whatever is open", "<a>\r\n  \"x\"\r\n</b>\r\n<c />",
                 "a='x',c"},
        ReadCase{"lower-case CDATA keeps blanks, loses line breaks and tabs",
                 "<a><![cdata[ T W\r\nF\tu ]]></a>", "a=C' T WFu '"},
        ReadCase{"the later of two text segments wins", "<a>\"one\"<b />\"two\"</a>", "a='two'{b}"},
        ReadCase{"attribute read as text", "<record ImageIndex=\"-1\" />", "record[ImageIndex=-1]"},
        ReadCase{"attribute names trimmed, blanks around =", "<a  x = \"1\"y=\"2\">",
                 "a[x=1][y=2]"},
        ReadCase{"single quotes do not delimit", "<a x='1' y=\"2\" />", "a[x=2]"},
        ReadCase{"attribute without closing quote ends the list", "<a x=\"1\" y=\"2 />", "a[x=1]"},
        ReadCase{"the name runs from the blank to the =", "<a x=1 y=\"2\" />", "a[x=2]"},
        ReadCase{"tag across lines is cleaned", "<a\r\n\tx=\"1\r\n2\"\n/>", "a[x=1 2]"},
        ReadCase{"LF CR is two line breaks in a tag", "<a x=\"1\n\r2\" />", "a[x=1  2]"},
        ReadCase{"lone LF in a value becomes CR LF", "<a>\"1\n2\"</a>", "a='1\r\n2'"},
        ReadCase{"lone CR in a value becomes CR LF", "<a>\"1\r2\"</a>", "a='1\r\n2'"},
        ReadCase{"LF CR in a value is two line breaks", "<a>\"1\n\r2\"</a>", "a='1\r\n\r\n2'"},
        ReadCase{"unquoted text is taken as it is", "<a> x \"y\" </a>", "a='x \"y\"'"},
        ReadCase{"text after the closing quote is ignored", "<a>\"x\" tail</a>", "a='x'"},
        ReadCase{"doubled quotes", "<a>\"say \"\"hi\"\"\"</a>", "a='say \"hi\"'"},
        ReadCase{"the four replacements", "<a>\"\\bl &lt;&gt;\\ab &LT;\"</a>", "a='<<>>&LT;'"},
        ReadCase{"replacements before unquoting", "<a>&lt;\"x\"</a>", "a='<\"x\"'"},
        ReadCase{"text before a CDATA is replaced by it", "<a>\"x\"<![CDATA[y]]></a>", "a=C'y'"},
        ReadCase{"CDATA replaced by later text", "<a><![CDATA[y]]>\"x\"</a>", "a='x'"},
        ReadCase{"NUL ends the text", std::string("<a />\0<b />", 11), "a"},
        ReadCase{"a < without > is skipped", "<a>\"x\" < y", "a='y'"},
        ReadCase{"elements still open are complete", "<a><b><c>", "a{b{c}}"},
        ReadCase{"comments are tags", "<!-- note --><a />", "!--{a}"},
        ReadCase{"a tag of blanks only opens an element without a name",
                 "<a>< >\"x\"</><\r\n\t/><b /></a>", "a{='x',/,b}"},
        // Left open by the format; these are the choices made here.
        ReadCase{"closing tag at the top is ignored", "</x><a /></y></z><b />", "a,b"},
        ReadCase{"unterminated CDATA holds the rest", "<a><![CDATA[TW\r\nFu</a>", "a=C'TWFu</a>'"},
        ReadCase{"empty tag is skipped", "<a><>\"x\"<></a>", "a='x'"},
        ReadCase{"unclosed quote runs to the end", "<a>\"x \"\"y</a>", "a='x \"y'"},
        ReadCase{"two quotes only are empty", "<a>\"x\"</a><b>\"\"</b>", "a='x',b"}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(XmlTreeRead, TextOutsideElementsIsTheRootValueAndNeverWritten) {
  XmlTree tree;
  // The later segment replaces "lead", just as the later of two texts inside an element does.
  tree.SetText("lead <a /> tail\r\n\tend");
  EXPECT_EQ(tree.Value(), "tail  end");  // one blank for the line break, one for the tab
  EXPECT_EQ(tree.GetText(), "<a />\r\n");
}

TEST(XmlTreeRead, CommentAttributesFollowTheSameRule) {
  // The part before the first blank names the element; the rest is read for attributes.
  XmlTree tree;
  // The first blank ends the name "!--". The closing "--" has no quoted value after it, so it
  // yields no attribute.
  tree.SetText("<!-- a=\"1\" -->");
  EXPECT_EQ(Dump(tree), "!--[a=1]");
}

// readBack is the value expected after writing and reading once; it differs from value only where
// the text form cannot carry it.
struct RoundTripCase {
  std::string value;
  bool cdata;
  std::string readBack;
};

class XmlTreeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(XmlTreeRoundTrip, ValueComesBack) {
  XmlTree tree;
  XmlNode* node = tree.AddChild("v", GetParam().value);
  node->SetCData(GetParam().cdata);
  XmlTree read;
  read.SetText(tree.GetText());
  ASSERT_EQ(read.ChildCount(), 1u);
  EXPECT_EQ(read.Child(0)->Value(), GetParam().readBack);
  // The flag is expected back only with a value that is not empty. Every value in the table has
  // text, so there this equals the cdata field.
  EXPECT_EQ(read.Child(0)->CData(), GetParam().cdata && !GetParam().readBack.empty());
}

// The exceptions come from both sides. The writer turns a literal &lt; into &LT; so that it does
// not come back as <, and the reader leaves &LT; as it is. It writes \bl and \ab unchanged, and
// the reader then takes them for < and >. Lone CR or LF is read as CR LF, and CDATA loses its line
// breaks and tabs, so T W, CR LF, F, tab, u returns as T WFu.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlTreeRoundTrip,
    ::testing::Values(RoundTripCase{"a<b", false, "a<b"}, RoundTripCase{"a>b", false, "a>b"},
                      RoundTripCase{"say \"hi\"", false, "say \"hi\""},
                      RoundTripCase{"\"", false, "\""}, RoundTripCase{"\"\"", false, "\"\""},
                      RoundTripCase{" x ", false, " x "},
                      RoundTripCase{"two\r\nlines", false, "two\r\nlines"},
                      RoundTripCase{"&amp; &quot;", false, "&amp; &quot;"},
                      // The exceptions of the text form.
                      RoundTripCase{"&lt;", false, "&LT;"}, RoundTripCase{"&gt;", false, "&GT;"},
                      RoundTripCase{"\\bl x\\ab ", false, "<x>"},
                      RoundTripCase{"a\nb\rc", false, "a\r\nb\r\nc"},
                      RoundTripCase{"T W\r\nF\tu", true, "T WFu"},
                      RoundTripCase{"<not escaped>", true, "<not escaped>"}));

struct NoTokenCase {
  const char* what;
  std::string text;
};

class XmlTreeReadNoToken : public ::testing::TestWithParam<NoTokenCase> {};

TEST_P(XmlTreeReadNoToken, FailsWithTheListIndexErrorAndLeavesNoElements) {
  XmlTree tree;
  // Gives the tree an element first, so that the final count shows the failed read has dropped the
  // old content too. A caller cannot fall back on the previous tree after this error.
  tree.SetText("<old />");
  try {
    tree.SetText(GetParam().text);
    // FAIL records the failure and returns from the test, so a read that succeeds cannot slip
    // through to the count check.
    FAIL() << "no error";
  } catch (const gp::ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
  EXPECT_EQ(tree.ChildCount(), 0u);
}

// None of these yields an element or a text: blanks and line breaks alone do not count, <> is
// skipped, and a NUL in first place ends the text at once. That string needs its length of 6 for
// the NUL to be part of it.
INSTANTIATE_TEST_SUITE_P(Texts, XmlTreeReadNoToken,
                         ::testing::Values(NoTokenCase{"empty", ""},
                                           NoTokenCase{"blanks", " \r\n\t\n\r "},
                                           NoTokenCase{"nul first", std::string("\0<a />", 6)},
                                           NoTokenCase{"empty tags", "<><>\r\n<>"}),
                         [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(XmlTreeRead, SetTextReplacesTheWholeTree) {
  XmlTree tree("XMLDataBase");
  tree.AddAttribute("x", 1);
  tree.SetText("<a><b /></a>");
  // This pointer is used only before the next SetText, which drops the element it refers to.
  XmlNode* oldA = tree.Child(0);
  EXPECT_EQ(oldA->Parent(), &tree);
  tree.SetText("<c />");
  EXPECT_EQ(Dump(tree), "c");
  EXPECT_TRUE(tree.Attributes().empty());
}

TEST(XmlTreeRead, ParentsPointUpTheTree) {
  XmlTree tree;
  // The blank before the slash closes b at once; without it b would stay open and c would become
  // its child.
  tree.SetText("<a><b /><c><d /></c></a>");
  const XmlNode* a = tree.Child(0);
  EXPECT_EQ(a->Parent(), &tree);
  EXPECT_EQ(a->Child(1)->Parent(), a);
  EXPECT_EQ(a->Child(1)->Child(0)->Parent(), a->Child(1));
}

}  // namespace
