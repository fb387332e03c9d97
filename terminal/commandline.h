// The command line of a program that takes no arguments of its own: it
// answers --help (or -h) and --version, and refuses anything else before
// the program touches the terminal or a file.
#pragma once

#include <string>
#include <vector>

struct ProgramUsage {
  const char* name;   // "drillset"
  const char* about;  // the --help text after the usage line, ending with a newline
};

// Constant for "the arguments let the program start".
constexpr int RunTheProgram = -1;

// Returns RunTheProgram when args (without the program's own name) is empty;
// otherwise the exit status to end with: 0 after --help or --version (their
// text in out), 2 after anything else (a one-line usage in err).
int TakeProgramArguments(const ProgramUsage& program, const std::vector<std::string>& args, std::string& out,
                         std::string& err);
