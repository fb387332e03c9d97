// The key decoder alone: one key's bytes in, its PC report out, against the
// least any decoder must do for them (compare the bytes with the sequence
// and hand out the key). The table holds xterm's key strings, as the
// terminal description fills it. For instruction counts,
//   valgrind --tool=callgrind --toggle-collect='*CountLoop*' drill_keydecoder_bench --count=ROW
// runs the key of row ROW (BM_KeyDecode... without the prefix) CountRuns
// times and nothing else: the instructions collected over CountRuns are the
// instructions of one key.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminalkeys.h"

namespace {

// xterm's key strings (infocmp xterm-256color), as the table is built from
// the terminal description.
KeyTable XtermTable() {
  KeyTable table;
  for (const KeyCap& cap : TerminfoKeyCaps()) {
    std::string s;
    const std::string& n = cap.name;
    if (n == "kcuu1") s = "\x1bOA";
    if (n == "kcud1") s = "\x1bOB";
    if (n == "kcuf1") s = "\x1bOC";
    if (n == "kcub1") s = "\x1bOD";
    if (n == "khome") s = "\x1bOH";
    if (n == "kend") s = "\x1bOF";
    if (n == "kich1") s = "\x1b[2~";
    if (n == "kdch1") s = "\x1b[3~";
    if (n == "kpp") s = "\x1b[5~";
    if (n == "knp") s = "\x1b[6~";
    if (n == "kent") s = "\x1bOM";
    if (n == "kcbt") s = "\x1b[Z";
    static const char* const fkeys[12] = {"OP",   "OQ",   "OR",   "OS",   "[15~", "[17~",
                                          "[18~", "[19~", "[20~", "[21~", "[23~", "[24~"};
    static const char* const mods[5] = {"", "2", "5", "6", "3"};  // kf1, kf13, kf25, kf37, kf49
    if (n.size() > 2 && n.rfind("kf", 0) == 0 && n[2] >= '0' && n[2] <= '9') {
      int f = std::stoi(n.substr(2)) - 1;
      std::string base = fkeys[f % 12];
      if (f < 12) {
        s = "\x1b" + base;
      } else if (base[0] == 'O') {
        s = std::string("\x1b[1;") + mods[f / 12] + base[1];
      } else {
        s = "\x1b" + base.substr(0, base.size() - 1) + ";" + mods[f / 12] + "~";
      }
    }
    // The modified cursor keys: kUP3 is ESC [1;3A, kDC5 is ESC [3;5~ ...
    static const struct {
      const char* stem;
      const char* form;
    } cursor[] = {{"kUP", "[1;%sA"},  {"kDN", "[1;%sB"}, {"kRIT", "[1;%sC"}, {"kLFT", "[1;%sD"}, {"kHOM", "[1;%sH"},
                  {"kEND", "[1;%sF"}, {"kIC", "[2;%s~"}, {"kDC", "[3;%s~"},  {"kPRV", "[5;%s~"}, {"kNXT", "[6;%s~"}};
    for (const auto& c : cursor) {
      std::string stem = c.stem;
      if (n.rfind(stem, 0) != 0) continue;
      std::string digit = n.size() == stem.size() ? "2" : n.substr(stem.size());
      if (digit.size() != 1 || digit[0] < '2' || digit[0] > '8') continue;
      std::string form = c.form;
      form.replace(form.find("%s"), 2, digit);
      s = "\x1b" + form;
    }
    if (!s.empty()) table.Add(s, cap.key);
  }
#ifndef DRILL_KEYS_BEFORE
  table.RememberWholeReads();
#endif
  return table;
}

const KeyTable& Table() {
  static const KeyTable table = XtermTable();
  return table;
}

// The floor: the bytes compared with the one sequence, the key handed out.
[[gnu::noinline]] std::size_t PlainCompareOnce(std::string_view bytes, DecodedKey* room) {
  constexpr std::string_view up = "\x1bOA";
  if (bytes.size() < up.size() || bytes.compare(0, up.size(), up) != 0) return 0;
  room[0] = {{0, 0x48}};
  return up.size();
}

void BM_KeyDecodePlainCompare(benchmark::State& state) {
  std::vector<DecodedKey> out(16);
  std::string_view bytes = "\x1bOA";
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainCompareOnce(bytes, out.data()));
    benchmark::DoNotOptimize(out.data());
  }
}

// One key through the decoder's whole-read call, which returns its keys in a
// vector of their own.
[[gnu::noinline]] std::size_t DecodeReadOnce(std::string_view bytes, const KeyTable& table) {
  PasteState paste;
  DecodedKeys d = DecodeKeys(bytes, 0, table, 862, paste);
  return d.keys.size() + d.used;
}

void DecodeRead(benchmark::State& state, std::string_view bytes) {
  const KeyTable& table = Table();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeReadOnce(bytes, table));
}

// Up as xterm's description names it (a table entry), and in the form a
// terminal sends outside cursor key mode (a standard form the table lacks).
void BM_KeyDecodeReadUpTable(benchmark::State& state) { DecodeRead(state, "\x1bOA"); }
void BM_KeyDecodeReadUpStandard(benchmark::State& state) { DecodeRead(state, "\x1b[A"); }
void BM_KeyDecodeReadCtrlLeft(benchmark::State& state) { DecodeRead(state, "\x1b[1;5D"); }
void BM_KeyDecodeReadLetter(benchmark::State& state) { DecodeRead(state, "a"); }

BENCHMARK(BM_KeyDecodePlainCompare);
BENCHMARK(BM_KeyDecodeReadUpTable);
BENCHMARK(BM_KeyDecodeReadUpStandard);
BENCHMARK(BM_KeyDecodeReadCtrlLeft);
BENCHMARK(BM_KeyDecodeReadLetter);

#ifndef DRILL_KEYS_BEFORE
// The decoder as the input calls it: keys written to room it keeps.
[[gnu::noinline]] std::size_t DecodeIntoOnce(std::string_view bytes, const KeyTable& table,
                                             std::vector<DecodedKey>& out) {
  PasteState paste;
  return DecodeKeysInto(bytes, 0, table, 862, paste, out.data()).keys;
}

void DecodeInto(benchmark::State& state, std::string_view bytes) {
  const KeyTable& table = Table();
  std::vector<DecodedKey> out(16);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeIntoOnce(bytes, table, out));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_KeyDecodeUpTable(benchmark::State& state) { DecodeInto(state, "\x1bOA"); }
void BM_KeyDecodeUpStandard(benchmark::State& state) { DecodeInto(state, "\x1b[A"); }
void BM_KeyDecodeCtrlLeft(benchmark::State& state) { DecodeInto(state, "\x1b[1;5D"); }
void BM_KeyDecodeLetter(benchmark::State& state) { DecodeInto(state, "a"); }
void BM_KeyDecodeKittyAltA(benchmark::State& state) { DecodeInto(state, "\x1b[97;3u"); }

BENCHMARK(BM_KeyDecodeUpTable);
BENCHMARK(BM_KeyDecodeUpStandard);
BENCHMARK(BM_KeyDecodeCtrlLeft);
BENCHMARK(BM_KeyDecodeLetter);
BENCHMARK(BM_KeyDecodeKittyAltA);
#endif

// Building the table from xterm's key strings, as the first read does.
void BM_KeyTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    KeyTable table = XtermTable();
    benchmark::DoNotOptimize(&table);
  }
}
BENCHMARK(BM_KeyTableBuild);

}  // namespace

namespace {

constexpr int CountRuns = 100000;

struct CountRow {
  const char* name;
  std::string_view bytes;
  int kind;  // 0 the floor, 1 the whole-read call, 2 the call of the input
};

// One loop for each kind, so that each row counts its own call and nothing of
// the others'; the input's call is the one TerminalInput makes, inline.
template <int Kind>
[[gnu::noinline]] std::size_t CountLoop(const CountRow& row) {
  const KeyTable& table = Table();
  std::vector<DecodedKey> out(16);
  PasteState paste;
  std::size_t sum = 0;
  for (int i = 0; i < CountRuns; ++i) {
    if constexpr (Kind == 0) sum += PlainCompareOnce(row.bytes, out.data());
    if constexpr (Kind == 1) sum += DecodeReadOnce(row.bytes, table);
#ifndef DRILL_KEYS_BEFORE
    if constexpr (Kind == 2) sum += DecodeKeysInto(row.bytes, 0, table, 862, paste, out.data()).keys;
#endif
    benchmark::DoNotOptimize(out.data());
  }
  return sum;
}

std::size_t CountLoopOf(const CountRow& row) {
  switch (row.kind) {
    case 0:
      return CountLoop<0>(row);
    case 1:
      return CountLoop<1>(row);
    default:
      return CountLoop<2>(row);
  }
}

}  // namespace

int main(int argc, char** argv) {
  static const CountRow rows[] = {
      {"PlainCompare", "\x1bOA", 0},    {"ReadUpTable", "\x1bOA", 1}, {"ReadUpStandard", "\x1b[A", 1},
      {"ReadCtrlLeft", "\x1b[1;5D", 1}, {"ReadLetter", "a", 1},       {"UpTable", "\x1bOA", 2},
      {"UpStandard", "\x1b[A", 2},      {"CtrlLeft", "\x1b[1;5D", 2}, {"Letter", "a", 2},
      {"KittyAltA", "\x1b[97;3u", 2},
  };
  if (argc == 2 && std::string_view(argv[1]).rfind("--count=", 0) == 0) {
    std::string_view name = std::string_view(argv[1]).substr(8);
    Table();  // built outside the count
    for (const CountRow& row : rows) {
      if (name == row.name) return CountLoopOf(row) == 0 ? 1 : 0;
    }
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
