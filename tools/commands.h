// The two commands of the settings tool, and the file handling around them.
#pragma once

#include <string>
#include <vector>

#include "store/console.h"

// The bytes of a HEBREW.FIL built from the text form. Throws ToolError.
std::vector<Byte> BuildFromText(std::string text);
// The text form of a HEBREW.FIL, texts in the given code page. Throws ToolError.
std::string DumpToText(std::vector<Byte> file, int codePage);

// The command line: "build IN OUT", "dump IN [OUT]", "--help". Returns the
// exit status; messages go to the given streams. Outputs are saved through
// the file layer: written beside and renamed over, never left half-written.
int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err);
