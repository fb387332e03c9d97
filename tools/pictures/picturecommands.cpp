/*
 * Turns a command line into one of three jobs on a settings file: a picture written as PNG, a
 * panel or help text written as ANSI art, or such art read back into the file. The words and
 * options are sorted first; the chosen job then loads the settings into the library's global state
 * and finds its panel or page there, so loading has to come before the lookup. Faults travel as
 * exceptions, UsageError for the command line and ToolError for the input, and become text and an
 * exit status in RunPictureCommand. Import is the one job that changes the settings file, and it
 * holds the lock from read to save.
 */
#include "tools/pictures/picturecommands.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>

#include "screenlib/areas.h"
#include "store/glyphs.h"
#include "store/packedline.h"
#include "store/settingsfile.h"
#include "tools/commands.h"
#include "tools/pictures/ansiart.h"
#include "tools/pictures/pictureentry.h"
#include "tools/pictures/renderscreens.h"
#include "tools/pictures/vgapalette.h"
#include "tools/readingorder.h"
#include "tools/settingsimage.h"
#include "tools/toolerror.h"
#include "tools/toolfiles.h"

namespace {

// Also the row limit that FindTarget sets for the art of a help page.
constexpr int mostHelpLines = INT16_MAX;  // the stored line count is a word
// The most an art file can sensibly take: the largest help text import
// accepts, its rows of 80 cells (76, and room for line ends and the SAUCE
// record) at 32 bytes a cell, where export writes at most 20 (a change of
// colours and a control code's stand-in).
constexpr std::uint64_t largestArtFile = std::uint64_t{mostHelpLines} * (HelpLineCells + 4) * 32;
// 32767 rows of 80 cells at 32 bytes each; a change to HelpLineCells stops the build here, because
// the reasoning above rests on its value.
static_assert(largestArtFile == 83'883'520);
// The option is read as a single digit, so a limit above 9 would need another way of parsing it.
constexpr int largestScale = 4;

// Lists the options ParseCommandLine accepts for each command, so a new option has to be added in
// both places.
const char* const pictureUsage =
    "drillsettings: usage: drillsettings render HEBREW.FIL WHAT OUT.png [--scale N] [--font UNIFONT.hex]\n"
    "                        WHAT: panel N | help N [PAGE] | screen title | screen main\n"
    "                              | screen help N [PAGE] | screen list KIND\n"
    "                      drillsettings export HEBREW.FIL panel N|help N OUT [--utf8] [--reading-order rtl|ltr|auto]\n"
    "                      drillsettings import HEBREW.FIL panel N|help N IN [--crop] [--utf8]\n"
    "                                    [--reading-order rtl|ltr|auto]\n";

// Kept apart from ToolError because it ends differently: the usage text is printed after it and
// the exit status is 2, not 1.
struct UsageError {
  std::string what;
};

struct CommandLine {
  // The command counts as words[0], so the settings file is words[1], and export and import want
  // exactly five words.
  std::vector<std::string> words;  // the command and what follows, without options
  bool utf8 = false;
  bool crop = false;
  // Empty means the art keeps the order of the screen; Auto is a set value and does ask for
  // reading order.
  std::optional<BaseDirection> readingOrder;  // rows of the art in reading order, laid out with this base
  int scale = 1;
  std::string font = DefaultUnifontPath;
};

// Reads args[0] at once, so args must not be empty. Options may stand anywhere among the words,
// and one that belongs to another command is refused as unknown.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  const std::string& command = args[0];
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so that the loop does not take it for a word of its own. The value
    // is accepted as it stands, even when it begins with a dash.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--utf8" && command != "render") {
      line.utf8 = true;
    } else if (a == "--crop" && command == "import") {
      line.crop = true;
    } else if (a == "--reading-order" && command != "render") {
      const std::string v = value();
      if (v == "rtl")
        line.readingOrder = BaseDirection::RightToLeft;
      else if (v == "ltr")
        line.readingOrder = BaseDirection::LeftToRight;
      else if (v == "auto")
        line.readingOrder = BaseDirection::Auto;
      else
        throw UsageError{"--reading-order takes rtl, ltr or auto, not \"" + v + "\""};
    } else if (a == "--scale" && command == "render") {
      const std::string v = value();
      // Exactly one character from '1' to '4' passes, so "3" gives 3, while "0", "5" and "03" are
      // refused.
      if (v.size() != 1 || v[0] < '1' || v[0] > '0' + largestScale)
        throw UsageError{"--scale takes 1.." + std::to_string(largestScale) + ", not \"" + v + "\""};
      line.scale = v[0] - '0';
    } else if (a == "--font" && command == "render") {
      line.font = value();
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a + " for " + command};
    } else {
      // A lone dash ends up here too: for export it names standard output, for import standard
      // input.
      line.words.push_back(a);
    }
  }
  return line;
}

// Runs f; a fault it reports is placed under path.
template <typename F>
auto Within(const std::string& path, F f) {
  try {
    return f();
  } catch (ToolError& e) {
    // A fault already placed under this path is left alone, so nested calls do not repeat it.
    // Otherwise the path goes in front: "row" under "a.fil" becomes "a.fil: row".
    if (e.where != path) e.where = e.where.empty() ? path : path + ": " + e.where;
    // Throws on the same object, caught by reference, so the changed place goes with it.
    throw;
  }
}

// The result is the library's loaded settings, which FindTarget reads; the extras are dropped on
// return.
void LoadSettingsBytes(const std::vector<Byte>& bytes) {
  FileExtras extras;
  ReadSettingsFile(bytes, extras);
}

// Taken in UTC, so the local time zone has no say; the eight digits fill the SAUCE date field
// exactly.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &utc);
  return date;
}

void Render(const CommandLine& line) {
  // Four words leave at least one to name the picture, which the range handed to
  // ParsePictureRequest depends on.
  if (line.words.size() < 4) throw UsageError{"render needs the settings file, the picture and the output file"};
  const std::string& settingsPath = line.words[1];
  const std::string& outPath = line.words.back();
  const PictureRequest request =
      ParsePictureRequest(std::vector<std::string>(line.words.begin() + 2, line.words.end() - 1));
  CheckNotTheInput(outPath, settingsPath, "the settings file");
  const std::vector<Byte> settings = ReadSettingsInput(settingsPath);
  const int codePage = DisplayCodePage();
  const GlyphSet font = LoadUnifont(line.font, CodePageGlyphs(codePage));
  const CellGrid grid = Within(settingsPath, [&] { return DrawPicture(request, settings); });
  // The PNG is complete before the output is written, so a fault in the font or the drawing leaves
  // an existing file as it was.
  WriteOutputLocked(outPath, EncodePng(DrawCells(grid, font, codePage, line.scale), vgaPalette));
}

// Every row of the lines (whole rows of width cells, blanks in background
// past a line's end) carried to the other order.
LineList InOtherOrder(const LineList& lines, const ArtArea& area, BaseDirection base, bool toReading) {
  const int codePage = DisplayCodePage();
  LineList out;
  out.reserve(lines.size(), lines.Bytes());
  std::vector<Byte> cells(2 * static_cast<size_t>(area.width)), other;
  PackedLine packed;
  for (size_t r = 0; r < lines.size(); ++r) {
    for (int i = 0; i < area.width; ++i) {
      // The buffer serves all rows; without this refill a short line would show the end of the row
      // before it.
      cells[2 * i] = ' ';
      cells[2 * i + 1] = area.background;
    }
    UnpackCells(lines[r], cells.data(), area.width);
    if (!toReading) {
      other = CellsInScreenOrder(cells.data(), area.width, base, codePage);
    } else if (!CellsInReadingOrder(cells.data(), area.width, base, codePage, other)) {
      // Reordering for export can fail, and then the whole export stops, since art written anyway
      // would not come back as the same row. Rows are counted from 1 here, and Within supplies the
      // path.
      Fail("", "row " + std::to_string(r + 1) + " of " + area.name +
                   " has no reading order that lays it out again as it stands with that base direction; export it "
                   "with another --reading-order, or without one");
    }
    // Packs the full width, blanks past the old line end included, because the other order may put
    // them before the text.
    PackCells(other.data(), area.width, packed);
    out.push_back(packed);
  }
  return out;
}

// The panel or help page a command names, in the loaded settings, as art.
struct ArtTarget {
  // The line pointer leads into the loaded settings, not to a copy: import assigns through it, and
  // another load may leave it stale.
  ArtArea area;
  LineList* lines = nullptr;
  std::string title;
};

// "panel N" or "help N".
ArtTarget FindTarget(const std::string& kind, int number) {
  // Whatever is not a panel is taken for a help page, which holds because ParseTargetNumber has
  // already refused other kinds.
  if (kind == "panel") {
    PanelDef& panel = NamedPanel(number);
    return {{"the panel", PanelLineCells, PanelLineRows, panel.background}, &panel.lines, panel.name.Text()};
  }
  HelpPageDef& page = NamedHelpPage(number);
  return {{"a help page", HelpLineCells, mostHelpLines, page.background}, &page.lines, page.name.Text()};
}

// Called before the settings are read, so a wrong kind or number is reported without opening the
// file.
int ParseTargetNumber(const std::string& kind, const std::string& number) {
  if (kind == "panel") return ParseEntryNumber(number, "panel", PanelCount);
  if (kind == "help") return ParseEntryNumber(number, "help page", HelpPageCount);
  Fail("", "unknown kind of art \"" + kind + "\": say panel N or help N");
}

void Export(const CommandLine& line, std::string& out) {
  if (line.words.size() != 5)
    throw UsageError{"export needs the settings file, panel N or help N, and the output file"};
  const std::string& settingsPath = line.words[1];
  const std::string& outPath = line.words[4];
  const int number = ParseTargetNumber(line.words[2], line.words[3]);
  // With a dash there is no output file that could be the input.
  if (outPath != "-") CheckNotTheInput(outPath, settingsPath, "the settings file");
  const std::vector<Byte> settings = ReadSettingsInput(settingsPath);
  const std::string art = Within(settingsPath, [&] {
    LoadSettingsBytes(settings);
    const ArtTarget target = FindTarget(line.words[2], number);
    // The last value tells the writer that the rows are in reading order; UTF-8 art then goes
    // without the sequences that ask a terminal not to reorder it.
    const ArtWriteOptions options{line.utf8, DisplayCodePage(), target.title, Today(), line.readingOrder.has_value()};
    if (!line.readingOrder) return WriteAnsiArt(*target.lines, target.area, options);
    return WriteAnsiArt(InOtherOrder(*target.lines, target.area, *line.readingOrder, true), target.area, options);
  });
  if (outPath == "-")
    out += art;
  else
    WriteOutputLocked(outPath, art);
}

void Import(const CommandLine& line, std::string& err) {
  if (line.words.size() != 5) throw UsageError{"import needs the settings file, panel N or help N, and the art file"};
  const std::string& settingsPath = line.words[1];
  const std::string artPath = line.words[4] == "-" ? "standard input" : line.words[4];
  const int number = ParseTargetNumber(line.words[2], line.words[3]);
  // Under drillset's lock from the read to the save, so that neither
  // overwrites the other's work.
  const FileHandle lock = TakeSettingsLock(settingsPath);
  OpenedFile opened;
  BlockFile file{settingsPath, ReadSettingsInput(settingsPath, &opened)};
  // Needed twice after the update: to see whether anything changed, and for SaveInput, which takes
  // both old and new bytes.
  const std::vector<Byte> old = file.bytes;
  const std::string art = ReadTextInput(line.words[4], largestArtFile, "any art a panel or help page takes");
  // Found before the art is parsed, because the parser needs the width, row limit and background
  // of the target.
  const ArtTarget target = Within(settingsPath, [&] {
    LoadSettingsBytes(file.bytes);
    return FindTarget(line.words[2], number);
  });
  *target.lines = Within(artPath, [&] {
    // Parsing and reordering finish before the assignment, so a fault in the art leaves the loaded
    // lines untouched.
    std::vector<PackedLine> lines = ReadAnsiArt(art, target.area, {line.utf8, line.crop, DisplayCodePage()});
    return line.readingOrder ? InOtherOrder(lines, target.area, *line.readingOrder, false) : lines;
  });
  // The save of the settings editor, on the bytes: everything but the line
  // area and the list positions stays as it was.
  Within(settingsPath, [&] {
    // RunPictureCommand does not catch ProgramHalt, so it is turned into a ToolError here.
    try {
      UpdateSettingsFile(file, ReadHeader(file));
    } catch (const ProgramHalt& halt) {
      Fail("", "the settings cannot be saved: " + halt.report);
    }
  });
  // Art that gives the lines as they were writes nothing, as in the editor.
  if (file.bytes == old) return;
  const std::string note = SaveInput(settingsPath, opened, old, file.bytes, SaveSteps(file, ReadHeader(file)));
  // A note is no failure: it goes to err, but the exit status stays 0.
  if (!note.empty()) err += "drillsettings: " + note + "\n";
}

}  // namespace

bool IsPictureCommand(const std::string& word) { return word == "render" || word == "export" || word == "import"; }

// Any first word but render and export runs Import, so callers ask IsPictureCommand first.
// Exceptions other than the two caught here pass on to the caller.
int RunPictureCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
  try {
    const CommandLine line = ParseCommandLine(args);
    if (args[0] == "render")
      Render(line);
    else if (args[0] == "export")
      Export(line, out);
    else
      Import(line, err);
    return 0;
  } catch (const UsageError& e) {
    err += "drillsettings: " + e.what + "\n" + pictureUsage;
    return 2;
  } catch (const ToolError& e) {
    err += "drillsettings: " + ErrorText(e) + "\n";
    return 1;
  }
}

int RunSettingsTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  // An empty command line goes to RunTool, and args[0] is read only after that test.
  if (!args.empty() && IsPictureCommand(args[0])) return RunPictureCommand(args, out, err);
  return RunTool(args, out, err);
}
