// Panels and help pages in the text form. A line is its text as shown,
// blanks filling the rest of the row, either alone ("text": every cell in
// the page's background) or as { "text": ..., "attrs": "1F*10 4E 1F*3" },
// attribute runs from the first cell; cells after the runs take the
// background.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "store/packedline.h"
#include "tools/codepage.h"
#include "tools/textform.h"

namespace {

// The largest value of std::int16_t, the type ReadHelpPages casts the number of lines to.
constexpr int MaxHelpLines = 32767;

// Cells are pairs of character and attribute, so only the odd offsets are written here. "1F*10 4E
// 1F*3" paints 10 + 1 + 3 = 14 cells; those after them keep the background the caller has already
// filled in.
void ReadAttrRuns(const Json& v, const std::string& at, int width, std::vector<Byte>& cells) {
  if (!v.is_string()) Fail(at, "must be a text of attribute runs such as \"1F*10 4E 1F*3\"");
  std::istringstream runs(v.get<std::string>());
  std::string run;
  int cell = 0;
  while (runs >> run) {
    unsigned attr = 0;
    int count = 1, used = 0;
    // Both characters are tested as hex digits first, because %x by itself would also accept a
    // sign, as in "-1".
    bool ok = run.size() >= 2 && std::isxdigit(static_cast<unsigned char>(run[0])) &&
              std::isxdigit(static_cast<unsigned char>(run[1])) &&
              std::sscanf(run.c_str(), "%2x%n", &attr, &used) == 1 && used == 2;
    if (ok && run.size() > 2) {
      // Six characters leave at most three digits after the star, so std::stoi cannot overflow and
      // the count is at most 999. "1F*" fails on its length and "1F*0" on the test for at least 1.
      ok = run[2] == '*' && run.size() > 3 && run.size() <= 6;
      for (size_t i = 3; ok && i < run.size(); ++i) ok = std::isdigit(static_cast<unsigned char>(run[i]));
      if (ok) count = std::stoi(run.substr(3));
      ok = ok && count >= 1;
    }
    if (!ok) Fail(at, "\"" + run + "\" is not an attribute run (write HH or HH*N, HH two hex digits)");
    // Tested before the run is painted, so the loop below never writes past the row.
    if (cell + count > width) Fail(at, "the runs cover more than the " + std::to_string(width) + " cells of a line");
    for (int i = 0; i < count; ++i) cells[2 * (cell++) + 1] = static_cast<Byte>(attr);
  }
}

// How the lines of a page are written: plain strings in screen order, or,
// with the page's "readingOrder", in reading order with that direction.
struct LineOrder {
  // Set by the presence of "readingOrder" in the page, whatever direction it names.
  bool reading = false;
  BaseDirection direction = BaseDirection::Auto;
};

// Starts from a full row of blanks in the background, lays the attributes and then the text over
// it, and packs the whole row. A short text or short runs therefore need no padding of their own.
PackedLine ReadLine(const Json& v, const std::string& at, int width, Byte background, int cp, LineOrder order) {
  std::vector<Byte> cells(2 * width);
  for (int i = 0; i < width; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
  std::string text;
  if (v.is_string()) {
    text = order.reading ? ReadingValue(v, at, width, cp, width, order.direction) : TextValue(v, at, width, cp);
  } else {
    if (!v.is_object()) Fail(at, "a line must be a text or { \"text\": ..., \"attrs\": ... }");
    CheckFields(v, at, {"text", "reading", "direction", "attrs"});
    text = ScreenTextOf(v, at, width, cp, width, order.direction);
    if (v.contains("attrs")) ReadAttrRuns(v.at("attrs"), FieldPath(at, "attrs"), width, cells);
  }
  // This loop has no bound of its own: text must hold at most width bytes, the limit handed to the
  // functions that produced it.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0) Fail(at, "the character code 0 (\\x00) cannot be stored in a line");
    cells[2 * i] = static_cast<Byte>(text[i]);
  }
  PackedLine packed;
  PackCells(cells.data(), width, packed);
  return packed;
}

// The inverse of ReadLine: what that function fills in by itself, blanks at the end and cells in
// the background, is left out. The background passed must be the page's own, or the omitted cells
// would read back in another colour.
Json WriteLine(std::string_view packed, int width, Byte background, int cp) {
  std::vector<Byte> cells(2 * width);
  for (int i = 0; i < width; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
  UnpackCells(packed, cells.data(), width);
  int end = width;
  while (end > 0 && cells[2 * (end - 1)] == ' ') --end;
  std::string text;
  // Text and attributes are cut independently. In a row of 32 cells, "AB" followed by coloured
  // blanks gives the text "AB" and runs that still cover all 32.
  for (int i = 0; i < end; ++i) text += static_cast<char>(cells[2 * i]);
  // Runs up to the last cell that differs from the background.
  int last = width;
  while (last > 0 && cells[2 * (last - 1) + 1] == background) --last;
  Json line = {{"text", BytesToText(text, cp)}};
  AddReadingOrder(line, text, cp, width);
  // With no runs the line shrinks to a plain string, unless AddReadingOrder has put another field
  // beside the text.
  if (last == 0) return line.size() == 1 ? line["text"] : line;
  std::string runs;
  // Runs carry no position, so background cells between coloured ones need a run too: "4E 1F*3 4E"
  // for two cells with three of background between them.
  for (int i = 0; i < last;) {
    int j = i;
    while (j < last && cells[2 * j + 1] == cells[2 * i + 1]) ++j;
    char run[16];
    if (j - i == 1)
      std::snprintf(run, sizeof run, "%02X", cells[2 * i + 1]);
    else
      std::snprintf(run, sizeof run, "%02X*%d", cells[2 * i + 1], j - i);
    runs += (runs.empty() ? "" : " ") + std::string(run);
    i = j;
  }
  line["attrs"] = runs;
  return line;
}

// Takes the lines either as a JSON list or in the packed form; both go through the same lambda, so
// they follow the same rules. A page without "lines" gives an empty list, which the callers store
// over the old one.
LineList ReadLines(const Json& page, const std::string& at, int width, int maxLines, Byte background, int cp) {
  LineList lines;
  LineOrder order;
  if (page.contains("readingOrder")) {
    order.reading = true;
    order.direction = DirectionValue(page.at("readingOrder"), FieldPath(at, "readingOrder"));
  }
  if (!page.contains("lines")) return lines;
  const Json& list = page.at("lines");
  const std::string linesAt = FieldPath(at, "lines");
  // Called before any line is read, in both forms. The callers depend on this limit when they
  // narrow the size to 16 bits.
  auto tooMany = [&](size_t count) {
    if (static_cast<int>(count) > maxLines)
      Fail(linesAt, "has " + std::to_string(count) + " lines; at most " + std::to_string(maxLines) + " fit");
  };
  auto read = [&](const Json& line, size_t i) {
    lines.push_back(ReadLine(line, FieldPath(linesAt, std::to_string(i + 1)), width, background, cp, order));
  };
  if (list.is_binary()) {
    // Kept packed by the parser: each line's text, one a line.
    const std::string_view text(reinterpret_cast<const char*>(list.get_binary().data()), list.get_binary().size());
    // Line breaks separate the lines, so two breaks mean three lines. A JSON string cannot hold a
    // raw line break, so splitting there never cuts through a text.
    tooMany(text.empty() ? 0 : static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (size_t start = 0, i = 0; start < text.size(); ++i) {
      // After the last line find returns npos, which min turns into the size of the text; start
      // then passes the end and the loop stops.
      const size_t end = std::min(text.find('\n', start), text.size());
      read(Json::parse(text.substr(start, end - start)), i);
      start = end + 1;
    }
    return lines;
  }
  if (!list.is_array()) Fail(linesAt, "must be a list [ ... ] of lines");
  tooMany(list.size());
  lines.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) read(list[i], i);
  return lines;
}

// The lines of a page stand in the document as a marker the layout makes
// them from (PageLineJson), one at a time: the list's number and the code
// page of their texts.
Json LazyLines(int list, int cp) {
  // Low byte first: 862 is 0x035E and becomes 5E 03. The list number travels as the subtype of the
  // binary value.
  const std::vector<std::uint8_t> codePage{static_cast<std::uint8_t>(cp & 0xFF), static_cast<std::uint8_t>(cp >> 8)};
  return Json::binary(codePage, static_cast<std::uint64_t>(list));
}

}  // namespace

void ReadPanels(const Json& v, const std::string& path, int cp) {
  ForEntries(v, path, PanelCount, [cp](int n, const Json& p, const std::string& at) {
    CheckFields(p, at, {"name", "background", "readingOrder", "lines"});
    PanelDef& panel = panels[n - 1];
    SetTextField(panel.name, p, at, "name", cp);
    // The background must be stored before the lines are read, since ReadLines fills the unpainted
    // cells with it.
    panel.background = AttrField(p, at, "background");
    panel.lines = ReadLines(p, at, PanelLineCells, PanelLineRows, panel.background, cp);
    panel.lineCount = static_cast<std::int16_t>(panel.lines.size());
  });
}

void ReadHelpPages(const Json& v, const std::string& path, int cp) {
  ForEntries(v, path, HelpPageCount, [cp](int n, const Json& h, const std::string& at) {
    CheckFields(h, at, {"name", "title", "background", "readingOrder", "lines"});
    HelpPageDef& page = helpPages[n - 1];
    SetTextField(page.name, h, at, "name", cp);
    SetTextField(page.title, h, at, "title", cp);
    page.background = AttrField(h, at, "background");
    page.lines = ReadLines(h, at, HelpLineCells, MaxHelpLines, page.background, cp);
    // lineCount repeats the size of the list and has to be set again whenever the lines are
    // replaced.
    page.lineCount = static_cast<std::int16_t>(page.lines.size());
  });
}

// Panels and help pages share one numbering, which starts at 1. Numbers up to HelpPageLists are
// panels; HelpPageLists + n is help page n, stored at index n - 1. WritePanels and WriteHelpPages
// put the same numbers into their markers.
size_t PageLineCount(int list) {
  return list > HelpPageLists ? helpPages[list - HelpPageLists - 1].lines.size() : panels[list - 1].lines.size();
}

size_t PageLineBytes(int list) {
  return list > HelpPageLists ? helpPages[list - HelpPageLists - 1].lines.Bytes() : panels[list - 1].lines.Bytes();
}

// Builds the JSON of one line, with i counted from 0, from the stored page at the moment of the
// call. The pages must therefore not change between writing the document and laying it out.
Json PageLineJson(int list, size_t i, int cp) {
  if (list > HelpPageLists) {
    const HelpPageDef& h = helpPages[list - HelpPageLists - 1];
    return WriteLine(h.lines[i], HelpLineCells, h.background, cp);
  }
  const PanelDef& p = panels[list - 1];
  return WriteLine(p.lines[i], PanelLineCells, p.background, cp);
}

Json WritePanels(int cp) {
  Json out = Json::object();
  for (int n = 1; n <= PanelCount; ++n) {
    const PanelDef& p = panels[n - 1];
    // A panel is skipped if name, background and lines are all empty; a background alone is enough
    // to write it.
    if (p.name.Empty() && p.background == 0 && p.lines.empty()) continue;
    out[std::to_string(n)] = {
        {"name", TextJson(p.name, cp)}, {"background", AttrText(p.background)}, {"lines", LazyLines(n, cp)}};
  }
  return out;
}

Json WriteHelpPages(int cp) {
  Json out = Json::object();
  for (int n = 1; n <= HelpPageCount; ++n) {
    const HelpPageDef& h = helpPages[n - 1];
    if (h.name.Empty() && h.title.Empty() && h.background == 0 && h.lines.empty()) continue;
    // The key is the page's own number n, while the marker holds the shared list number
    // HelpPageLists + n.
    out[std::to_string(n)] = {{"name", TextJson(h.name, cp)},
                              {"title", TextJson(h.title, cp)},
                              {"background", AttrText(h.background)},
                              {"lines", LazyLines(HelpPageLists + n, cp)}};
  }
  return out;
}
