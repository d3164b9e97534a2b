// The replacement rule of a whole package over many chat lines: this program's matcher beside
// PCRE2 doing the same rule, with its interpreter and its JIT, one compiled pattern per record
// (each record's next match kept until the scan passes it, as a careful caller would), and with
// the JIT on one alternation of every record's expression (the earliest match there is the
// rule's: the first alternative in list order wins a tie). Every side's spans are compared
// before anything is timed. Packages: Pidgin's default theme as imported (when installed), and
// generated packages of 2,000 and 20,000 records for the growth.
//   bench_package_rule [benchmark options]

#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysed_record.h"
#include "analysis/expression_set.h"
#include "analysis/replacement.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "themes/code_expression.h"
#include "themes/theme_source.h"

namespace {

// splitmix64: the same packages and lines on every run and machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

struct Package {
  std::string name;
  std::vector<std::string> expressions;
  std::vector<std::string> codes;  // texts the expressions match, for the chat lines
};

Package PidginTheme() {
  Package p{"pidgin", {}, {}};
  const std::string folder = "/usr/share/pixmaps/pidgin/emotes/default";
  if (!std::filesystem::exists(folder + "/theme")) return p;
  const gp::CodePage& page = gp::ActiveCodePage();
  for (const gp::ThemeEntry& entry : gp::ReadThemeSource(folder).Contents.Entries) {
    std::vector<std::string> codes;
    for (const std::string& code : entry.Codes) codes.push_back(page.FromUtf8(code));
    p.expressions.push_back(gp::CodesExpression(codes));
    p.codes.insert(p.codes.end(), codes.begin(), codes.end());
  }
  return p;
}

// Records in the styles packages use: faces with variants, :code: words, words with boundaries,
// alternations.
Package Generated(int records) {
  Package p{std::to_string(records / 1000) + "k", {}, {}};
  for (int k = 0; k < records; ++k) {
    const std::string n = std::to_string(k);
    switch (k % 5) {
      case 0:
        p.expressions.push_back(":" + n + "-?[)D]");
        p.codes.push_back(":" + n + ")");
        break;
      case 1:
        p.expressions.push_back(":em" + n + ":");
        p.codes.push_back(":em" + n + ":");
        break;
      case 2:
        p.expressions.push_back("(?i)\\bw" + n + "\\b");
        p.codes.push_back("W" + n);
        break;
      case 3:
        p.expressions.push_back(";" + n + "\\)|;" + n + "-\\)");
        p.codes.push_back(";" + n + "-)");
        break;
      default:
        p.expressions.push_back("\\(" + n + "[*]\\)");
        p.codes.push_back("(" + n + "*)");
    }
  }
  return p;
}

const std::vector<std::string> kWords = {
    "hi",      "hello", "how",  "are",   "you", "today", "I",     "think",  "that", "is",
    "a",       "good",  "idea", "see",   "at",  "12:30", "ok",    "thanks", "re:",  "the",
    "meeting", "was",   "long", "(brb)", "x2",  "what",  "do",    "we",     "need", "for",
    "dinner",  "beer?", "wait", "-",     "...", "100%",  "[link]"};

std::vector<std::string> ChatLines(const Package& p, int count) {
  Random rnd(160);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    std::string line;
    for (int words = 3 + rnd.Below(12); words > 0; --words) {
      if (!line.empty()) line += ' ';
      line += rnd.Below(100) < 12
                  ? p.codes[static_cast<size_t>(rnd.Below(static_cast<int>(p.codes.size())))]
                  : kWords[static_cast<size_t>(rnd.Below(static_cast<int>(kWords.size())))];
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// What the rule found over all lines: spans and a checksum of their places and records.
struct Tally {
  uint64_t spans = 0, checksum = 0;
  void Add(int start, int length, int record) {
    ++spans;
    checksum = checksum * 1000003u + static_cast<uint64_t>(start * 131 + length * 7 + record);
  }
  bool operator==(const Tally&) const = default;
};

class OurRule {
 public:
  explicit OurRule(const Package& p)
      : set_(gp::WithCodePageLetters(std::string(RegExpr::kBaseWordChars), gp::ActiveCodePage())) {
    std::vector<gp::analysis::Record> records(p.expressions.size());
    for (size_t k = 0; k < records.size(); ++k) {
      records[k].key = &records[k];
      records[k].expression = p.expressions[k];
    }
    set_.Update(records);
    all_ = gp::analysis::RecordsForProtocol(set_, "", gp::ActiveCodePage());
  }
  Tally Run(const std::vector<std::string>& lines) {
    Tally t;
    for (const std::string& line : lines)
      for (const gp::analysis::Replacement& r : gp::analysis::FindReplacements(line, set_, all_))
        t.Add(r.start, r.length, r.record);
    return t;
  }

 private:
  gp::analysis::ExpressionSet set_;
  std::vector<int> all_;
};

// PCRE2 options that give this dialect's defaults (s on, $ only at the very end).
constexpr uint32_t kPcreOptions = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;

pcre2_code* PcreCompile(const std::string& expr, bool jit) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expr.data()), expr.size(),
                                   kPcreOptions, &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::runtime_error("PCRE2 does not compile it: " +
                             std::string(reinterpret_cast<const char*>(message)));
  }
  if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0)
    throw std::runtime_error("PCRE2 has no JIT here");
  return code;
}

// One pattern per record, the rule done as the record-by-record search does it.
class PcrePerRecord {
 public:
  PcrePerRecord(const Package& p, bool jit) {
    for (const std::string& e : p.expressions) codes_.push_back(PcreCompile(e, jit));
    data_ = pcre2_match_data_create(1, nullptr);
  }
  ~PcrePerRecord() {
    for (pcre2_code* c : codes_) pcre2_code_free(c);
    pcre2_match_data_free(data_);
  }
  Tally Run(const std::vector<std::string>& lines) {
    Tally t;
    struct Hit {
      bool searched = false;
      long start = -1, length = 0;
    };
    std::vector<Hit> hits(codes_.size());
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      std::fill(hits.begin(), hits.end(), Hit{});
      const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
      long pos = 0;
      const long end = static_cast<long>(line.size());
      while (pos < end) {
        int best = -1;
        for (size_t k = 0; k < codes_.size(); ++k) {
          Hit& h = hits[k];
          if (!h.searched || (h.start >= 0 && h.start < pos)) {
            h.searched = true;
            h.start = -1;
            if (pcre2_match(codes_[k], subject, line.size(), static_cast<PCRE2_SIZE>(pos), 0, data_,
                            nullptr) >= 0) {
              const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
              h.start = static_cast<long>(ov[0]);
              h.length = static_cast<long>(ov[1] - ov[0]);
            }
          }
          if (h.start >= 0 && (best < 0 || h.start < hits[static_cast<size_t>(best)].start))
            best = static_cast<int>(k);
        }
        if (best < 0) break;
        const Hit& h = hits[static_cast<size_t>(best)];
        if (h.length == 0) {
          pos = h.start + 1;
          continue;
        }
        t.Add(static_cast<int>(h.start), static_cast<int>(h.length), best);
        pos = h.start + h.length;
      }
    }
    return t;
  }

 private:
  std::vector<pcre2_code*> codes_;
  pcre2_match_data* data_;
};

// Every record's expression as one alternative, in list order, each in a group of its own that
// tells which record matched (the themes' and generated expressions hold no groups).
class PcreCombined {
 public:
  explicit PcreCombined(const Package& p) {
    std::string all;
    for (const std::string& e : p.expressions) all += (all.empty() ? "(" : "|(") + e + ")";
    code_ = PcreCompile(all, true);
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  ~PcreCombined() {
    pcre2_code_free(code_);
    pcre2_match_data_free(data_);
  }
  Tally Run(const std::vector<std::string>& lines) {
    Tally t;
    for (const std::string& line : lines) {
      const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
      PCRE2_SIZE pos = 0;
      while (pos < line.size()) {
        const int rc = pcre2_match(code_, subject, line.size(), pos, 0, data_, nullptr);
        if (rc < 0) break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
        if (ov[1] == ov[0]) {
          pos = ov[0] + 1;
          continue;
        }
        // The highest group set is the record: groups before it took no part.
        t.Add(static_cast<int>(ov[0]), static_cast<int>(ov[1] - ov[0]), rc - 2);
        pos = ov[1];
      }
    }
    return t;
  }

 private:
  pcre2_code* code_;
  pcre2_match_data* data_;
};

struct Workload {
  Package package;
  std::vector<std::string> lines;
  bool combines = false;  // PCRE2 compiles the alternation of all (it has a size limit)
};

std::vector<Workload>& Workloads() {
  static std::vector<Workload> w;
  return w;
}

template <typename Side, typename... Args>
void Time(benchmark::State& state, const Workload* w, Args... args) {
  Side side(w->package, args...);
  Tally t;
  for (auto _ : state) {
    t = side.Run(w->lines);
    benchmark::DoNotOptimize(t);
  }
  state.counters["spans"] = static_cast<double>(t.spans);
}

// Prints each side's time over the first (this program's) of its package.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        const std::string name = run.run_name.function_name;
        order_.push_back(name);
        times_[name] = run.GetAdjustedRealTime();
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& name : order_) {
      const std::string package = name.substr(name.find('/') + 1);
      auto ours = times_.find("Ours/" + package);
      if (ours == times_.end() || name == ours->first) continue;
      std::printf("%-24s matcher / this: %.3f\n", name.c_str(), ours->second / times_[name]);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  gp::SetActiveCodePage(1252);
  std::vector<Package> packages;
  Package pidgin = PidginTheme();
  if (pidgin.expressions.empty())
    std::printf("pidgin-data is not installed: its theme is left out\n");
  else
    packages.push_back(std::move(pidgin));
  packages.push_back(Generated(2000));
  packages.push_back(Generated(20000));
  Workloads().reserve(packages.size());
  bool same = true;
  for (Package& p : packages) {
    Workload& w = Workloads().emplace_back();
    w.lines = ChatLines(p, p.name == "pidgin" ? 160000 : 20000);
    w.package = std::move(p);
    const Tally ours = OurRule(w.package).Run(w.lines);
    const Tally interp = PcrePerRecord(w.package, false).Run(w.lines);
    const Tally jit = PcrePerRecord(w.package, true).Run(w.lines);
    Tally combined;
    try {
      combined = PcreCombined(w.package).Run(w.lines);
      w.combines = true;
    } catch (const std::runtime_error& e) {
      std::printf("%s: no combined alternation (%s)\n", w.package.name.c_str(), e.what());
      combined = ours;
    }
    const bool agree = ours == interp && ours == jit && ours == combined;
    std::printf(
        "%s: %zu records, %zu lines, spans %llu / %llu / %llu / %llu%s\n", w.package.name.c_str(),
        w.package.expressions.size(), w.lines.size(), static_cast<unsigned long long>(ours.spans),
        static_cast<unsigned long long>(interp.spans), static_cast<unsigned long long>(jit.spans),
        static_cast<unsigned long long>(combined.spans), agree ? " (same)" : " (DIFFERENT)");
    same = same && agree;
  }
  for (const Workload& w : Workloads()) {
    const std::string n = w.package.name;
    benchmark::RegisterBenchmark(("Ours/" + n).c_str(), Time<OurRule>, &w)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pcre2PerRecord/" + n).c_str(), Time<PcrePerRecord, bool>, &w,
                                 false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pcre2JitPerRecord/" + n).c_str(), Time<PcrePerRecord, bool>, &w,
                                 true)
        ->Unit(benchmark::kMillisecond);
    if (w.combines)
      benchmark::RegisterBenchmark(("Pcre2JitCombined/" + n).c_str(), Time<PcreCombined>, &w)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return same ? 0 : 1;
}
