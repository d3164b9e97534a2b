// grinpack try, check and find, run in-process on packages the tests write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "empty_scratch_dir.h"
#include "gif_maker.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {
namespace {

namespace stdfs = std::filesystem;

using testing::CliRun;
using testing::Grinpack;

// The default image index 0 points at the first picture of the strip, so a record that names no
// index still has an image. An index of -1 stands for no static image.
struct Rec {
  std::string name, expression, pasteText, proto;
  int imageIndex = 0;
  std::string gif = {};
};

class AnalysisCommands : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = gp::testing::EmptyScratchDir(); }

  // A package of these records with a strip of `images` pictures.
  std::string Package(const std::vector<Rec>& records, int images = 2) {
    // The counter goes up before it is used, so a test that builds several packages gets pack1,
    // pack2 and so on in one folder and none overwrites another.
    const std::string path = (dir_ / ("pack" + std::to_string(++made_) + ".xgp")).string();
    XmlDataFile db(path);
    for (const Rec& r : records) {
      XmlNode* record = db.DataRoot()->AddChild("record", SettingValue(r.name));
      WriteAttribute(*record, "ImageIndex", SettingValue(r.imageIndex));
      record->AddChild("Expression", r.expression);
      record->AddChild("PasteText", r.pasteText);
      record->AddChild("Proto", r.proto);
      WriteBinaryValue(*record->AddChild("Image"), r.gif);
    }
    ImageList strip(25, 25, ImageList::ilcColorDDB | ImageList::ilcMask);
    // Each picture is one solid colour of its own: 0x010203 for the first, 0x020406 for the
    // second.
    for (int i = 0; i < images; ++i) strip.Add(PixelImage(25, 25, Opaque(0x010203u * (i + 1))));
    WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    db.Save();
    return path;
  }

  // These records are meant to pass every check: their expressions compile, each matches its own
  // paste text, and index 0 lies within the strip of two. Heart alone has a protocol, so it tells
  // whether a filter was applied.
  const std::vector<Rec> kFaces = {
      {"Smile", ":-?\\)", ":-)", ""},
      {"Wink", ";-?\\)", ";-)", ""},
      {"Heart", "<3", "<3", "irc"},
  };
  stdfs::path dir_;
  int made_ = 0;
};

TEST_F(AnalysisCommands, TryShowsEachReplacedSpanAsItsRecordsName) {
  const std::string pack = Package(kFaces);
  struct TryCase {
    std::vector<std::string> args;
    std::string out;
  };
  // The option is accepted before and after the package. With icq, Heart belongs to another
  // protocol and "<3" stays as text; with IRC it is replaced, since letter case does not count.
  const std::vector<TryCase> cases = {
      {{"try", pack, "hi :) and ;-) <3"}, "hi [Smile] and [Wink] [Heart]\n"},
      {{"try", "--proto", "icq", pack, "hi :) <3"}, "hi [Smile] <3\n"},
      {{"try", pack, "hi :) <3", "--proto", "IRC"}, "hi [Smile] [Heart]\n"},
      // The terminal's line break is the message box's CR LF, and comes back as LF.
      {{"try", pack, "a :)\nb ;)"}, "a [Smile]\nb [Wink]\n"},
      {{"try", pack, "nothing here"}, "nothing here\n"},
  };
  for (const TryCase& c : cases) {
    const CliRun run = Grinpack(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

// "-" reads a chat log from standard input: each line comes out as try shows it alone.
TEST_F(AnalysisCommands, TryRendersEachLineOfStandardInput) {
  const std::string pack = Package(kFaces);
  const std::vector<std::string> lines = {"hi :) and ;-) <3", "", "nothing here", ";)"};
  std::string log, expected;
  for (const std::string& line : lines) {
    // The empty line ends in CR LF and the others in LF, so both kinds of line break are read from
    // the same log.
    log += line + (line.empty() ? "\r\n" : "\n");
    // The expected text comes from running try on each line alone, which ties the two ways of
    // giving text to the same result.
    expected += Grinpack({"try", pack, line}).out;
  }
  log += ":-)";  // a last line without a line break
  expected += "[Smile]\n";
  CliRun run = Grinpack({"try", pack, "-"}, log);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  run = Grinpack({"try", "--proto", "icq", pack, "-"}, "<3 :)\n");
  EXPECT_EQ(run.out, "<3 [Smile]\n");
  EXPECT_EQ(Grinpack({"try", pack, "-"}).out, "");  // nothing in, nothing out
}

TEST_F(AnalysisCommands, TryReadsAndWritesTheCodePage) {
  // 1251: "Кот" (cat) with the expression ":кот:".
  const std::string pack = Package({{"\xCA\xEE\xF2", ":\xEA\xEE\xF2:", "", ""}});
  // The argument is UTF-8 while the package holds single bytes of page 1251: the same letter is D0
  // BA here and EA in the expression. A match therefore needs the text converted to the page
  // first, and the output converted back.
  const CliRun run = Grinpack(
      {"--code-page", "1251", "try", pack, ":\xD0\xBA\xD0\xBE\xD1\x82: \xD0\xBC\xD1\x8F\xD1\x83"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "[\xD0\x9A\xD0\xBE\xD1\x82] \xD0\xBC\xD1\x8F\xD1\x83\n");
}

TEST_F(AnalysisCommands, CheckListsEveryProblemAndFailsWhenThereIsOne) {
  // Each record after the first is built to fail in known ways. Record 1 leaves a group open.
  // Record 2 repeats a name and points at image 5 of a strip of two. Record 3 has paste text ":3",
  // which record 2's `:\d` matches first, and a GIF 80 pixels wide where 64 is the most.
  const std::string pack = Package({
      {"Smile", ":-?\\)", ":-)", ""},
      {"Broken", ":-(", ":-(", ""},
      {"Smile", ":\\d", ":3", "", 5},
      {"Cat", ":3", ":3", "", -1,
       gp::testing::MakeGif(80, 8, {0, 0xFFFFFF}, {gp::testing::SolidFrame(80, 8, 1)})},
  });
  // The ordinary texts depend on the code page: the Western one, whatever this machine's locale.
  CliRun run = Grinpack({"--code-page", "1252", "check", pack});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out,
            "1 expression: Expression does not compile: Unmatched ( (pos 3)\n"
            "2 ordinary-text: Fires on \":8\" in the ordinary text "
            "\"http://example.org:8080/index.php?id=0&page=2#top\" and in 7 more\n"
            "2 image-index: Static image 5 is outside the strip (2 images)\n"
            "2 no-image: Record has neither a static nor an animated image\n"
            "2 duplicate-name: Same name as record 0 \"Smile\"\n"
            "3 conflict: Paste text \":3\" shows record 2 \"Smile\" first (it takes \":3\")\n"
            "3 ordinary-text: Fires on \":3\" in the ordinary text \"Meet me at 06:38 or 12:30, "
            "not 8:00 PM\" and in 2 more\n"
            "3 gif-size: Animated image is 80x8; it must be from 8x8 to 64x64\n");

  // One --skip may name several kinds separated by commas, and a second one adds to the first.
  // Problems of other kinds remain, so the exit code is still 1.
  run = Grinpack({"check", "--skip", "ordinary-text,no-image", pack, "--skip", "gif-size"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out.find("ordinary-text"), std::string::npos);
  EXPECT_EQ(run.out.find("no-image"), std::string::npos);
  EXPECT_EQ(run.out.find("gif-size"), std::string::npos);
  EXPECT_NE(run.out.find("2 duplicate-name"), std::string::npos);

  run = Grinpack({"check", Package(kFaces)});
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

TEST_F(AnalysisCommands, CheckReportsAStripThatCannotBeReadAndGoesOn) {
  const std::string pack = (dir_ / "damaged.xgp").string();
  {
    XmlDataFile db(pack);
    XmlNode* record = db.DataRoot()->AddChild("record", SettingValue("Lone"));
    // An open group does not compile, which gives the check a problem to find in the record after
    // the one in the strip.
    record->AddChild("Expression", std::string("("));
    GetOrAddChild(*db.Lists(), "images")->SetValue("SUwBAAAAAAAA");  // "IL" and too little
    db.Save();
  }
  const CliRun run = Grinpack({"check", pack});
  EXPECT_EQ(run.code, 1) << run.err;
  // A problem of the whole package has "-" where a record's problem has its index. The rfind from
  // 0 demands that this line comes first.
  EXPECT_EQ(run.out.rfind("- damaged-file: The image strip cannot be read: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\n0 expression: "), std::string::npos) << run.out;
}

TEST_F(AnalysisCommands, CheckListsWhatTheReaderFoundDamagedFirst) {
  const std::string pack = (dir_ / "cut.xgp").string();
  {
    std::ofstream out(pack, std::ios::binary);
    // The file stops inside Expression, so three elements are left open. The text read so far,
    // ":-)", has a closing parenthesis without an opening one, and that is the record's own
    // problem below. Leaving the block flushes and closes the stream before check reads the file.
    out << "<dataroot>\r\n  <record>\r\n    \"Cut\"\r\n    <Expression>\r\n      \":-)\"";
  }
  const CliRun run = Grinpack({"check", "--skip", "no-image,paste-text", pack});
  EXPECT_EQ(run.code, 1);  // problems found: that is the answer, not the warning's 3
  EXPECT_NE(run.err.find("warning: "), std::string::npos) << run.err;
  EXPECT_EQ(run.out.rfind("- damaged-file: This package looks damaged: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\n0 expression: Expression does not compile"), std::string::npos)
      << run.out;
  // A command that finds nothing wrong of its own still says the file looked damaged.
  EXPECT_EQ(Grinpack({"try", pack, "x"}).code, 3);
}

TEST_F(AnalysisCommands, FindListsTheMatchingRecords) {
  const std::string pack = Package(kFaces);
  struct FindCase {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // Plain find looks for "-?" as literal text, which the expressions of records 0 and 1 contain.
  // With --fires the same two characters are the line to match against, and no expression matches
  // them. Finding nothing gives exit code 1.
  const std::vector<FindCase> cases = {
      {{"find", pack, "IRC"}, 0, "2\tHeart\n"},
      // A text that starts with "-" follows "--".
      {{"find", pack, "--", "-?"}, 0, "0\tSmile\n1\tWink\n"},
      {{"find", "--fires", pack, "oh ;)"}, 0, "1\tWink\n"},
      {{"find", pack, "--fires", "--", "-?"}, 1, ""},
      {{"find", pack, "nothing"}, 1, ""},
  };
  for (const FindCase& c : cases) {
    const CliRun run = Grinpack(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(AnalysisCommands, BadArgumentsAreUsageErrors) {
  const std::string pack = Package(kFaces);
  // In turn: no text to try, --proto without a value, --proto given twice, no package, an unknown
  // kind to skip, and no text to find.
  const std::vector<std::vector<std::string>> cases = {
      {"try", pack},
      {"try", pack, "x", "--proto"},
      {"try", "--proto", "a", "--proto", "b", pack, "x"},
      {"check"},
      {"check", "--skip", "nonsense", pack},
      {"find", pack},
  };
  for (const auto& args : cases) {
    const CliRun run = Grinpack(args);
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_NE(run.err.find("Usage: grinpack"), std::string::npos) << run.err;
  }
  // The command line is right here and only the file is absent, so the code is 1 and not the 2 of
  // a usage error.
  const CliRun missing = Grinpack({"check", (dir_ / "none.xgp").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.xgp"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace gp
