#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "store/console.h"
#include "store/files/filelayer.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace fs = std::filesystem;

namespace {

// What the hook was called with, and what it does on each call.
std::vector<int> hookCodes;
int readerFd = -1;
std::string fifoPath;
std::string received;
void (*onHookCall)(int call) = nullptr;
HookAnswer hookAnswer = HookAnswer::Retry;

HookAnswer RecordingHook(int code) {
  hookCodes.push_back(code);
  if (onHookCall) onHookCall(static_cast<int>(hookCodes.size()));
  return hookAnswer;
}

void OpenReader() { readerFd = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK); }

void Drain() {
  char buf[4096];
  ssize_t n;
  while ((n = ::read(readerFd, buf, sizeof buf)) > 0) received.append(buf, n);
}

void CloseReader() {
  if (readerFd >= 0) ::close(readerFd);
  readerFd = -1;
}

std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

void Send(const std::string& bytes) {
  for (char c : bytes) PrinterOut(static_cast<Byte>(c));
}

// How a body ended: its exit code and report.
ProgramHalt HaltOf(void (*body)()) {
  try {
    body();
  } catch (const ProgramHalt& h) {
    return h;
  }
  ADD_FAILURE() << "the body ended without a halt";
  return {};
}

class PrinterTest : public ScreenTest {
 protected:
  fs::path dir;
  void SetUp() override {
    ScreenTest::SetUp();
    dir = fs::temp_directory_path() / ("printer_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fifoPath = (dir / "lp").string();
    hookCodes.clear();
    received.clear();
    onHookCall = nullptr;
    hookAnswer = HookAnswer::Retry;
    SetDiskErrorHook(RecordingHook);
  }
  void TearDown() override {
    ClosePrinter();
    CloseReader();
    ::unsetenv("DRILL_PRINTER");
    ::unsetenv("DRILL_PRINTER_TIMEOUT_MS");
    fs::remove_all(dir);
    ScreenTest::TearDown();
  }
  void UsePrinter(const std::string& path) { ::setenv("DRILL_PRINTER", path.c_str(), 1); }
  void MakeFifo() { ASSERT_EQ(::mkfifo(fifoPath.c_str(), 0600), 0); }
  // A FIFO with a reader and room for one page, as the printer, with the
  // given timeout.
  void UseOnePageFifo(const char* timeoutMs) {
    MakeFifo();
    OpenReader();
    ASSERT_GT(::fcntl(readerFd, F_SETPIPE_SZ, 4096), 0);
    UsePrinter(fifoPath);
    ::setenv("DRILL_PRINTER_TIMEOUT_MS", timeoutMs, 1);
  }
};

TEST_F(PrinterTest, PlainFileIsCreatedAtTheFirstByteAndAppendedTo) {
  fs::path out = dir / "printer.out";
  UsePrinter(out.string());
  ClosePrinter();
  EXPECT_FALSE(fs::exists(out)) << "the printer was opened before anything was sent";
  Send(AllByteValues());
  // Each byte is on the device at once, before the stream is closed.
  EXPECT_EQ(ReadFileBytes(out), AllByteValues());
  ClosePrinter();
  Send("\x1a\r\n");
  ClosePrinter();
  EXPECT_EQ(ReadFileBytes(out), AllByteValues() + "\x1a\r\n");
  EXPECT_TRUE(hookCodes.empty());
}

TEST_F(PrinterTest, FifoWithoutReaderIsNotReadyUntilAReaderComes) {
  MakeFifo();
  UsePrinter(fifoPath);
  onHookCall = [](int call) {
    if (call == 2) OpenReader();
  };
  Send(AllByteValues());
  EXPECT_EQ(hookCodes, (std::vector<int>{2, 2}));
  Drain();
  EXPECT_EQ(received, AllByteValues());
}

TEST_F(PrinterTest, ReaderGoneMidwayRetriesTheByteNotTaken) {
  MakeFifo();
  OpenReader();
  UsePrinter(fifoPath);
  Send("AB");
  Drain();
  CloseReader();
  onHookCall = [](int call) {
    if (call == 2) OpenReader();
  };
  Send("CD");
  EXPECT_EQ(hookCodes, (std::vector<int>{2, 2}));
  Drain();
  EXPECT_EQ(received, "ABCD");
}

TEST_F(PrinterTest, DeviceThatTakesNothingForTooLongIsNotReady) {
  ASSERT_NO_FATAL_FAILURE(UseOnePageFifo("100"));
  // The reader takes the waiting bytes only when the box is answered.
  onHookCall = [](int) { Drain(); };
  std::string data;
  for (int i = 0; i < 10000; ++i) data += static_cast<char>(i * 31 % 251);
  Send(data);
  Drain();
  EXPECT_FALSE(hookCodes.empty());
  for (int code : hookCodes) EXPECT_EQ(code, 2);
  EXPECT_EQ(received, data);
}

// A reader that takes a little at a time keeps the pipe full for far longer
// than the timeout; it is slow, not gone, so nothing is reported.
TEST_F(PrinterTest, SlowReaderIsNotAnError) {
  ASSERT_NO_FATAL_FAILURE(UseOnePageFifo("300"));
  std::string data(4096 + 10, 'p');
  std::thread reader([size = data.size()] {
    char buf[200];
    for (int rounds = 0; received.size() < size && rounds < 2000; ++rounds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const ssize_t n = ::read(readerFd, buf, sizeof buf);
      if (n > 0) received.append(buf, static_cast<size_t>(n));
    }
  });
  Send(data);
  reader.join();
  EXPECT_TRUE(hookCodes.empty()) << "reported " << hookCodes.size() << " times";
  EXPECT_EQ(received, data);
}

struct FailureCase {
  const char* name;
  const char* path;  // "" for the test's own folder
  int code;
};

class PrinterFailures : public PrinterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrinterFailures, GoToTheHookAndTerminateEndsWith150PlusCode) {
  const FailureCase& c = GetParam();
  std::string path = *c.path ? c.path : dir.string();
  UsePrinter(path);
  hookAnswer = HookAnswer::Terminate;
  const ProgramHalt halt = HaltOf([] { PrinterOut('x'); });
  EXPECT_EQ(halt.code, 150 + c.code);
  EXPECT_EQ(hookCodes, std::vector<int>{c.code});
  // The box shows only the code: the report after the end names the printer.
  EXPECT_EQ(halt.report.rfind("Aborted: printer " + path + ": ", 0), 0u) << halt.report;
  if (std::string(c.path).rfind("/dev/drill", 0) == 0) {
    EXPECT_FALSE(fs::exists(path));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, PrinterFailures,
                         ::testing::Values(FailureCase{"FullDeviceIsOutOfPaper", "/dev/full", 9},
                                           FailureCase{"MissingDeviceIsNotReady", "/dev/drill-no-such-printer", 2},
                                           FailureCase{"FolderIsGeneralFailure", "", 12}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Print commands: DRILL_PRINTER="|COMMAND" --------------------------------

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST_F(PrinterTest, CommandGetsTheBytesByteForByteAndEachJobStartsItAgain) {
  fs::path out = dir / "out";
  UsePrinter("|cat > " + Quoted(out));
  std::string data = AllByteValues();
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 37 % 256);  // past one pipe page
  data = data + std::string(70000, 'x') + data;
  Send(data);
  FinishPrinterJob();
  EXPECT_EQ(ReadFileBytes(out), data);
  Send("\x1b@");
  FinishPrinterJob();
  EXPECT_EQ(ReadFileBytes(out), "\x1b@");
  EXPECT_TRUE(hookCodes.empty());
}

// The programs ignore SIGXFSZ for their own saves; a print command starts
// with SIGXFSZ as the program found it, ignored only if it was ignored then.
TEST_F(PrinterTest, CommandGetsTheFileSizeSignalAsTheProgramFoundIt) {
  fs::path out = dir / "out";
  UsePrinter("|cat > /dev/null; grep SigIgn /proc/$$/status > " + Quoted(out));
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
  for (const bool foundIgnored : {false, true}) {
    SCOPED_TRACE(foundIgnored ? "found ignored" : "found as the default");
    ::signal(SIGXFSZ, foundIgnored ? SIG_IGN : SIG_DFL);
    {
      const FileSizeSignalIgnored ignored;
      Send("A");
      FinishPrinterJob();
    }
    const std::string line = ReadFileBytes(out);  // "SigIgn:\t0000000000001000\n"
    ASSERT_NE(line.find('\t'), std::string::npos) << line;
    const unsigned long long mask = std::stoull(line.substr(line.find('\t') + 1), nullptr, 16);
    EXPECT_EQ((mask >> (SIGXFSZ - 1)) & 1, foundIgnored ? 1u : 0u) << line;
  }
  ::sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_TRUE(hookCodes.empty());
}

TEST_F(PrinterTest, CommandRunsInTheCurrentFolderAndItsOutputIsNoError) {
  fs::current_path(dir);
  UsePrinter("|cat > here; echo request id is lp-1; echo noise >&2");
  Send("A");
  FinishPrinterJob();
  fs::current_path(fs::temp_directory_path());
  EXPECT_EQ(ReadFileBytes(dir / "here"), "A");
  EXPECT_TRUE(hookCodes.empty());
}

// A failing command has ended: Retry runs it again, and the job goes to it
// again from its first byte (so a queue gets the whole font once more).
TEST_F(PrinterTest, RetryRunsAFailedCommandAgainWithTheWholeJob) {
  fs::path out = dir / "out", flag = dir / "failed-once";
  UsePrinter("|cat >> " + Quoted(out) + "; [ -e " + Quoted(flag) + " ] || { touch " + Quoted(flag) + "; exit 1; }");
  Send("job");
  FinishPrinterJob();
  EXPECT_EQ(hookCodes, std::vector<int>{12});
  EXPECT_EQ(ReadFileBytes(out), "jobjob");
}

// A command that stops reading half way (the pipe is full long before) is
// answered at the byte that could not go; the new run gets all bytes.
TEST_F(PrinterTest, CommandThatStopsReadingIsRunAgainFromTheFirstByte) {
  fs::path out = dir / "out";
  UsePrinter("|head -c 10 > /dev/null; exit 4");
  static std::string switchTo;
  switchTo = "|cat > " + Quoted(out);
  onHookCall = [](int) { ::setenv("DRILL_PRINTER", switchTo.c_str(), 1); };
  std::string data;
  for (int i = 0; i < 300000; ++i) data += static_cast<char>(i % 253);
  Send(data);
  FinishPrinterJob();
  EXPECT_EQ(hookCodes, std::vector<int>{12});
  EXPECT_EQ(ReadFileBytes(out), data);
}

struct CommandFailure {
  const char* name;
  const char* command;
  int code;
  const char* reason;  // part of the report
};

class PrintCommandFailures : public PrinterTest, public ::testing::WithParamInterface<CommandFailure> {};

TEST_P(PrintCommandFailures, AbortReportsThePrinterAndWhy) {
  const CommandFailure& c = GetParam();
  UsePrinter(std::string("|") + c.command);
  hookAnswer = HookAnswer::Terminate;
  const ProgramHalt halt = HaltOf([] {
    Send("font");
    FinishPrinterJob();
  });
  EXPECT_EQ(halt.code, 150 + c.code);
  EXPECT_EQ(hookCodes, std::vector<int>{c.code});
  EXPECT_EQ(halt.report.rfind(std::string("Aborted: printer |") + c.command + ": ", 0), 0u) << halt.report;
  EXPECT_NE(halt.report.find(c.reason), std::string::npos) << halt.report;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PrintCommandFailures,
    ::testing::Values(CommandFailure{"ExitsWithOne", "cat > /dev/null; exit 1", 12, "failed (exit status 1)"},
                      CommandFailure{"DoesNotExist", "drill-no-such-command -o raw", 2, "exit status 127: "},
                      CommandFailure{"SaysWhy", "cat >/dev/null; echo 'lp: queue is down' >&2; exit 3", 12,
                                     "(exit status 3: lp: queue is down)"},
                      CommandFailure{"EndsBySignal", "kill -9 $$", 12, "ended by signal 9"}),
    [](const ::testing::TestParamInfo<CommandFailure>& info) { return std::string(info.param.name); });

// A command that takes its input and then hangs is not ready; Retry waits
// again, and an abort ends it.
TEST_F(PrinterTest, CommandThatDoesNotEndIsNotReadyAndEndedOnAbort) {
  fs::path pidFile = dir / "pid";
  UsePrinter("|cat > /dev/null; echo $$ > " + Quoted(pidFile) + "; exec sleep 60");
  ::setenv("DRILL_PRINTER_TIMEOUT_MS", "200", 1);
  onHookCall = [](int call) {
    if (call == 2) hookAnswer = HookAnswer::Terminate;
  };
  const ProgramHalt halt = HaltOf([] {
    Send("font");
    FinishPrinterJob();
  });
  EXPECT_EQ(halt.code, 152);
  EXPECT_EQ(hookCodes, (std::vector<int>{2, 2}));
  EXPECT_NE(halt.report.find("did not end within 200 ms"), std::string::npos) << halt.report;
  const pid_t pid = std::atoi(ReadFileBytes(pidFile).c_str());
  ASSERT_GT(pid, 0);
  ClosePrinter();
  EXPECT_NE(::kill(pid, 0), 0) << "the command is still running";
}

TEST_F(PrinterTest, DefaultHookMakesTheWriteFail) {
  SetDiskErrorHook(DefaultDiskErrorHook);
  UsePrinter("/dev/full");
  try {
    PrinterOut('x');
    FAIL() << "the write to a full device went through";
  } catch (const ProgramHalt& h) {
    EXPECT_EQ(h.code, 159);
    EXPECT_EQ(h.report.rfind("Runtime error 159", 0), 0u) << h.report;
  }
}

}  // namespace
