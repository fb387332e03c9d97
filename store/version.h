// The suite's version, set by the build (the project version in
// CMakeLists.txt), and the line every program's --version prints.
#pragma once

#include <string>

#ifndef DRILL_VERSION
#define DRILL_VERSION "unknown"
#endif

inline const char* BuildVersion() { return DRILL_VERSION; }
inline std::string VersionLine(const std::string& program) { return program + " " + BuildVersion() + "\n"; }
