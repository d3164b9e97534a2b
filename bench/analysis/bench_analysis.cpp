// A keystroke in the try box of a package of 2,000 and of 20,000 records: the records read from
// the tree again, the compiled expressions kept (none changed), and a 200-character chat line
// replaced, within a millisecond at 20,000. And the check of the whole package, GIFs included,
// growing with the package, not with its square.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysed_record.h"
#include "analysis/expression_set.h"
#include "analysis/package_check.h"
#include "analysis/replacement.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace {

// A small valid GIF of the given size (one frame, two colours, every code a literal).
std::string SmallGif(int w, int h) {
  std::string g = "GIF89a";
  auto word = [&g](int v) {
    g += static_cast<char>(v & 255);
    g += static_cast<char>(v >> 8);
  };
  word(w);
  word(h);
  g += std::string("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9);
  g += ',';
  word(0);
  word(0);
  word(w);
  word(h);
  g += '\0';
  g += '\x02';
  g += std::string("\x02\x44\x01\x00", 4);  // a token data block; the check reads no pixels
  g += ';';
  return g;
}

// Expressions in the styles packages use: classic faces with variants, :code: words, words with
// boundaries, alternations. Paste texts that their expressions match.
struct RecordPlan {
  std::string expression, paste;
};
RecordPlan MakePlan(int k) {
  const std::string n = std::to_string(k);
  switch (k % 5) {
    case 0:
      return {":" + n + "-?[)D]", ":" + n + ")"};
    case 1:
      return {":em" + n + ":", ":em" + n + ":"};
    case 2:
      return {"(?i)\\bw" + n + "\\b", "w" + n};
    case 3:
      return {";" + n + "\\)|;" + n + "-\\)", ";" + n + ")"};
    default:
      return {"\\(" + n + "[*]\\)", "(" + n + "*)"};
  }
}

struct Package {
  XmlDataFile db{""};
  std::vector<const XmlNode*> nodes;
  explicit Package(int records) {
    const std::string gif = SmallGif(19, 19);
    for (int k = 0; k < records; ++k) {
      const RecordPlan plan = MakePlan(k);
      XmlNode* r = db.DataRoot()->AddChild("record", SettingValue("Face " + std::to_string(k)));
      WriteAttribute(*r, "ImageIndex", SettingValue(k % 40));
      r->AddChild("Expression", plan.expression);
      r->AddChild("PasteText", plan.paste);
      r->AddChild("Proto", std::string(k % 50 == 0 ? "irc" : ""));
      gp::WriteBinaryValue(*r->AddChild("Image"), k % 3 == 0 ? gif : std::string());
      nodes.push_back(r);
    }
  }
};

// 200 characters of chat with a few of the package's emoticons in it.
std::string ChatLine() {
  std::string line =
      "hey :5) did you see w12 yesterday? it was at 06:38 on http://example.com/?id=0 :em11: "
      "and then ;13) we went (14*) home, so tired :0D but happy; see you tomorrow at 10:30 "
      ":em1991:";
  while (line.size() < 200) line += " ok";
  line.resize(200);
  return line;
}

std::string WordChars() {
  return gp::WithCodePageLetters(std::string(RegExpr::kBaseWordChars), gp::ActiveCodePage());
}

void BM_TryKeystroke(benchmark::State& state) {
  gp::SetActiveCodePage(1252);
  Package package(static_cast<int>(state.range(0)));
  gp::analysis::ExpressionSet set(WordChars());
  set.Update(gp::analysis::ReadRecords(package.nodes, false));
  const std::string line = ChatLine();
  size_t spans = 0;
  for (auto _ : state) {
    const auto records = gp::analysis::ReadRecords(package.nodes, false);
    set.Update(records);
    const auto found = gp::analysis::FindReplacements(
        line, set, gp::analysis::RecordsForProtocol(set, "", gp::ActiveCodePage()));
    spans = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["spans"] = static_cast<double>(spans);
  state.counters["compiles"] = static_cast<double>(set.Compilations());
}
BENCHMARK(BM_TryKeystroke)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The keystroke after a record's expression changed: one expression compiled again.
void BM_TryAfterARecordChanged(benchmark::State& state) {
  gp::SetActiveCodePage(1252);
  Package package(static_cast<int>(state.range(0)));
  gp::analysis::ExpressionSet set(WordChars());
  auto records = gp::analysis::ReadRecords(package.nodes, false);
  set.Update(records);
  const std::string line = ChatLine();
  int flip = 0;
  for (auto _ : state) {
    records[700].expression = (++flip % 2) ? ":changed:" : ":em700:";
    set.Update(records);
    benchmark::DoNotOptimize(gp::analysis::FindReplacements(
        line, set, gp::analysis::RecordsForProtocol(set, "", gp::ActiveCodePage())));
  }
}
BENCHMARK(BM_TryAfterARecordChanged)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The whole check as the window runs it on a package just opened: read, compile, check.
void BM_CheckPackage(benchmark::State& state) {
  gp::SetActiveCodePage(1252);
  Package package(static_cast<int>(state.range(0)));
  gp::analysis::PackageFacts facts;
  facts.stripCount = 40;
  size_t problems = 0;
  for (auto _ : state) {
    gp::analysis::ExpressionSet set(WordChars());
    const auto records = gp::analysis::ReadRecords(package.nodes, true);
    const auto found = gp::analysis::CheckPackage(records, set, facts, gp::ActiveCodePage());
    problems = found.size();
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckPackage)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
