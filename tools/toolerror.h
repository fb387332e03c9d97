// The one failure of the settings tool: bad input, named by where it is.
#pragma once

#include <string>

struct ToolError {
  std::string where;  // a path into the text form ("menus.4.items.2.text") or into the file
  std::string what;
};

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) { throw ToolError{where, what}; }

inline std::string ErrorText(const ToolError& e) { return e.where.empty() ? e.what : e.where + ": " + e.what; }
