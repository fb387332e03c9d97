// The picture commands of the settings tool: render a panel, a help page or a
// screen to PNG; export a panel or help text as ANSI art and import one.
#pragma once

#include <string>
#include <vector>

bool IsPictureCommand(const std::string& word);  // render, export, import
// The command line whose first word is a picture command. Returns the exit
// status (0, 1 for bad input, 2 for a bad command line); nothing is written
// on an error.
int RunPictureCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
// The whole command line of drillsettings: the picture commands here, the
// text form's commands through RunTool.
int RunSettingsTool(const std::vector<std::string>& args, std::string& out, std::string& err);
