// The settings tool's files, read and written whole through the file layer;
// every failure a ToolError that names the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/filelayer.h"
#include "store/settingsfile.h"

// The most the text form of a settings file can sensibly take: four times
// the largest settings file. Dumped at their longest, its lines and items
// take at most about 3.2 times its bytes (a help line about 1,100 bytes, a
// panel line 450, a menu item 350); the rest leaves room for spacing and
// escapes written by hand.
constexpr std::uint64_t LargestSettingsText = 4 * LargestSettingsFile;
static_assert(LargestSettingsText == 2'125'961'216);

// An input read whole; a settings file must be a regular file no larger than
// the format can describe, checked before reading. With `keep`, the file
// stays open there for SaveInput.
std::string ReadInput(const std::string& path, const ReadRules& rules, OpenedFile* keep = nullptr);
// A text input (the text form, art): a regular file, or standard input,
// named "-" or by a name of it such as /dev/stdin; read whole up to `limit`,
// and refused when larger, saying it is more than `holds` ("the text form
// of any settings file takes"). Anything else named (a FIFO, a device) is refused before reading and
// never waited for.
std::string ReadTextInput(const std::string& path, std::uint64_t limit, const std::string& holds);
// The same as bytes, not copied into a string.
std::vector<Byte> ReadTextInputBytes(const std::string& path, std::uint64_t limit, const std::string& holds);
// An output named `out` that is the input `in` itself (the same file by
// device and inode, through links too) would lose the input: refused, `in`
// said to be `what` ("the settings file"); "-" is standard input.
void CheckNotTheInput(const std::string& out, const std::string& in, const std::string& what);
// WriteOutput under the lock of TakeSettingsLock, so that no file drillset
// has open is written over.
void WriteOutputLocked(const std::string& path, const std::string& bytes);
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
