// The four list formats: what each reads from a file written by its program, and that what we
// write reads back the same.
#include <gtest/gtest.h>

#include "themes/theme.h"
#include "themes/xml_reader.h"

namespace gp {
namespace {

// Feeds list texts from string literals to ReadThemeList and compares the Theme that comes back;
// no picture files are needed, since the reader deals in names only. A faulty entry becomes a line
// in Problems and reading goes on. One test sends a Theme through WriteThemeList and back for each
// format. The XmlReader tests call ReadXml directly, where broken text ends in a ThemeError.
std::vector<std::string> Pictures(const Theme& theme) {
  std::vector<std::string> pictures;
  for (const ThemeEntry& entry : theme.Entries) pictures.push_back(entry.Picture);
  return pictures;
}

TEST(PidginThemeList, ReadsHeaderSectionsHiddenEntriesAndEscapes) {
  // Mixes line endings, a lower-case header key, tabs, runs of spaces and indented lines, all of
  // which the reader has to accept.
  const Theme theme = ReadThemeList(ThemeFormat::Pidgin,
                                    "Name=Tiny\r\n"
                                    "description=Two faces\r\n"
                                    "Icon=happy.png\n"
                                    "Author=Someone\n"
                                    "stray.png :x\n"
                                    "\n# comment\n"
                                    "[default]\n"
                                    "happy.png   :)   :-)\n"
                                    "thinking.png\t:-\\\\  *THUMBS\\ UP*\n"
                                    "lonely.png\n"
                                    "! monkey.png  :-(|)\n"
                                    "[XMPP]\n"
                                    "  happy.png :) =)\n");
  EXPECT_EQ(theme.Name, "Tiny");
  EXPECT_EQ(theme.Description, "Two faces");
  EXPECT_EQ(theme.Icon, "happy.png");
  EXPECT_EQ(theme.Author, "Someone");
  // Six lines name a picture, but stray.png comes before any section and lonely.png has no codes,
  // so four are left.
  ASSERT_EQ(theme.Entries.size(), 4u);
  // The 9 is the entry's line in the text, with the blank line and the comment counted.
  EXPECT_EQ(theme.Entries[0], (ThemeEntry{"happy.png", {":)", ":-)"}, "", "", false, 9}));
  // A backslash takes the next character literally: two of them give one, and one before a space
  // keeps "*THUMBS UP*" together as a single code.
  EXPECT_EQ(theme.Entries[1].Codes, (std::vector<std::string>{":-\\", "*THUMBS UP*"}));
  EXPECT_TRUE(theme.Entries[2].Hidden);
  EXPECT_EQ(theme.Entries[2].Picture, "monkey.png");
  // The name of the section; entries under "default" have an empty protocol.
  EXPECT_EQ(theme.Entries[3].Protocol, "XMPP");
  EXPECT_EQ(theme.Entries[3].Codes, (std::vector<std::string>{":)", "=)"}));
  EXPECT_EQ(theme.Problems,
            (std::vector<std::string>{"line 5: outside any section", "line 11: no codes"}));
}

TEST(KdeThemeList, ReadsStringsOfEachEmoticonAsKdeWritesThem) {
  // As in KDE's own Breeze list: ">" unescaped, a stray word between strings, an old-style
  // declaration inside a comment.
  const Theme theme = ReadThemeList(ThemeFormat::Kde,
                                    "<!-- <?xml version = '1.0'?> -->\n"
                                    "<messaging-emoticon-map>\n"
                                    "  <emoticon file=\"face-angry\">\n"
                                    "    <string>X-(</string>\n"
                                    "    <string>:@</string>devilish\n"
                                    "    <string>>:(</string>\n"
                                    "    <string>&lt;3 &amp; &#x263A;</string>\n"
                                    "  </emoticon>\n"
                                    "  <emoticon file=\"empty\"/>\n"
                                    "</messaging-emoticon-map>\n");
  ASSERT_EQ(theme.Entries.size(), 1u);
  EXPECT_EQ(theme.Entries[0].Picture, "face-angry");
  // The stray "devilish" is dropped, the bare ">" is kept, and the entities are decoded, with 263A
  // turning into its three UTF-8 bytes.
  EXPECT_EQ(theme.Entries[0].Codes,
            (std::vector<std::string>{"X-(", ":@", ">:(", "<3 & \xE2\x98\xBA"}));
  // An emoticon without strings is reported, not kept as an empty entry.
  EXPECT_EQ(theme.Problems, (std::vector<std::string>{"line 9: empty has no codes"}));
}

TEST(AdiumThemeList, ReadsEquivalentsAndNames) {
  // The two entries give Name and Equivalents in opposite order, and the version key beside
  // "Emoticons" has to be passed over.
  const Theme theme =
      ReadThemeList(ThemeFormat::Adium,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
                    "<plist version=\"1.0\"><dict>\n"
                    "<key>AdiumSetVersion</key><integer>1</integer>\n"
                    "<key>Emoticons</key><dict>\n"
                    "  <key>smile.png</key><dict><key>Equivalents</key><array><string>:)</string>"
                    "<string>:-)</string></array><key>Name</key><string>Smile</string></dict>\n"
                    "  <key>wink.gif</key><dict><key>Name</key><string>Wink</string>"
                    "<key>Equivalents</key><array><string>;)</string></array></dict>\n"
                    "</dict></dict></plist>\n");
  ASSERT_EQ(theme.Entries.size(), 2u);
  EXPECT_EQ(theme.Entries[0].Name, "Smile");
  EXPECT_EQ(theme.Entries[0].Codes, (std::vector<std::string>{":)", ":-)"}));
  EXPECT_EQ(theme.Entries[1].Picture, "wink.gif");
  EXPECT_EQ(theme.Entries[1].Name, "Wink");
}

TEST(XmppThemeList, ReadsMetaTextsAndTheFirstPictureObject) {
  // The bytes follow the declared ISO-8859-1, not UTF-8, so the reader must convert: E9 comes out
  // as C3 A9. The first icon offers a sound before its picture, and the sound must not be taken.
  const Theme theme = ReadThemeList(ThemeFormat::Xmpp,
                                    "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
                                    "<icondef><meta><name>Caf\xE9</name>"
                                    "<author>Me</author></meta>\n"
                                    "<icon><text>:-)</text><text xml:lang='en'>:)</text>"
                                    "<object mime='audio/x-wav'>smile.wav</object>"
                                    "<object mime='image/png'>smile.png</object>"
                                    "<x xmlns='name'>Smile</x></icon>\n"
                                    "<icon><text>:o</text></icon>\n"
                                    "</icondef>\n");
  EXPECT_EQ(theme.Name, "Caf\xC3\xA9");
  EXPECT_EQ(theme.Author, "Me");
  ASSERT_EQ(theme.Entries.size(), 1u);
  EXPECT_EQ(theme.Entries[0].Picture, "smile.png");
  EXPECT_EQ(theme.Entries[0].Name, "Smile");
  EXPECT_EQ(theme.Entries[0].Codes, (std::vector<std::string>{":-)", ":)"}));
  // The second icon has a text but no object, so there is nothing to show for its code.
  EXPECT_EQ(theme.Problems, (std::vector<std::string>{"line 4: an icon without a picture"}));
}

// What every format must carry through its own writer and reader: codes with the characters
// the lists escape, several entries on one picture where the format allows it, names where it
// has them, protocols in Pidgin.
TEST(ThemeLists, WhatWeWriteReadsBackTheSame) {
  for (ThemeFormat format :
       {ThemeFormat::Pidgin, ThemeFormat::Kde, ThemeFormat::Adium, ThemeFormat::Xmpp}) {
    SCOPED_TRACE(std::string(ThemeFormatKey(format)));
    Theme theme;
    theme.Name = "Set & \"more\"";
    theme.Author = "A <b>";
    const bool kde = format == ThemeFormat::Kde;
    const bool names = format == ThemeFormat::Adium || format == ThemeFormat::Xmpp;
    // The codes aim at both kinds of escaping: a backslash and a space for Pidgin, and the five
    // special characters of XML for the others.
    theme.Entries.push_back({kde ? "happy" : "happy.png",
                             {":-)", "\\m/", "a b", "<&>\"'"},
                             names ? "Happy \xC3\xA9" : "",
                             "",
                             false,
                             0});
    theme.Entries.push_back({kde ? "wink" : "wink.gif", {";)"}, "", "", false, 0});
    if (ThemeFormatHasProtocols(format)) {
      // Hidden and with a protocol, and placed before a default entry on purpose: Pidgin's writer
      // groups by section, so these two come back in the other order.
      theme.Entries.push_back({"happy.png", {"=)"}, "", "XMPP", true, 0});
      theme.Entries.push_back({"wink.gif", {";-)"}, "", "", false, 0});
    }
    const Theme back = ReadThemeList(format, WriteThemeList(format, theme));
    ASSERT_EQ(back.Entries.size(), theme.Entries.size());
    // Pidgin lists the default section first.
    if (ThemeFormatHasProtocols(format)) std::swap(theme.Entries[2], theme.Entries[3]);
    // The reader fills in the line on which it found an entry, while the entries above were made
    // with 0. The line is cleared on a copy so that the other fields can be compared in one go.
    for (std::size_t i = 0; i < back.Entries.size(); ++i) {
      ThemeEntry entry = back.Entries[i];
      entry.Line = 0;
      EXPECT_EQ(entry, theme.Entries[i]) << "entry " << i;
    }
    EXPECT_TRUE(back.Problems.empty());
    // Name and author are compared only for these two formats.
    if (format == ThemeFormat::Pidgin || format == ThemeFormat::Xmpp) {
      EXPECT_EQ(back.Name, theme.Name);
      EXPECT_EQ(back.Author, theme.Author);
    }
  }
}

TEST(ThemeLists, KdeWritesPictureNamesWithoutExtension) {
  Theme theme;
  theme.Entries.push_back({"face.smile.png", {":)"}, "", "", false, 0});
  // Only the last extension goes; the earlier dot belongs to the name.
  EXPECT_EQ(Pictures(ReadThemeList(ThemeFormat::Kde, WriteThemeList(ThemeFormat::Kde, theme))),
            (std::vector<std::string>{"face.smile"}));
}

TEST(XmlReader, RefusesTextThatIsNotXmlAndSaysWhere) {
  struct Case {
    const char* text;
    const char* message;
  };
  // For a tag left open the message gives the line where it was opened, here 3. The encoding is
  // quoted in lower case, however the text spells it.
  const Case cases[] = {
      {"<a>\n<b></a>", "unexpected </a>, line 2"},
      {"<a>\n\n<b>", "<b> is not closed, line 3"},
      {"", "no root element"},
      {"<a></a><b/>", "a second root element"},
      {"<a x=1/>", "a quoted value expected"},
      {"<a><![CDATA[x</a>", "unterminated CDATA section"},
      {"<?xml version='1.0' encoding='Shift_JIS'?><a/>", "\"shift_jis\" is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadXml(c.text);
      // Reached only if ReadXml returned, which means that the bad text was accepted.
      ADD_FAILURE() << "read";
    } catch (const ThemeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(XmlReader, NestingIsLimitedNotRecursedWithoutEnd) {
  std::string deep;
  // These tags are never closed, so the text is wrong in any case; what matters is that reading
  // ends in a ThemeError and does not use up the stack.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_THROW(ReadXml(deep), ThemeError);
  std::string fine;
  for (int i = 0; i < 50; ++i) fine += "<a>";
  for (int i = 0; i < 50; ++i) fine += "</a>";
  // Fifty levels are still within the limit, and the returned element is the root.
  EXPECT_EQ(ReadXml(fine)->Name, "a");
}

}  // namespace
}  // namespace gp
