// The bounded sink a save's text goes through: whatever pieces it is given, the chunks it hands on
// are the same bytes in the same order, each a whole buffer but the last.
#include "storage/chunked_sink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "storage/xml_tree.h"

namespace {

using gp::ChunkedSink;

// One call on the sink: a piece of n bytes (pushed one by one when single, else appended), or n
// copies of a character when fill.
struct Piece {
  std::size_t n;
  bool single = false;
  bool fill = false;
};

struct SinkCase {
  const char* name;
  std::size_t capacity;
  std::vector<Piece> pieces;
};

class ChunkedSinkCases : public ::testing::TestWithParam<SinkCase> {};

TEST_P(ChunkedSinkCases, HandsOnTheSameBytesInWholeBuffersButTheLast) {
  const SinkCase& c = GetParam();
  std::vector<std::string> chunks;
  ChunkedSink sink(c.capacity, [&chunks](std::string_view chunk) { chunks.emplace_back(chunk); });
  std::string expected;
  char next = 'a';
  for (const Piece& piece : c.pieces) {
    std::string bytes;
    for (std::size_t i = 0; i < piece.n; ++i) {
      bytes.push_back(piece.fill ? next : next++);
      if (next > 'z') next = 'a';
    }
    if (piece.fill)
      sink.append(piece.n, bytes.empty() ? 'x' : bytes[0]);
    else if (piece.single)
      for (char ch : bytes) sink.push_back(ch);
    else
      sink.append(std::string_view(bytes));
    expected += bytes;
    ++next;
  }
  EXPECT_EQ(sink.Size(), expected.size());
  sink.Finish();
  std::string joined;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_FALSE(chunks[i].empty()) << "chunk " << i;
    // A piece of a whole buffer or more goes through as it is: the one larger chunk there may be.
    if (i + 1 < chunks.size()) {
      EXPECT_GE(chunks[i].size(), c.capacity) << "chunk " << i;
    }
    joined += chunks[i];
  }
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(sink.Size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ChunkedSinkCases,
    ::testing::Values(SinkCase{"Nothing", 4, {}},
                      SinkCase{"EmptyPieces", 4, {{0}, {0, false, true}, {0}}},
                      SinkCase{"LessThanABuffer", 8, {{3}, {2, true}}},
                      SinkCase{"ExactlyABuffer", 8, {{8}}},
                      SinkCase{"OneByOneOverManyBuffers", 3, {{10, true}}},
                      SinkCase{"PiecesThatStraddleTheEdge", 5, {{3}, {4}, {4}, {7}}},
                      SinkCase{"APieceLargerThanTheBufferOnTopOfOthers", 4, {{1}, {13}, {2}}},
                      SinkCase{"ALargePieceFirst", 4, {{9}, {1}}},
                      SinkCase{"FillsAcrossBuffers", 4, {{2}, {11, false, true}, {1, true}}},
                      SinkCase{"BufferOfOne", 1, {{2}, {1, true}, {3, false, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkedSink, APieceOfAWholeBufferGoesThroughUncopied) {
  const std::string large(64, 'L');
  std::vector<const char*> seen;
  ChunkedSink sink(16, [&seen](std::string_view chunk) { seen.push_back(chunk.data()); });
  sink.append(std::string_view(large));
  sink.Finish();
  EXPECT_EQ(seen, std::vector<const char*>{large.data()});
}

TEST(ChunkedSink, WhatTheDrainThrowsLeavesThroughTheAppendThatFilledTheBuffer) {
  int calls = 0;
  ChunkedSink sink(4, [&calls](std::string_view) {
    ++calls;
    throw std::runtime_error("disk gone");
  });
  sink.append("abc");
  EXPECT_EQ(calls, 0);
  EXPECT_THROW(sink.append("de"), std::runtime_error);
  EXPECT_EQ(calls, 1);
}

// The tree's text through a sink of a few bytes, so that every kind of piece the writer appends
// (indents, names, escaped values, CDATA, numbers) meets a buffer's edge somewhere.
TEST(ChunkedSink, TheTreeWrittenThroughItIsItsTextToTheByte) {
  XmlTree tree;
  tree.SetText("<dataroot />\r\n<lists />\r\n<settings />");
  XmlNode* dataRoot = tree.FindChild("dataroot");
  for (int i = 0; i < 40; ++i) {
    XmlNode* record = dataRoot->AddChild("record", "Smiley \"" + std::to_string(i) + "\"");
    record->AddAttribute("ImageIndex", i - 1);
    record->AddChild("Expression", "<:-" + std::string(static_cast<std::size_t>(i), ')') + ">");
    XmlNode* image = record->AddChild("Image", std::string(static_cast<std::size_t>(i * 7), 'Q'));
    image->SetCData(true);
    record->AddChild("Proto");
  }
  const std::string expected = tree.GetText();
  for (const std::size_t capacity : {1u, 3u, 7u, 64u, 1000u}) {
    std::string written;
    ChunkedSink sink(capacity, [&written](std::string_view chunk) { written.append(chunk); });
    tree.WriteText(sink);
    sink.Finish();
    EXPECT_EQ(written, expected) << "capacity " << capacity;
  }
}

}  // namespace
