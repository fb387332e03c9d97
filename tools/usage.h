// The --help text of the settings tool, which also describes the text form.
#pragma once

#include <string>

std::string UsageText();
