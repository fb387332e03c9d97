/*
 * Runs terminal programs inside a private tmux server and reads back what they show. RunTmux does
 * the work: it starts one tmux client process per request, and the server, found again by its
 * socket name, keeps the pane between requests. The constructor writes the server's configuration
 * before starting it, and that folder also collects the bell file, so it has to outlive the
 * server. The waits poll that state until a condition holds or the time is up. Captured text is
 * cut into rows by Lines, or turned by ParseCapture into cells with colours and attributes.
 */
#include "tests/e2e/tmuxsession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

// The pane's starting size. The default arguments of ParseCapture in the header repeat these
// numbers, so they have to change together.
constexpr int Rows = 25, Cols = 80;
// The waits add up only these pauses, not the time the tmux calls take, so a wait can last longer
// than its timeoutMs.
constexpr int PollMs = 20;
constexpr int AfterEscapeMs = 80;  // well above the programs' 25 ms Esc delay
// The constructor's shell line writes this at the start of the pane title and WaitForExit looks
// for it there.
constexpr char ExitTitle[] = "drill-e2e-exit:";

// Joined with the process id in the socket name, it keeps sessions apart both within one test
// process and between several running at once.
std::atomic<int> sessionCounter{0};

// status is tmux's exit code, 127 when it could not be executed, or -1 when a signal ended it.
struct RunResult {
  int status = -1;
  std::string out;
};

// Runs tmux with the arguments (no shell in between) and collects its output.
RunResult RunTmux(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("LC_ALL", "C.UTF-8", 1);
    // TMUX is set when the tests themselves run inside tmux; the child should not see that outer
    // session.
    unsetenv("TMUX");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("tmux"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  // The parent gives up its write end first, or the read below would never see the end of the
  // output.
  close(pipeFds[1]);
  RunResult r;
  char buf[4096];
  // The output is drained before waitpid: a child with more to say than the pipe holds would
  // block, and waiting for it first would hang both.
  for (;;) {
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n > 0) {
      r.out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "", "b".
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    lines.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The length of the UTF-8 sequence that starts with lead.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A stray continuation byte counts as one, so the loops that step by this length always move on.
  return 1;
}

// ANSI colour numbers (red first) to PC ones (blue first), both ways alike.
constexpr int ansiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void ApplySgr(const std::vector<int>& params, TermCell& pen) {
  // A sequence with no numbers, ESC[m, is a full reset, just like 0.
  if (params.empty()) {
    pen = TermCell{};
    return;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    int p = params[i];
    if (p == 0) {
      pen = TermCell{};
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 5 || p == 6) {
      pen.blink = true;
    } else if (p == 7) {
      pen.reverse = true;
    } else if (p == 22) {
      pen.bold = false;
    } else if (p == 25) {
      pen.blink = false;
    } else if (p == 27) {
      pen.reverse = false;
    } else if (p >= 30 && p <= 37) {
      pen.fg = p - 30;
    } else if (p == 39) {
      pen.fg = -1;
    } else if (p >= 40 && p <= 47) {
      pen.bg = p - 40;
    } else if (p == 49) {
      pen.bg = -1;
    } else if (p >= 90 && p <= 97) {
      pen.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen.bg = p - 100 + 8;
    } else if (p == 38 || p == 48) {
      int colour = -1;
      // The colour's own numbers are skipped along with it. In 38;5;196 the foreground becomes 196
      // and i moves past the 5, which would otherwise be taken for blink.
      if (i + 2 < params.size() && params[i + 1] == 5) {
        colour = params[i + 2];
        i += 2;
      } else if (i + 4 < params.size() && params[i + 1] == 2) {
        colour = 256;  // direct colour: not one of ours
        i += 4;
      }
      (p == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

}  // namespace

std::string ProgramPath(const std::string& name) { return std::string(DRILL_BINARY_DIR) + "/bin/" + name; }

TmuxSession::TmuxSession(const std::string& workDir, const std::string& command,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  RunResult version = RunTmux({"-V"});
  if (version.status != 0) throw std::runtime_error("tmux is needed for the end-to-end tests and was not found");

  int n = sessionCounter++;
  socketName = "drill-e2e-" + std::to_string(getpid()) + "-" + std::to_string(n);
  configDir = (std::filesystem::temp_directory_path() / socketName).string();
  std::filesystem::create_directories(configDir);

  // TERM goes into the configuration as default-terminal, because tmux sets that variable itself
  // in its panes; the loop over env below leaves it out.
  std::string terminal = "tmux-256color";
  for (const auto& [name, value] : env) {
    if (name == "TERM") terminal = value;
  }
  {
    // The inner block closes the stream, so the file is complete before tmux reads it.
    std::ofstream conf(configDir + "/tmux.conf");
    conf << "set -g status off\n"
         << "set -sg escape-time 0\n"
         << "set -g default-terminal \"" << terminal << "\"\n"
         << "set -g remain-on-exit on\n"
         // An empty notice: the default one scrolls the dead pane up a row.
         << "set -g remain-on-exit-format \"\"\n"
         << "set -g history-limit 0\n"
         // Each bell the program sounds adds a line to the bell file.
         << "set -g monitor-bell on\n"
         << "set -g bell-action any\n"
         << "set-hook -g alert-bell 'run-shell \"echo >> " << configDir << "/bells\"'\n";
  }

  std::vector<std::string> args = {
      "-u",          "-L", socketName,           "-f", configDir + "/tmux.conf", "new-session", "-d",    "-s",
      "e2e",         "-x", std::to_string(Cols), "-y", std::to_string(Rows),     "-c",          workDir, "-e",
      "LANG=C.UTF-8"};
  for (const auto& [name, value] : env) {
    if (name == "TERM") continue;
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  // After the program, the shell reports its exit status in the pane's title
  // and keeps the terminal open. The title travels in the same stream as the
  // program's output, so once it is set tmux has shown all of that output
  // (a pane that merely died may have lost its last output).
  args.push_back(command + "\nprintf '\\033]2;" + ExitTitle + "%d\\033\\\\' $?; exec sleep 100000");
  // new-session -d returns once the session exists, so a failure here is tmux's own and not the
  // command's.
  RunResult r = RunTmux(args);
  if (r.status != 0) {
    // A constructor that throws gets no destructor call, so the folder is removed here.
    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
    throw std::runtime_error("tmux could not start: " + command);
  }
  started = true;
}

TmuxSession::~TmuxSession() {
  // The server goes first, since its bell hook writes into the folder removed next.
  if (started) RunTmux({"-L", socketName, "kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(configDir, ignored);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    RunTmux({"-L", socketName, "send-keys", "-t", "e2e", key});
    if (key == "Escape" || key == "Esc") SleepMs(AfterEscapeMs);
  }
}

// With -l, "Enter" is typed as five letters; SendKeys leaves it out, so there the same word is the
// key.
void TmuxSession::Type(const std::string& text) { RunTmux({"-L", socketName, "send-keys", "-t", "e2e", "-l", text}); }

void TmuxSession::Paste(const std::string& text) {
  // The -- lets the text begin with a dash. The paste below uses -p for bracketing and -d to drop
  // the buffer afterwards.
  RunTmux({"-L", socketName, "set-buffer", "-b", "e2e-paste", "--", text});
  RunTmux({"-L", socketName, "paste-buffer", "-p", "-d", "-b", "e2e-paste", "-t", "e2e"});
}

std::string TmuxSession::Capture(bool withEscapes) {
  std::vector<std::string> args = {"-u", "-L", socketName, "capture-pane", "-p", "-t", "e2e"};
  if (withEscapes) args.push_back("-e");
  return RunTmux(args).out;
}

// The screen is checked before the time is, so a timeout of 0 still looks once. Text that runs
// over a row's end is not found, as the capture has a newline there.
bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  for (int waited = 0;; waited += PollMs) {
    if (Capture().find(text) != std::string::npos) return true;
    if (waited >= timeoutMs) return false;
    SleepMs(PollMs);
  }
}

bool TmuxSession::WaitForExit(int& exitStatus, int timeoutMs) {
  for (int waited = 0;; waited += PollMs) {
    std::string out = Format("#{pane_title}|#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}");
    // The normal ending: "drill-e2e-exit:3|0::" gives 3, as atoi stops at the bar. The pane itself
    // is still alive then, held by the sleep.
    if (out.rfind(ExitTitle, 0) == 0) {
      exitStatus = std::atoi(out.c_str() + std::strlen(ExitTitle));
      return true;
    }
    // A command that ended the shell itself (exec): tmux's own report, once
    // it has the status.
    std::size_t bar = out.find('|');
    std::string dead = bar == std::string::npos ? "" : out.substr(bar + 1);
    // "1:3:" splits into status 3 and no signal; "1::9" has signal 9 and gives 137. A dead pane
    // with neither yet is polled again.
    std::size_t first = dead.find(':'), second = dead.find(':', first + 1);
    if (dead.rfind("1:", 0) == 0 && second != std::string::npos) {
      std::string statusText = dead.substr(first + 1, second - first - 1);
      std::string signalText = dead.substr(second + 1);
      if (!signalText.empty() && signalText != "0") {
        exitStatus = 128 + std::atoi(signalText.c_str());
        return true;
      }
      if (!statusText.empty()) {
        exitStatus = std::atoi(statusText.c_str());
        return true;
      }
    }
    if (waited >= timeoutMs) return false;
    SleepMs(PollMs);
  }
}

std::vector<std::string> TmuxSession::Lines() {
  std::vector<std::string> lines =
      SplitLines(RunTmux({"-u", "-L", socketName, "capture-pane", "-p", "-N", "-t", "e2e"}).out);
  if (lines.size() < static_cast<std::size_t>(Rows)) lines.resize(Rows);
  for (std::string& line : lines) {
    std::size_t chars = 0;
    // Counts characters, not bytes: three two-byte letters are 6 bytes but 3 columns, so 77 spaces
    // follow.
    for (std::size_t i = 0; i < line.size(); i += Utf8Length(static_cast<unsigned char>(line[i]))) ++chars;
    if (chars < static_cast<std::size_t>(Cols)) line.append(Cols - chars, ' ');
  }
  return lines;
}

bool TmuxSession::Cursor(int& column, int& row) {
  std::string out = Format("#{cursor_x},#{cursor_y}");
  std::size_t comma = out.find(',');
  // Without a comma there was no usable answer, and column and row stay untouched. tmux counts
  // from 0, so "0,24" becomes column 1, row 25.
  if (comma == std::string::npos) return false;
  column = std::atoi(out.c_str()) + 1;
  row = std::atoi(out.c_str() + comma + 1) + 1;
  return true;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = RunTmux({"-u", "-L", socketName, "display", "-p", "-t", "e2e", format}).out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int TmuxSession::Bells() {
  // The hook creates the file at the first bell; until then the open fails and the count is 0.
  std::ifstream in(configDir + "/bells");
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

bool TmuxSession::WaitForBells(int count, int timeoutMs) {
  for (int waited = 0;; waited += PollMs) {
    if (Bells() >= count) return true;
    if (waited >= timeoutMs) return false;
    SleepMs(PollMs);
  }
}

void TmuxSession::KillPane() { RunTmux({"-L", socketName, "kill-pane", "-t", "e2e"}); }

void TmuxSession::Resize(int columns, int rows) {
  RunTmux({"-L", socketName, "resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

TermScreen ParseCapture(const std::string& escaped, int rows, int columns) {
  TermScreen screen(rows, std::vector<TermCell>(columns));
  TermCell pen;
  int y = 0, x = 0;
  std::size_t i = 0;
  while (i < escaped.size() && y < rows) {
    unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c == '\n') {
      ++y;
      x = 0;
      ++i;
    } else if (c == 0x1B) {
      if (i + 1 < escaped.size() && escaped[i + 1] == '[') {
        std::size_t j = i + 2;
        std::vector<int> params;
        int value = 0;
        bool any = false;
        while (j < escaped.size() && ((escaped[j] >= '0' && escaped[j] <= '9') || escaped[j] == ';')) {
          if (escaped[j] == ';') {
            // An empty field counts as 0, so 1;;31 becomes 1, 0, 31.
            params.push_back(any ? value : 0);
            value = 0;
            any = false;
          } else {
            value = value * 10 + (escaped[j] - '0');
            any = true;
          }
          ++j;
        }
        if (any || !params.empty()) params.push_back(any ? value : 0);
        // Sequences with another final letter are stepped over without touching the pen.
        if (j < escaped.size() && escaped[j] == 'm') ApplySgr(params, pen);
        i = j + 1;
      } else {
        i += 2;  // some other escape: not an attribute
      }
    } else {
      std::size_t len = Utf8Length(c);
      // Characters past the last column are dropped, but x goes on counting until the newline.
      if (x < columns) {
        TermCell cell = pen;
        cell.glyph = escaped.substr(i, len);
        cell.captured = true;
        screen[y][x] = cell;
      }
      ++x;
      i += len;
    }
  }
  return screen;
}

TermScreen Cells(TmuxSession& session) {
  // The default 25 by 80 applies whatever the pane's size: a larger pane is cropped, and cells
  // missing from a smaller one stay uncaptured.
  std::string out = RunTmux({"-u", "-L", session.socketName, "capture-pane", "-p", "-e", "-N", "-t", "e2e"}).out;
  return ParseCapture(out);
}

int PcForeground(const TermCell& cell) {
  int fg = cell.fg;
  if (fg < 0 || fg > 15) return -1;
  int pc = fg < 8 ? ansiToPc[fg] : 8 + ansiToPc[fg - 8];
  // Bold red, 1, maps to 4 and then 12. Bright red, 9, is already 12, so bold adds nothing more.
  // The reverse flag is not applied here.
  return fg < 8 && cell.bold ? pc + 8 : pc;
}

int PcBackground(const TermCell& cell) {
  int bg = cell.bg;
  if (bg < 0 || bg > 15) return -1;
  return bg < 8 ? ansiToPc[bg] : 8 + ansiToPc[bg - 8];
}

// column advances once per character while i advances by its bytes. A range past the row's end
// gives a shorter string.
std::string Columns(const std::string& line, int x1, int x2) {
  std::string out;
  int column = 1;
  for (std::size_t i = 0; i < line.size(); ++column) {
    std::size_t len = Utf8Length(static_cast<unsigned char>(line[i]));
    if (column >= x1 && column <= x2) out += line.substr(i, len);
    i += len;
  }
  return out;
}

std::string TmuxSession::Command(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-u", "-L", socketName};
  all.insert(all.end(), args.begin(), args.end());
  // The exit status is dropped, so a command that fails without output looks like one that had
  // nothing to print.
  return RunTmux(all).out;
}
