#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "screenlib/console.h"
#include "tests/support/screentest.h"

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

std::string ReadWholeFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

void Send(const std::string& bytes) {
  for (char c : bytes) PrinterOut(static_cast<Byte>(c));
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
  EXPECT_EQ(ReadWholeFile(out), AllByteValues());
  ClosePrinter();
  Send("\x1a\r\n");
  ClosePrinter();
  EXPECT_EQ(ReadWholeFile(out), AllByteValues() + "\x1a\r\n");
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
  EXPECT_EQ(RunUntilHalt([] { PrinterOut('x'); }), 150 + c.code);
  EXPECT_EQ(hookCodes, std::vector<int>{c.code});
  if (std::string(c.path).rfind("/dev/drill", 0) == 0) {
    EXPECT_FALSE(fs::exists(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PrinterFailures,
    ::testing::Values(FailureCase{"FullDeviceIsOutOfPaper", "/dev/full", 9},
                      FailureCase{"MissingDeviceIsNotReady", "/dev/drill-no-such-printer", 2},
                      FailureCase{"FolderIsGeneralFailure", "", 12}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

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
