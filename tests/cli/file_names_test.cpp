// grinpack on files and folders whose names hold characters outside the ANSI code page (or any
// but ASCII): the program keeps names in UTF-8 and hands them to the system whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli_run.h"
#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "platform/system/system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {
namespace {

namespace stdfs = std::filesystem;
using testing::CliRun;
using testing::Grinpack;

const std::string kSmallSet = std::string(GP_SOURCE_DIR) + "/examples/small-set.xgp";

// An empty folder of the test's own, as the program names it (UTF-8 on Windows).
std::string ScratchDir() { return sys::FromPath(testing::EmptyScratchDir()); }

// "Смайл", "日本", "café", "Папка": Cyrillic is outside 1252, é outside 1251, CJK outside both.
const char* const kNames[] = {"\xD0\xA1\xD0\xBC\xD0\xB0\xD0\xB9\xD0\xBB",
                              "\xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9",
                              "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"};

// A package with a strip of two images, for extract to write.
std::string PackageWithStrip(const std::string& dir) {
  const std::string path = dir + "/strip.xgp";
  XmlDataFile db(path);
  ImageList strip(16, 16, ImageList::ilcColor32 | ImageList::ilcMask);
  for (int i = 0; i < 2; ++i) strip.Add(PixelImage(16, 16, Opaque(0x336699u + i)));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
  db.Save();
  return path;
}

class UnicodeName : public ::testing::TestWithParam<const char*> {};

TEST_P(UnicodeName, PackagesAreSavedAndReadUnderIt) {
  const std::string package = ScratchDir() + "/" + GetParam() + ".xgp";
  const CliRun resave = Grinpack({"resave", kSmallSet, package});
  ASSERT_EQ(resave.code, 0) << resave.err;
  EXPECT_TRUE(stdfs::is_regular_file(sys::ToPath(package)));
  const CliRun info = Grinpack({"info", package});
  ASSERT_EQ(info.code, 0) << info.err;
  // The name as given, then what the example holds.
  const std::string example = Grinpack({"info", kSmallSet}).out;
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "File:            " + package);
  EXPECT_EQ(info.out.substr(info.out.find('\n')), example.substr(example.find('\n')));
}

// A folder made from the name's bytes and read back as bytes changed it on Windows ("café"
// failed; under 1251 "Папка" was created as "Ïàïêà").
TEST_P(UnicodeName, ExtractWritesIntoTheFolderOfThatName) {
  const std::string dir = ScratchDir();
  const std::string folder = dir + "/" + GetParam();
  const CliRun run = Grinpack({"extract", PackageWithStrip(dir), folder});
  ASSERT_EQ(run.code, 0) << run.err;
  std::set<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(sys::ToPath(folder)))
    names.insert(sys::FromPath(entry.path().filename()));
  EXPECT_EQ(names, (std::set<std::string>{"000.bmp", "001.bmp"}));
  // Nothing else was made beside it under a mangled name.
  std::set<std::string> beside;
  for (const auto& entry : stdfs::directory_iterator(sys::ToPath(folder).parent_path()))
    beside.insert(sys::FromPath(entry.path().filename()));
  EXPECT_EQ(beside, (std::set<std::string>{GetParam(), "strip.xgp"}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnicodeName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return "name" + std::to_string(info.index); });

}  // namespace
}  // namespace gp
