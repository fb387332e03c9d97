// Benchmarks of whole processes: a scratch folder, and a program run to its
// end with its peak memory (the child's maximum resident set).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

struct BenchScratch {
  std::filesystem::path dir;
  BenchScratch() {
    char name[] = "/tmp/drill-toolbench-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    dir = name;
  }
  ~BenchScratch() { std::filesystem::remove_all(dir); }
  BenchScratch(const BenchScratch&) = delete;
  BenchScratch& operator=(const BenchScratch&) = delete;
};

// Runs program (a path) with args, its standard output thrown away; false
// when it failed. peakKb: its maximum resident set.
inline bool RunBenchProgram(const std::string& program, const std::vector<std::string>& args, long& peakKb) {
  std::string path = program;
  std::vector<char*> argv{path.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The built settings tool.
inline bool RunDrillsettings(const std::vector<std::string>& args, long& peakKb) {
  return RunBenchProgram(std::string(DRILL_BINARY_DIR) + "/bin/drillsettings", args, peakKb);
}

// Writes the bytes that make() returns from a child process, so this process
// never holds them: a spawned child inherits the peak resident set of its
// parent.
template <typename Make>
void WriteFromChild(const std::string& path, Make make) {
  pid_t pid = fork();
  if (pid == 0) {
    std::ofstream(path, std::ios::binary) << make();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}
