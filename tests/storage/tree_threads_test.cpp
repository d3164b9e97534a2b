// Trees read, copied and released on several threads at once, and on other threads than the one
// that made them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "storage/xml_tree.h"

namespace {

std::string Records(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "<record ImageIndex=\"" + std::to_string(i) +
            "\">\r\n  \"r\"\r\n  <Proto />\r\n</record>\r\n";
  return text;
}

TEST(TreeThreads, TreesBuiltAtTheSameTimeOnSeveralThreadsStayIntact) {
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

}  // namespace
