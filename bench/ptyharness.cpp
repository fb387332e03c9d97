// The terminal backend on a pseudo-terminal of 80x25 for the benchmarks of
// what the user's terminal receives: the keys arrive as the terminal's own
// escape sequences, and every byte the backend writes is counted on the far
// side, beside the cells that changed and a plain minimal encoding of each
// change.
#include "bench/ptyharness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/encodercompare.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/glyphs.h"
#include "terminal/terminal.h"

// Last: its capability macros must not reach the headers above.
#include <term.h>
#undef lines
#undef columns

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
// Written to the slave after each step; once it is read back, everything the
// backend wrote before it has been read too (the pty hands bytes over late).
constexpr char Marker[] = "\x1b_tbench\x1b\\";
constexpr int MarkerLength = sizeof Marker - 1;

// --- The pseudo-terminal in place of standard input and output --------------

struct SavedEnv {
  std::string name;
  std::optional<std::string> value;
};

struct PtySession {
  int master = -1;
  int slave = -1;
  int savedIn = -1;
  int savedOut = -1;
  std::vector<SavedEnv> env;
};

void SetEnv(PtySession& s, const char* name, const char* value) {
  const char* old = std::getenv(name);
  s.env.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

bool OpenPty(PtySession& s, std::string& error) {
  struct winsize ws {};
  ws.ws_row = ScreenRows;
  ws.ws_col = ScreenColumns;
  if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0) {
    error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // openpty sets the size already; set it again the way a terminal would.
  ioctl(s.slave, TIOCSWINSZ, &ws);
  std::fflush(stdout);
  s.savedIn = dup(STDIN_FILENO);
  s.savedOut = dup(STDOUT_FILENO);
  if (s.savedIn < 0 || s.savedOut < 0 || dup2(s.slave, STDIN_FILENO) < 0 || dup2(s.slave, STDOUT_FILENO) < 0) {
    error = std::string("dup2: ") + std::strerror(errno);
    return false;
  }
  SetEnv(s, "TERM", "xterm-256color");
  // Either would override the size the pty reports.
  SetEnv(s, "LINES", nullptr);
  SetEnv(s, "COLUMNS", nullptr);
  return true;
}

void ClosePty(PtySession& s) {
  std::fflush(stdout);
  if (s.savedIn >= 0) {
    dup2(s.savedIn, STDIN_FILENO);
    close(s.savedIn);
  }
  if (s.savedOut >= 0) {
    dup2(s.savedOut, STDOUT_FILENO);
    close(s.savedOut);
  }
  for (auto it = s.env.rbegin(); it != s.env.rend(); ++it) {
    if (it->value) {
      setenv(it->name.c_str(), it->value->c_str(), 1);
    } else {
      unsetenv(it->name.c_str());
    }
  }
  if (s.slave >= 0) close(s.slave);
  if (s.master >= 0) close(s.master);
  s = PtySession{};
}

// Opens the pty, or marks the benchmark skipped with the reason.
bool OpenPtyOrSkip(benchmark::State& state, PtySession& pty) {
  std::string error;
  if (OpenPty(pty, error)) return true;
  ClosePty(pty);
  state.SkipWithError(error.c_str());
  return false;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(w);
  }
}

// The bytes the terminal received since the last drain, or -1 when the marker
// does not come back.
long Drain(const PtySession& s) {
  WriteAll(s.slave, Marker);
  std::string got;
  char buffer[8192];
  for (;;) {
    if (got.size() >= static_cast<std::size_t>(MarkerLength) &&
        got.compare(got.size() - MarkerLength, MarkerLength, Marker) == 0)
      return static_cast<long>(got.size()) - MarkerLength;
    struct pollfd p {
      s.master, POLLIN, 0
    };
    int r = poll(&p, 1, 5000);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    ssize_t n = read(s.master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

// The sequence the terminal description names for a key (null cap: none).
std::string KeySequence(const char* cap, const char* fallback) {
  const char* s = cap ? tigetstr(cap) : nullptr;
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? fallback : s;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int ChangedCells(const Byte* a, const Byte* b) {
  int n = 0;
  for (int i = 0; i < VisibleBytes; i += 2)
    if (a[i] != b[i] || a[i + 1] != b[i + 1]) ++n;
  return n;
}

// The bytes of a plain minimal encoding of the change from a to b, on a
// terminal of 16 colours: an absolute cursor move per run of changed cells,
// one SGR per attribute change naming only what changed, the glyphs in
// UTF-8, then the cursor. pen is the attribute the terminal holds (-1: none).
long MinimalBytes(const Byte* a, const Byte* b, int cursorX, int cursorY, int& pen) {
  auto digits = [](int n) { return n >= 10 ? 2 : 1; };
  long bytes = 0;
  int atX = -1, atY = -1;  // where the cursor is after the last glyph
  for (int y = 1; y <= ScreenRows; ++y) {
    for (int x = 1; x <= ScreenColumns; ++x) {
      int o = CellOffset(x, y);
      if (a[o] == b[o] && a[o + 1] == b[o + 1]) continue;
      if (atX != x || atY != y) bytes += 4 + digits(y) + digits(x);  // ESC [ y ; x H
      int attr = b[o + 1];
      if (attr != pen) {
        int params = 0, length = 0;
        if (pen < 0 || (attr & 0x0F) != (pen & 0x0F)) ++params, length += 2;
        if (pen < 0 || (attr & 0x70) != (pen & 0x70)) ++params, length += 2;
        if (pen < 0 || (attr & 0x80) != (pen & 0x80)) ++params, length += (attr & 0x80) ? 1 : 2;
        bytes += 3 + length + params - 1;  // ESC [ params m
        pen = attr;
      }
      std::string glyph;
      AppendUtf8(glyph, GlyphOf(b[o], 862));
      bytes += static_cast<long>(glyph.size());
      atX = x + 1;
      atY = y;
    }
  }
  if (atX != cursorX || atY != cursorY) bytes += 4 + digits(cursorY) + digits(cursorX);
  return bytes;
}

// --- The keystrokes of one benchmark ----------------------------------------

struct KeyStep {
  std::string label;
  std::string bytes;  // what the terminal sends for the key
};

struct KeyRun {
  benchmark::State* state = nullptr;
  ConsoleBackend* terminal = nullptr;
  const PtySession* pty = nullptr;
  std::vector<KeyStep> cycle;             // one iteration
  std::vector<KeyStep> prelude;           // typed once before the first iteration, not counted
  std::vector<RawKey> exitKeys{{27, 0}};  // leave the screen once the iterations are done
  std::size_t next = 0, preludeNext = 0, exitNext = 0;
  bool finished = false;
  bool started = false;  // the first screen has been shown
  bool timing = false;
  bool pressed = false;  // a key was sent and its output not yet counted
  bool failed = false;
  long fullRepaint = 0;
  long long bytes = 0, keys = 0, changed = 0, minimal = 0;
  int cursorX = 1, cursorY = 1, pen = -1;
  std::vector<long long> bytesOfStep;
  std::vector<double> cpuOfStep;      // seconds
  std::vector<ScreenChange> changes;  // the first of them, for the encoders' CPU
  double cpuSeconds = 0, stepStart = 0;
  Byte presented[VisibleBytes] = {};
  Byte atLastKey[VisibleBytes] = {};
};

KeyRun run;

// Sits between the console and the terminal backend: each wait for a key is
// the end of one keystroke's work, where the output is counted and the next
// key is typed.
class MeasuringBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    std::memcpy(run.presented, cells, VisibleBytes);
    run.cursorX = cursorX;
    run.cursorY = cursorY;
    run.terminal->Present(cells, cursorX, cursorY);
  }
  bool KeyAvailable() override { return run.terminal->KeyAvailable(); }
  RawKey WaitKey() override;
  MouseEvent LastMouse() override { return run.terminal->LastMouse(); }
  void Bell() override { run.terminal->Bell(); }
  void Sleep(int ms) override { run.terminal->Sleep(ms); }
  void Tone(int hz) override { run.terminal->Tone(hz); }
  void Finish() override { run.terminal->Finish(); }
};

// The keys that leave the screen, the last one repeated while it still waits.
RawKey NextExitKey() {
  const RawKey k = run.exitKeys[std::min(run.exitNext, run.exitKeys.size() - 1)];
  ++run.exitNext;
  return k;
}

RawKey MeasuringBackend::WaitKey() {
  if (run.failed || run.finished) return NextExitKey();
  // What the backend put off until the wait for a key goes out now: the
  // step's bytes are all counted with it.
  run.terminal->Sleep(0);
  if (run.timing) {
    const double spent = ThreadCpuSeconds() - run.stepStart;
    run.cpuSeconds += spent;
    if (run.pressed) run.cpuOfStep[(run.next + run.cycle.size() - 1) % run.cycle.size()] += spent;
    run.state->PauseTiming();
  }
  long n = Drain(*run.pty);
  if (n < 0) {
    run.failed = true;
    run.state->SkipWithError("the terminal output did not come back from the pty");
    return NextExitKey();
  }
  if (!run.started) {
    run.fullRepaint = n;
    run.started = true;
  } else if (run.pressed) {
    run.bytes += n;
    run.bytesOfStep[(run.next + run.cycle.size() - 1) % run.cycle.size()] += n;
    run.changed += ChangedCells(run.presented, run.atLastKey);
    run.minimal += MinimalBytes(run.atLastKey, run.presented, run.cursorX, run.cursorY, run.pen);
    ++run.keys;
    if (run.changes.size() < 64) {
      ScreenChange c;
      std::memcpy(c.before.data(), run.atLastKey, VisibleBytes);
      std::memcpy(c.after.data(), run.presented, VisibleBytes);
      c.cursorX = run.cursorX;
      c.cursorY = run.cursorY;
      run.changes.push_back(c);
    }
  }
  std::memcpy(run.atLastKey, run.presented, VisibleBytes);
  run.pressed = false;

  if (run.preludeNext < run.prelude.size()) {
    WriteAll(run.pty->master, run.prelude[run.preludeNext++].bytes);
    return run.terminal->WaitKey();
  }
  if (run.next == 0) {
    if (run.timing) run.state->ResumeTiming();
    if (!run.state->KeepRunning()) {
      run.timing = false;
      run.finished = true;
      return NextExitKey();
    }
    run.timing = true;
  } else {
    run.state->ResumeTiming();
  }
  WriteAll(run.pty->master, run.cycle[run.next].bytes);
  run.next = (run.next + 1) % run.cycle.size();
  run.pressed = true;
  run.stepStart = ThreadCpuSeconds();
  return run.terminal->WaitKey();
}

MeasuringBackend measuring;

}  // namespace

void RunOnPty(benchmark::State& state, void (*setup)(), void (*screen)(), const std::vector<KeySpec>& keys,
              const std::vector<KeySpec>& prelude, const std::vector<RawKey>& exitKeys) {
  PtySession pty;
  if (!OpenPtyOrSkip(state, pty)) return;
  ConsoleBackend* terminal = nullptr;
  std::string report;
  try {
    terminal = StartTerminalBackend();
    InitConsole();
    setup();
    run = KeyRun{};
    run.state = &state;
    run.terminal = terminal;
    run.pty = &pty;
    for (const KeySpec& k : keys) run.cycle.push_back({k.label, KeySequence(k.cap, k.fallback)});
    for (const KeySpec& k : prelude) run.prelude.push_back({k.label, KeySequence(k.cap, k.fallback)});
    run.exitKeys = exitKeys;
    run.bytesOfStep.assign(run.cycle.size(), 0);
    run.cpuOfStep.assign(run.cycle.size(), 0);
    if (Drain(pty) < 0) throw ProgramHalt{5, "the terminal's start-up output did not come back"};
    SetConsoleBackend(&measuring);

    screen();
    PresentScreen();
  } catch (const ProgramHalt& halt) {
    report = halt.report.empty() ? "the program ended with code " + std::to_string(halt.code) : halt.report;
  }
  // While the terminal's description is still set up.
  EncoderCost cost;
  if (terminal && !run.failed) cost = CompareEncoders(run.changes, 20);
  if (terminal) {
    terminal->Finish();
    Drain(pty);
  }
  SetConsoleBackend(nullptr);
  ClosePty(pty);
  if (!report.empty() && !run.failed) {
    state.SkipWithError(report.c_str());
    return;
  }
  if (run.failed || run.keys == 0) return;

  const double keysDone = static_cast<double>(run.keys);
  state.counters["bytes_per_key"] = static_cast<double>(run.bytes) / keysDone;
  state.counters["minimal_bytes_per_key"] = static_cast<double>(run.minimal) / keysDone;
  if (run.minimal > 0)
    state.counters["bytes_vs_minimal"] = static_cast<double>(run.bytes) / static_cast<double>(run.minimal);
  state.counters["changed_cells"] = static_cast<double>(run.changed) / keysDone;
  state.counters["full_repaint_bytes"] = static_cast<double>(run.fullRepaint);
  state.counters["cpu_us_per_key"] = run.cpuSeconds * 1e6 / keysDone;
  state.counters["encoder_ns_per_key"] = cost.oursNs;
  state.counters["plain_encoder_ns_per_key"] = cost.plainNs;
  if (cost.plainNs > 0) state.counters["cpu_vs_plain"] = cost.oursNs / cost.plainNs;
  if (run.changed > 0)
    state.counters["bytes_per_cell"] = static_cast<double>(run.bytes) / static_cast<double>(run.changed);
  if (run.cycle.size() > 1) {
    const double perStep = keysDone / static_cast<double>(run.cycle.size());
    for (std::size_t i = 0; i < run.cycle.size(); ++i) {
      state.counters["bytes_" + run.cycle[i].label] = static_cast<double>(run.bytesOfStep[i]) / perStep;
      state.counters["cpu_us_" + run.cycle[i].label] = run.cpuOfStep[i] * 1e6 / perStep;
    }
  }
}

// --- A burst of one key over a slow line ------------------------------------

namespace {

long MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct Burst {
  const PtySession* pty = nullptr;
  ConsoleBackend* terminal = nullptr;
  std::string key;
  int count = 0, intervalMs = 0;
  long bytesPerSecond = 0;
  bool started = false;
  std::atomic<int> taken{0};
  Byte startScreen[VisibleBytes] = {};
  int startX = 1, startY = 1;
  Byte presented[VisibleBytes] = {};
  int cursorX = 1, cursorY = 1;
  // The far side: a reader that takes bytesPerSecond, the keys' sender, and
  // a watcher that sends Esc once the line has been quiet a while.
  std::atomic<long long> bytesRead{0}, bytesBeforeKeys{0};
  std::atomic<long> lastByteMs{0}, lastKeyMs{0};
  std::atomic<bool> keysSent{false}, stop{false};
  std::thread reader, sender, watcher;
  long finalMs = 0;
  long long finalBytes = 0;
};

Burst* burst = nullptr;

void ReadSlowly(Burst& b) {
  const long start = MonotonicMs();
  long long taken = 0;
  char buffer[4096];
  while (!b.stop) {
    long long allowed = (MonotonicMs() - start) * b.bytesPerSecond / 1000 - taken;
    if (allowed <= 0) {
      usleep(1000);
      continue;
    }
    struct pollfd p {
      b.pty->master, POLLIN, 0
    };
    if (poll(&p, 1, 5) <= 0) {
      // Nothing waiting: the line was idle, and its time is not saved up.
      taken = (MonotonicMs() - start) * b.bytesPerSecond / 1000;
      continue;
    }
    ssize_t n = read(b.pty->master, buffer, static_cast<std::size_t>(std::min<long long>(allowed, sizeof buffer)));
    if (n > 0) {
      taken += n;
      b.bytesRead += n;
      b.lastByteMs = MonotonicMs();
    }
  }
}

void SendKeys(Burst& b) {
  // The first screen has gone over the line before the first key.
  while (!b.stop && MonotonicMs() - b.lastByteMs < 500) usleep(10000);
  b.bytesBeforeKeys = b.bytesRead.load();
  if (b.intervalMs == 0) {
    std::string all;
    for (int i = 0; i < b.count; ++i) all += b.key;
    WriteAll(b.pty->master, all);
  } else {
    for (int i = 0; i < b.count; ++i) {
      if (i > 0) usleep(static_cast<useconds_t>(b.intervalMs) * 1000);
      WriteAll(b.pty->master, b.key);
    }
  }
  b.lastKeyMs = MonotonicMs();
  b.keysSent = true;
}

// Once every key is taken and the line has carried nothing for two seconds,
// the final screen has arrived: Esc ends the screen.
void WatchForTheEnd(Burst& b) {
  while (!b.stop) {
    usleep(20000);
    if (!b.keysSent || b.taken < b.count) continue;
    if (MonotonicMs() - std::max<long>(b.lastByteMs, b.lastKeyMs) < 2000) continue;
    b.finalMs = b.lastByteMs;
    b.finalBytes = b.bytesRead - b.bytesBeforeKeys;
    WriteAll(b.pty->master, "\x1b");
    return;
  }
}

class BurstBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    std::memcpy(burst->presented, cells, VisibleBytes);
    burst->cursorX = cursorX;
    burst->cursorY = cursorY;
    burst->terminal->Present(cells, cursorX, cursorY);
  }
  bool KeyAvailable() override { return burst->terminal->KeyAvailable(); }
  RawKey WaitKey() override {
    Burst& b = *burst;
    if (!b.started) {
      b.started = true;
      std::memcpy(b.startScreen, b.presented, VisibleBytes);
      b.startX = b.cursorX;
      b.startY = b.cursorY;
      b.sender = std::thread(SendKeys, std::ref(b));
      b.watcher = std::thread(WatchForTheEnd, std::ref(b));
    }
    RawKey k = b.terminal->WaitKey();
    ++b.taken;
    return k;
  }
  void Bell() override { burst->terminal->Bell(); }
  void Sleep(int ms) override { burst->terminal->Sleep(ms); }
  void Tone(int hz) override { burst->terminal->Tone(hz); }
  void Finish() override { burst->terminal->Finish(); }
};

}  // namespace

void RunBurstOnPty(benchmark::State& state, void (*setup)(), void (*screen)(), const KeySpec& key, int count,
                   int intervalMs, long bytesPerSecond) {
  for (auto _ : state) {
    PtySession pty;
    if (!OpenPtyOrSkip(state, pty)) return;
    // The line's speed, as a serial line's driver reports it.
    struct termios t {};
    tcgetattr(pty.slave, &t);
    cfsetospeed(&t, bytesPerSecond <= 960 ? B9600 : B38400);
    tcsetattr(pty.slave, TCSANOW, &t);
    Burst b;
    b.pty = &pty;
    b.count = count;
    b.intervalMs = intervalMs;
    b.bytesPerSecond = bytesPerSecond;
    burst = &b;
    BurstBackend backend;
    std::string report;
    long net = 0;
    // Everything goes over the slow line, the first screen too.
    b.lastByteMs = MonotonicMs();
    b.reader = std::thread(ReadSlowly, std::ref(b));
    try {
      b.terminal = StartTerminalBackend();
      InitConsole();
      setup();
      b.key = KeySequence(key.cap, key.fallback);
      SetConsoleBackend(&backend);
      screen();
      net = NetUpdateBytes(b.startScreen, b.presented, b.cursorX, b.cursorY);
    } catch (const ProgramHalt& halt) {
      report = halt.report.empty() ? "the program ended with code " + std::to_string(halt.code) : halt.report;
    }
    b.stop = true;
    for (std::thread* th : {&b.reader, &b.sender, &b.watcher})
      if (th->joinable()) th->join();
    if (b.terminal) b.terminal->Finish();
    SetConsoleBackend(nullptr);
    ClosePty(pty);
    burst = nullptr;
    if (!report.empty()) {
      state.SkipWithError(report.c_str());
      return;
    }
    const double netMs = static_cast<double>(net) * 1000.0 / static_cast<double>(bytesPerSecond);
    const double ms = static_cast<double>(b.finalMs - b.lastKeyMs);
    state.counters["bytes"] = static_cast<double>(b.finalBytes);
    state.counters["ms_last_key_to_final_screen"] = ms;
    state.counters["net_update_bytes"] = static_cast<double>(net);
    state.counters["net_update_ms"] = netMs;
    if (net > 0) {
      state.counters["bytes_vs_net"] = static_cast<double>(b.finalBytes) / static_cast<double>(net);
      state.counters["time_vs_net"] = ms / netMs;
    }
  }
}

// --- A whole editing session --------------------------------------------------

namespace {

struct Session {
  const PtySession* pty = nullptr;
  ConsoleBackend* terminal = nullptr;
  std::vector<std::string> keys;
  std::size_t next = 0;
  long long bytes = 0;
  bool failed = false;
};

Session* session = nullptr;

class SessionBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    session->terminal->Present(cells, cursorX, cursorY);
  }
  bool KeyAvailable() override { return session->terminal->KeyAvailable(); }
  RawKey WaitKey() override {
    Session& s = *session;
    s.terminal->Sleep(0);
    long n = Drain(*s.pty);
    if (n < 0) s.failed = true;
    s.bytes += n > 0 ? n : 0;
    // Past the session's keys, Esc until the program ends.
    WriteAll(s.pty->master, s.next < s.keys.size() && !s.failed ? s.keys[s.next] : "\x1b");
    ++s.next;
    if (s.next > s.keys.size() + 20) throw ProgramHalt{5, "the program did not end after its session"};
    return s.terminal->WaitKey();
  }
  void Bell() override { session->terminal->Bell(); }
  void Sleep(int ms) override { session->terminal->Sleep(ms); }
  void Tone(int hz) override { session->terminal->Tone(hz); }
  void Finish() override { session->terminal->Finish(); }
};

}  // namespace

void RunSessionOnPty(benchmark::State& state, void (*program)(), const std::vector<KeySpec>& keys) {
  for (auto _ : state) {
    PtySession pty;
    if (!OpenPtyOrSkip(state, pty)) return;
    Session s;
    s.pty = &pty;
    session = &s;
    SessionBackend backend;
    std::string report;
    const double cpuStart = ThreadCpuSeconds();
    try {
      s.terminal = StartTerminalBackend();
      for (const KeySpec& k : keys) s.keys.push_back(KeySequence(k.cap, k.fallback));
      long n = Drain(pty);
      s.bytes += n > 0 ? n : 0;
      InitConsole();
      SetConsoleBackend(&backend);
      program();
      PresentScreen();
    } catch (const ProgramHalt& halt) {
      report = halt.report.empty() ? "the program ended with code " + std::to_string(halt.code) : halt.report;
    }
    if (s.terminal) {
      s.terminal->Finish();
      long n = Drain(pty);
      s.bytes += n > 0 ? n : 0;
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    SetConsoleBackend(nullptr);
    ClosePty(pty);
    session = nullptr;
    if (!report.empty() || s.failed) {
      state.SkipWithError(report.empty() ? "the terminal output did not come back" : report.c_str());
      return;
    }
    // The keys typed: the session's and the Esc that ended the program.
    const double typed = static_cast<double>(s.next);
    state.counters["keys"] = typed;
    state.counters["session_bytes"] = static_cast<double>(s.bytes);
    state.counters["bytes_per_key"] = static_cast<double>(s.bytes) / typed;
    state.counters["cpu_us_per_key"] = cpu * 1e6 / typed;
  }
}
