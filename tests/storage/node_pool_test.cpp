// Trees read and released on other threads than the main one. The nodes come from a pool; the
// memory of a released tree must be there for the next tree, whichever thread reads or releases.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "storage/fixed_pool.h"
#include "storage/xml_tree.h"
#include "test_files.h"

namespace {

std::string Records(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "<record ImageIndex=\"" + std::to_string(i) +
            "\">\r\n  \"r\"\r\n  <Proto />\r\n</record>\r\n";
  return text;
}

const std::string& Text() {
  static const std::string text = Records(3000);
  return text;
}

// How many chunks reading and releasing the same tree `rounds` times takes, after a first round
// that sizes the pool.
template <typename Round>
std::size_t ChunksTakenBy(int rounds, Round round) {
  round();
  const std::size_t before = gp::detail::PoolChunkCount();
  for (int i = 0; i < rounds; ++i) round();
  return gp::detail::PoolChunkCount() - before;
}

struct PoolCase {
  const char* what;
  void (*round)();
};

class NodePoolThreads : public ::testing::TestWithParam<PoolCase> {};

TEST_P(NodePoolThreads, ReleasedTreesAreReusedAndThePoolStopsGrowing) {
  EXPECT_EQ(ChunksTakenBy(20, GetParam().round), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rounds, NodePoolThreads,
                         ::testing::Values(PoolCase{"read and released on a thread that then ends",
                                                    [] {
                                                      std::thread([] {
                                                        XmlTree tree;
                                                        tree.SetText(Text());
                                                      }).join();
                                                    }},
                                           PoolCase{"read on a thread, released on the main one",
                                                    [] {
                                                      auto tree = std::make_unique<XmlTree>();
                                                      std::thread([&] {
                                                        tree->SetText(Text());
                                                      }).join();
                                                      tree.reset();
                                                    }},
                                           PoolCase{"read on the main thread, released on another",
                                                    [] {
                                                      auto tree = std::make_unique<XmlTree>();
                                                      tree->SetText(Text());
                                                      std::thread([&] { tree.reset(); }).join();
                                                    }}),
                         [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(NodePool, TreesBuiltAtTheSameTimeOnSeveralThreadsStayIntact) {
  constexpr int kThreads = 4;
  std::vector<std::string> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &texts] {
      for (int round = 0; round < 20; ++round) {
        XmlTree tree;
        tree.SetText(Records(200 + t));
        // A copy goes to yet another thread to be released there, while the other workers
        // keep reading and releasing their own trees.
        auto clone = CloneNode(tree);
        std::thread([&clone] { clone.reset(); }).join();
        texts[static_cast<std::size_t>(t)] = tree.GetText();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(texts[static_cast<std::size_t>(t)], Records(200 + t));
}

#ifdef __linux__
// The process's resident memory that no file backs, in bytes, from the kernel's own count: code
// paged in on first use does not enter it.
std::size_t ResidentAnonymousBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0, shared = 0;
  const bool read = statm && std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared) == 3;
  if (statm) std::fclose(statm);
  return read ? (resident - shared) * 4096 : 0;
}
#endif

// A settings file or a node made on its own takes one block: the pool's chunk behind it is about
// a megabyte, of which only the pages handed out may become resident. A block size nothing else
// uses gives this test a pool of its own, whatever ran before it in the process.
TEST(NodePool, ABlockTouchesOnlyItsOwnPagesOfANewChunk) {
#ifndef __linux__
  GTEST_SKIP() << "reads the resident size from /proc";
#else
  using Pool = gp::detail::FixedPool<4000>;
  ResidentAnonymousBytes();  // the first read sets up what reading needs
  const std::size_t before = ResidentAnonymousBytes();
  ASSERT_GT(before, 0u);
  void* block = Pool::Allocate();
  static_cast<char*>(block)[0] = 1;
  const std::size_t grown = ResidentAnonymousBytes() - before;
  Pool::Release(block);
  EXPECT_LT(grown, 256u * 1024) << "a new chunk's blocks were all touched";
#endif
}

}  // namespace
