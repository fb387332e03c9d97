// The --help text of the settings tool: one screen (at most 24 lines of 80
// columns); the manual page describes the text form.
#pragma once

#include <string>

std::string UsageText();
