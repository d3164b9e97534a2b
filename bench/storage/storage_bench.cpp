// Reading and writing packages of many records, with pugixml parsing the same bytes for scale,
// and the Base64 codec beside OpenSSL's block functions.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "storage/base64.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc gives every block of more than 32 MB back to the system when it is freed and takes fresh
// pages for the next one, which the kernel clears: the 80,000-record text (42 MB) and each
// reader's copy of it would pay that on every read, where the smaller sizes reuse the heap's
// memory. All blocks from the heap, kept there, put every size and both readers in one state:
// reading alone. Whole-process first touch is what bench_commands measures.
[[maybe_unused]] const bool kHeapKeepsLargeBlocks = [] {
#ifdef __GLIBC__
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  return true;
}();

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A package the way the editor writes one, as bench_commands makes it: records with an
// expression, a paste text, a protocol for every third, an ImageIndex and an animated image of
// about 200 bytes, plus settings and a strip.
std::string PackageText(int records) {
  XmlDataFile db("");
  std::mt19937 random(1);
  for (int i = 0; i < records; ++i) {
    XmlNode* record =
        db.DataRoot()->AddChild(std::string(gp::kRecordElement), "Smiley " + std::to_string(i));
    WriteAttribute(*record, gp::kImageIndexAttribute, i % 100);
    GetOrAddChild(*record, gp::kExpressionElement)->SetValue(":-?\\)|<" + std::to_string(i) + ">");
    GetOrAddChild(*record, gp::kPasteTextElement)->SetValue(":-) \"" + std::to_string(i) + "\"");
    if (i % 3 == 0) GetOrAddChild(*record, gp::kProtoElement)->SetValue("icq");
    gp::WriteBinaryValue(*GetOrAddChild(*record, gp::kImageElement),
                         "GIF89a" + RandomBytes(133 + random() % 134, static_cast<unsigned>(i)));
  }
  gp::WriteBinaryValue(*GetOrAddChild(*db.Lists(), gp::kImagesElement), RandomBytes(250000, 7));
  db.WriteSetting(gp::kDataBaseNameKey, "Benchmark");
  db.WriteSetting(gp::kDataBaseNotesKey, "Generated\r\nfor timing");
  db.WriteSetting(gp::kImageWidthKey, 25);
  db.WriteSetting(gp::kImageHeightKey, 25);
  return db.Tree().GetText();
}

// Made once per size: the 80,000-record text takes a while.
const std::string& Package(int records) {
  static std::map<int, std::string> texts;
  auto [at, made] = texts.try_emplace(records);
  if (made) at->second = PackageText(records);
  return at->second;
}

// The sizes the whole-process benchmarks use. For ratios to pugixml under a changing machine
// load, run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true, which
// interleaves the two readers' runs, and compare medians.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const int records : {1000, 5000, 20000, 80000}) b->Arg(records);
}

// A program reads a package once, its text fresh from the file and not in the processor's
// cache; reading the same text over and over keeps the smaller packages in the cache (32 MB of
// it here holds the 20,000-record text but not the 80,000) and makes growth with size look worse
// than it is. The cold readings write over more memory than the cache holds between reads, for
// both readers, so that every size starts where a program starts.
void EvictCaches() {
  static std::vector<unsigned char> scratch(std::size_t{96} << 20);
  static unsigned char stamp = 0;
  ++stamp;
  for (std::size_t i = 0; i < scratch.size(); i += 64) scratch[i] = stamp;
  benchmark::DoNotOptimize(scratch.data());
}

enum class Cache { kWarm, kCold };

// Reading alone: read(text) gives what it read, released outside the timed part.
template <class Read>
void TimeReads(benchmark::State& state, Cache cache, Read read) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (cache == Cache::kCold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    auto result = read(state, text);
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

std::unique_ptr<XmlTree> TreeOf(benchmark::State&, const std::string& text) {
  auto tree = std::make_unique<XmlTree>();
  tree->SetText(text);
  benchmark::DoNotOptimize(tree->ChildCount());
  return tree;
}

std::unique_ptr<pugi::xml_document> PugixmlOf(benchmark::State& state, const std::string& text) {
  auto doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size());
  if (!result) state.SkipWithError(result.description());
  benchmark::DoNotOptimize(doc->first_child());
  return doc;
}

void BM_TreeRead(benchmark::State& state) { TimeReads(state, Cache::kWarm, TreeOf); }
BENCHMARK(BM_TreeRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state) { TimeReads(state, Cache::kWarm, PugixmlOf); }
BENCHMARK(BM_PugixmlParse)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_TreeReadCold(benchmark::State& state) { TimeReads(state, Cache::kCold, TreeOf); }
BENCHMARK(BM_TreeReadCold)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseCold(benchmark::State& state) { TimeReads(state, Cache::kCold, PugixmlOf); }
BENCHMARK(BM_PugixmlParseCold)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Reading and releasing: a tree of owned nodes visits every node again to release it, where
// pugixml drops whole pages.
void BM_TreeReadAndRelease(benchmark::State& state) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    XmlTree tree;
    tree.SetText(text);
    benchmark::DoNotOptimize(tree.ChildCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TreeReadAndRelease)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseAndRelease(benchmark::State& state) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlParseAndRelease)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_TreeWrite(benchmark::State& state) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  XmlTree tree;
  tree.SetText(text);
  for (auto _ : state) {
    std::string written = tree.GetText();
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TreeWrite)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The writer alone: the same text into a buffer kept between runs. A fresh 10 MB string costs
// thousands of page faults each time, which grows faster than the text does.
void BM_TreeWriteReusedBuffer(benchmark::State& state) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  XmlTree tree;
  tree.SetText(text);
  std::string written;
  for (auto _ : state) {
    written.clear();
    for (const auto& child : tree.Children()) child->AppendNodeText(written, 0);
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TreeWriteReusedBuffer)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PugixmlWrite(benchmark::State& state) {
  const std::string& text = Package(static_cast<int>(state.range(0)));
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
      out.append(static_cast<const char*>(data), size);
    }
  };
  for (auto _ : state) {
    // Reserved as our writer reserves its text: otherwise the string's regrowth is measured.
    StringWriter writer;
    writer.out.reserve(text.size());
    doc.save(writer, "  ", pugi::format_indent);
    benchmark::DoNotOptimize(writer.out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlWrite)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

constexpr std::size_t kBase64Bytes = 8u << 20;

const std::string& Base64Input() {
  static const std::string bytes = RandomBytes(kBase64Bytes, 3);
  return bytes;
}

const std::string& Base64Text() {
  static const std::string text = [] {
    std::string t;
    Base64().Encode(Base64Input(), t);
    return t;
  }();
  return text;
}

void BM_Base64Encode(benchmark::State& state) {
  const std::string& bytes = Base64Input();
  Base64 codec;
  std::string text;
  for (auto _ : state) {
    codec.Encode(bytes, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);

void BM_OpenSSLEncodeBlock(benchmark::State& state) {
  const std::string& bytes = Base64Input();
  std::string text;
  for (auto _ : state) {
    text.resize((bytes.size() + 2) / 3 * 4 + 1);
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpenSSLEncodeBlock)->Unit(benchmark::kMillisecond);

void BM_Base64Decode(benchmark::State& state) {
  const std::string& text = Base64Text();
  Base64 codec;  // ignoring invalid characters, as every caller does
  std::string bytes;
  for (auto _ : state) {
    codec.Decode(text, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

void BM_OpenSSLDecodeBlock(benchmark::State& state) {
  const std::string& text = Base64Text();
  std::string bytes;
  for (auto _ : state) {
    bytes.resize(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OpenSSLDecodeBlock)->Unit(benchmark::kMillisecond);

// Stored Base64 broken into lines, as other tools write it: the lenient path.
void BM_Base64DecodeWithLineBreaks(benchmark::State& state) {
  static const std::string text = [] {
    std::string t;
    const std::string& clean = Base64Text();
    for (std::size_t i = 0; i < clean.size(); i += 76) t.append(clean, i, 76).append("\r\n");
    return t;
  }();
  Base64 codec;
  std::string bytes;
  for (auto _ : state) {
    codec.Decode(text, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64DecodeWithLineBreaks)->Unit(benchmark::kMillisecond);

}  // namespace
