// A save whose text is made while it is written goes to the file in chunks; wherever that stops
// (a full disk after some chunks, the text's own writer failing), the file and its backup stay
// as they were and no temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "empty_scratch_dir.h"
#include "storage/chunked_sink.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::fs::kSaveChunkBytes;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Two and a half chunks, made in lines of 100 bytes, so that no line ends at a chunk's edge.
const std::size_t kTextSize = kSaveChunkBytes * 5 / 2;
std::string LineOf(std::size_t i) {
  std::string line = std::to_string(i);
  line.resize(98, '.');
  return line + "\r\n";
}
std::string FullText() {
  std::string text;
  for (std::size_t i = 0; text.size() < kTextSize; ++i) text += LineOf(i);
  return text;
}
// Writes FullText line by line; throws once `throwAfter` bytes are out, when given.
gp::fs::TextWriter LineWriter(std::optional<std::size_t> throwAfter = std::nullopt) {
  return [throwAfter](gp::ChunkedSink& sink) {
    for (std::size_t i = 0; sink.Size() < kTextSize; ++i) {
      if (throwAfter && sink.Size() >= *throwAfter) throw std::runtime_error("no more text");
      sink.append(LineOf(i));
    }
  };
}

class StreamedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = EmptyScratchDir();
    target_ = dir_ / "package.xgp";
    WriteBytes(target_, "previous");
    WriteBytes(dir_ / "package.bak", "older");
  }
  void TearDown() override { gp::fs::SetWriteFailureAfter(std::nullopt); }

  void ExpectUntouched() {
    EXPECT_EQ(ReadBytes(target_), "previous");
    EXPECT_EQ(ReadBytes(dir_ / "package.bak"), "older");
    EXPECT_EQ(Listing(dir_), (std::set<std::string>{"package.bak", "package.xgp"}));
  }

  fs::path dir_, target_;
};

TEST_F(StreamedSave, WritesTheWholeTextAndKeepsThePreviousFileAsBackup) {
  gp::fs::SaveFile(target_.string(), LineWriter(), true);
  EXPECT_EQ(ReadBytes(target_), FullText());
  EXPECT_EQ(ReadBytes(dir_ / "package.bak"), "previous");
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"package.bak", "package.xgp"}));
}

// Where the disk fills up: before the first byte, inside the first chunk, at and just after a
// chunk's edge, inside the last chunk.
class StreamedSaveDiskFull : public StreamedSave,
                             public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StreamedSaveDiskFull, StopsWithTheErrorAndLeavesBothFilesAsTheyWere) {
  gp::fs::SetWriteFailureAfter(GetParam());
  try {
    gp::fs::SaveFile(target_.string(), LineWriter(), true);
    FAIL() << "saved on a full disk";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target_.string() + "\". " +
                                         PlatformReason(gp::test::Failure::kDiskFull));
  }
  ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(After, StreamedSaveDiskFull,
                         ::testing::Values(0, 100, kSaveChunkBytes, kSaveChunkBytes + 1,
                                           kTextSize - 10));

TEST_F(StreamedSave, WhatTheTextsWriterThrowsComesThroughWithBothFilesAsTheyWere) {
  // Once two chunks have reached the temporary file.
  EXPECT_THROW(gp::fs::SaveFile(target_.string(), LineWriter(kSaveChunkBytes * 2 + 50), true),
               std::runtime_error);
  ExpectUntouched();
}

}  // namespace
