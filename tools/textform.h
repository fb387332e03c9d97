// The readable text form of a settings file (JSON) to and from the settings
// records. Reading clears the records first and checks every field; a
// fault is a ToolError naming its place.
#pragma once

#include <string>
#include <string_view>

#include "screenlib/areas.h"
#include "store/float48.h"
#include "tools/jsonfields.h"

// Panel and help-page lines: texts as shown (left to right on the screen),
// widths of the areas they fill.
constexpr int MenuItemTextBytes = 40;

// What a settings file holds beyond the records: the unused first header word.
struct FileExtras {
  Float48 sectionPos0;
};

void ReadTextForm(const Json& doc, FileExtras& extras);
// The text form of the records as they are, in the given code page.
Json WriteTextForm(const FileExtras& extras, int codePage);

// Parses text (rejecting repeated keys) into a document. With packLines, the
// lines of the panels and help pages are kept packed as their text (which
// ReadTextForm reads; nothing else should look at them).
Json ParseTextForm(std::string_view text, bool packLines = false);
// The document laid out for reading: small objects and lists of short values
// stay on one line. The lines of the panels and help pages in a document from
// WriteTextForm are made one by one as the layout reaches them.
std::string FormatTextForm(const Json& doc);

// The lines of a panel (list 1..30) or a help page (list 101..130) in the
// text form, one at a time: for the layout of a dump.
constexpr int HelpPageLists = 100;
size_t PageLineCount(int list);
size_t PageLineBytes(int list);  // of the packed lines
Json PageLineJson(int list, size_t i, int codePage);

// Parts of the form, one file each.
void ReadKeyboardSet(const Json& v, const std::string& path, int codePage);
Json WriteKeyboardSet(int codePage);
void ReadPanels(const Json& v, const std::string& path, int codePage);
void ReadHelpPages(const Json& v, const std::string& path, int codePage);
Json WritePanels(int codePage);
Json WriteHelpPages(int codePage);
