/*
 * Sorts the arguments into start, answer or refusal, adding any text to the caller's strings and
 * printing nothing itself.
 */
#include "terminal/commandline.h"

#include "store/version.h"

namespace {
bool IsOption(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "--version"; }
}  // namespace

int TakeProgramArguments(const ProgramUsage& program, const std::vector<std::string>& args, std::string& out,
                         std::string& err) {
  const std::string name = program.name;
  const std::string usage = name + " [--help | --version]";
  if (args.empty()) return RunTheProgram;
  if (args.size() == 1 && args[0] == "--version") {
    out += VersionLine(name);
    return 0;
  }
  if (args.size() == 1 && IsOption(args[0])) {
    out += "Usage: " + usage + "\n" + program.about;
    return 0;
  }
  // The first argument that is not an option is named, wherever it stands.
  std::string wrong = args[0];
  for (const std::string& arg : args)
    if (!IsOption(arg)) {
      wrong = arg;
      break;
    }
  // Only options were given, and a single one has returned above, so args[1] exists: "--help
  // --version" names --version.
  if (IsOption(wrong)) wrong = args[1];
  err += name + ": unexpected argument \"" + wrong + "\"; usage: " + usage + "\n";
  return 2;
}
