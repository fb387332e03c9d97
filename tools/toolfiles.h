// The settings tool's files, read and written whole through the file layer;
// every failure a ToolError that names the file.
#pragma once

#include <string>
#include <vector>

#include "screenlib/filelayer.h"

// An input read whole; a settings file must be a regular file no larger than
// the format can describe, checked before reading. With `keep`, the file
// stays open there for SaveInput.
std::string ReadInput(const std::string& path, const ReadRules& rules, OpenedFile* keep = nullptr);
// The same as bytes, not copied into a string.
std::vector<Byte> ReadInputBytes(const std::string& path, const ReadRules& rules);
// An existing file keeps its mode, owner, ACL and attributes, and a link
// stays a link: the file it names gets the new content.
void WriteOutput(const std::string& path, const std::string& bytes);
void WriteOutputBytes(const std::string& path, const std::vector<Byte>& bytes);
// The lock drillset holds on a settings file while it runs, held for as long
// as the handle is open; a file that does not exist yet has none. Refused:
// a ToolError naming the holder.
FileHandle TakeSettingsLock(const std::string& path);
// A settings file: a regular file no larger than the format can describe.
// With `keep`, opened for reading and writing and kept open for SaveInput.
std::vector<Byte> ReadSettingsInput(const std::string& path, OpenedFile* keep = nullptr);
// A settings file written under that lock, so that neither overwrites the
// other's work. An existing one keeps its previous content as HEBREW.BAK, as
// drillset's save does, unless the new content is the same (then it is
// written again, so that its time says it is up to date). Returns what to
// say after, as SaveInput.
std::string WriteSettingsOutput(const std::string& path, const std::vector<Byte>& file);
// The new content of a settings file read with ReadSettingsInput(keep), saved
// to the file that was read as the settings editor saves: beside it and
// renamed over it, or in place in the order of steps, the previous content
// kept as HEBREW.BAK. Returns what to say after (a backup that could not be
// written, another program's version found and kept), empty when nothing.
std::string SaveInput(const std::string& path, OpenedFile& opened, const std::vector<Byte>& old,
                      const std::vector<Byte>& bytes, const InPlaceSteps& steps);
