// build -> dump -> build, and the layout of the built file.
#include <gtest/gtest.h>

#include "store/packedline.h"
#include "store/settingsfile.h"
#include "tests/tools/tooltest.h"
#include "tools/commands.h"
#include "tools/settingsimage.h"
#include "tools/textform.h"
#include "tools/toolerror.h"

namespace {

std::vector<Byte> Build(const std::string& json) {
  try {
    return BuildFromText(json);
  } catch (const ToolError& e) {
    ADD_FAILURE() << ErrorText(e);
    return {};
  }
}

std::string Dump(const std::vector<Byte>& file, int codePage = 862) {
  try {
    return DumpToText(file, codePage);
  } catch (const ToolError& e) {
    ADD_FAILURE() << ErrorText(e);
    return {};
  }
}

std::uint64_t Pos(const std::vector<Byte>& file, int k) {
  Float48 f;
  std::copy(file.begin() + 6 * k, file.begin() + 6 * k + 6, f.raw.begin());
  std::uint64_t at = 0;
  EXPECT_TRUE(Float48ToOffset(f, at));
  return at;
}

// Settings that use every field and the odd values a file may hold.
const char* const richSettings = R"({
  "codePage": 862,
  "sectionPos0": "81 00 00 00 00 20",
  "menus": {
    "2": {"name": "Spare", "title": ""},
    "4": {"name": "Main", "title": "Settings editor",
          "items": [{"text": "Panels", "page": 1}, {"text": "שלום \\x00 ☺", "page": 30}]},
    "20": {"name": "Last", "title": "T", "items": [{"text": "only", "page": 2}]}
  },
  "colours": {"1": {"name": "Normal text", "attr": "0x0F"}, "17": {"name": "", "attr": "0x8E"}, "30": {"name": "x", "attr": 0}},
  "keyboardSet": {
    "normalLabel": "Normal", "alternateLabel": "Alternate", "defaultNormal": 5, "defaultAlternate": 1,
    "keyboards": {
      "1": {"name": "Hebrew", "shortName": "Heb", "kind": "Alternate", "direction": "Right to left",
            "charMapBase": "identity", "charMap": {"t": "א", "\\x00": "", "\\x7F": "\\xFF", "\\": "ש"}},
      "3": {"name": "", "kind": 0, "direction": 7, "spare": 200, "charMap": {"a": "b"}},
      "5": {"name": "Odd", "kind": -3, "direction": "Left to right"}
    }
  },
  "prompts": {"listA": ["one", "", "three"], "listB": ["\\x01\\x02"]},
  "panels": {
    "2": {"name": "P", "background": "0x1F",
          "lines": ["", "  plain", {"text": "A  B", "attrs": "4E 00*3 1F*27 70"}, {"text": "", "attrs": "20*32"}]},
    "3": {"name": "No lines", "background": "0x07"}
  },
  "helpPages": {
    "1": {"name": "Long", "title": "Help", "background": "0x17",
          "lines": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
                    {"text": "nineteen", "attrs": "1E*8"}, "                                                                           x"]}
  }
})";

TEST(BuildDumpBuild, GivesTheSameBytes) {
  for (const std::string& json : {std::string(richSettings), ReadBytesOf(SampleJsonPath())}) {
    std::vector<Byte> first = Build(json);
    ASSERT_FALSE(first.empty());
    std::string dumped = Dump(first);
    std::vector<Byte> second = Build(dumped);
    EXPECT_EQ(second, first) << dumped;
    // And the dump is stable.
    EXPECT_EQ(Dump(second), dumped);
  }
}

// The lines are read with their page's background, reading order and the
// document's code page wherever those stand among the members: after the
// lines, or at the very end.
TEST(BuildDumpBuild, MembersInAnyOrderGiveTheSameBytes) {
  const std::string inOrder = R"({"codePage": 437, "panels": {"1": {"name": "é", "background": "0x1F",
      "readingOrder": "Right to left", "lines": ["ab é", {"text": "x", "attrs": "4E*2"}]}}})";
  const std::string shuffled = R"({"panels": {"1": {"lines": ["ab é", {"attrs": "4E*2", "text": "x"}],
      "readingOrder": "Right to left", "background": "0x1F", "name": "é"}}, "codePage": 437})";
  const std::vector<Byte> first = Build(inOrder);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Build(shuffled), first);
  FileExtras extras;
  ReadSettingsFile(first, extras);
  ASSERT_EQ(panels[0].lines.size(), 2u);
  Byte cells[2 * 32];
  UnpackCells(panels[0].lines[0], cells, 32);
  EXPECT_EQ(cells[2 * 31], 0x82);  // é in code page 437, the row laid out from the right
  EXPECT_EQ(cells[2 * 28], 'a');
}

TEST(BuildDumpBuild, KeepsEveryByteOfATextThroughTheTextForm) {
  // All 256 byte values in prompts, in both code pages of the dump.
  for (int cp : {862, 437}) {
    ClearSettings();
    for (int line = 0; line < 5; ++line) {
      std::string text;
      for (int b = line * 60; b < std::min(256, line * 60 + 60); ++b) text += static_cast<char>(b);
      prompts.pairs[line].lineA.Set(text);
    }
    prompts.countA = 5;
    std::vector<Byte> file = BuildSettingsFile(FileExtras{});
    std::vector<Byte> again = Build(Dump(file, cp));
    EXPECT_EQ(again, file) << cp;
    FileExtras extras;
    ReadSettingsFile(again, extras);
    EXPECT_EQ(prompts.pairs[0].lineA.Text()[0], '\0');
    EXPECT_EQ(static_cast<Byte>(prompts.pairs[4].lineA.Text().back()), 255);
  }
}

TEST(BuiltFile, FollowsTheStoredLayout) {
  std::vector<Byte> file = Build(richSettings);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.size() % BlockSize, 0u);
  // The unused header word is kept as given.
  EXPECT_EQ(std::vector<Byte>(file.begin(), file.begin() + 6), (std::vector<Byte>{0x81, 0, 0, 0, 0, 0x20}));
  // The six sections in order right after the header.
  EXPECT_EQ(Pos(file, 1), 48u);
  EXPECT_EQ(Pos(file, 2), 48u + MenusBytes);
  EXPECT_EQ(Pos(file, 3), 48u + MenusBytes + ColoursBytes);
  EXPECT_EQ(Pos(file, 4), Pos(file, 3) + KeyboardSetBytes);
  EXPECT_EQ(Pos(file, 5), Pos(file, 4) + PromptsBytes);
  EXPECT_EQ(Pos(file, 6), Pos(file, 5) + PanelsBytes);
  // Then the item lists of menus 4 and 20, then the line area.
  const std::uint64_t items = Pos(file, 6) + HelpPagesBytes;
  EXPECT_EQ(Pos(file, 7), items + 3 * MenuItemBytes);

  FileExtras extras;
  ReadSettingsFile(file, extras);
  std::uint64_t at = 0;
  ASSERT_TRUE(Float48ToOffset(menus[3].itemsPos, at));
  EXPECT_EQ(at, items);
  EXPECT_EQ(menus[3].itemCount, 2);
  EXPECT_EQ(menus[3].itemWidth, 8);  // the longer text, in bytes
  EXPECT_FALSE(Float48Present(menus[1].itemsPos));
  ASSERT_TRUE(Float48ToOffset(menus[19].itemsPos, at));
  EXPECT_EQ(at, items + 2 * MenuItemBytes);

  // Panel 2's lines open the line area; the help lines follow directly.
  ASSERT_TRUE(Float48ToOffset(panels[1].linesPos, at));
  EXPECT_EQ(at, Pos(file, 7));
  EXPECT_EQ(panels[1].lineCount, 4);
  EXPECT_FALSE(Float48Present(panels[2].linesPos));
  std::uint64_t panelBytes = 0;
  for (const std::string_view line : panels[1].lines) panelBytes += 1 + line.size();
  ASSERT_TRUE(Float48ToOffset(helpPages[0].linesPos, at));
  EXPECT_EQ(at, Pos(file, 7) + panelBytes);
  EXPECT_EQ(helpPages[0].lineCount, 20);
  std::uint64_t helpBytes = 0;
  for (const std::string_view line : helpPages[0].lines) helpBytes += 1 + line.size();
  // Zero padding after the line area up to the block boundary.
  for (std::uint64_t i = at + helpBytes; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
  EXPECT_LT(file.size() - (at + helpBytes), static_cast<size_t>(BlockSize));
}

TEST(BuiltFile, HoldsTheRecordsAsWritten) {
  FileExtras extras;
  ReadSettingsFile(Build(richSettings), extras);
  EXPECT_EQ(menus[3].items[1].text.Text(), std::string("\x99\x8C\x85\x8D \0 \x01", 8));
  EXPECT_EQ(menus[3].items[1].page, 30);
  EXPECT_EQ(colours[16].attr, 0x8E);
  const KeyboardDef& hebrew = keyboardSet.keyboards[0];
  EXPECT_EQ(hebrew.kind, 2);
  EXPECT_EQ(hebrew.leftToRight, 0);
  EXPECT_EQ(hebrew.charMap['t'], 0x80);
  EXPECT_EQ(hebrew.charMap['q'], 'q');  // the identity base
  EXPECT_EQ(hebrew.charMap[0], 0);
  EXPECT_EQ(hebrew.charMap[0x7F], 0xFF);
  EXPECT_EQ(hebrew.charMap['\\'], 0x99);
  const KeyboardDef& odd = keyboardSet.keyboards[2];
  EXPECT_EQ(odd.leftToRight, 7);
  EXPECT_EQ(odd.spare, 200);
  EXPECT_EQ(odd.charMap['a'], 'b');
  EXPECT_EQ(odd.charMap['b'], 0);  // the zero base
  EXPECT_EQ(keyboardSet.keyboards[4].kind, -3);
  EXPECT_EQ(keyboardSet.defaultNormal, 5);
  EXPECT_EQ(prompts.countA, 3);
  EXPECT_EQ(prompts.pairs[1].lineA.Text(), "");
  EXPECT_EQ(prompts.countB, 1);

  // A plain line takes the background; runs colour from the first cell and
  // the cells after them take the background.
  Byte cells[64];
  UnpackCells(panels[1].lines[1], cells, 32);
  EXPECT_EQ(cells[4], 'p');
  for (int i = 0; i < 32; ++i) EXPECT_EQ(cells[2 * i + 1], 0x1F) << i;
  UnpackCells(panels[1].lines[2], cells, 32);
  EXPECT_EQ(cells[0], 'A');
  EXPECT_EQ(cells[1], 0x4E);
  EXPECT_EQ(cells[3], 0x00);
  EXPECT_EQ(cells[6], 'B');
  EXPECT_EQ(cells[2 * 31 + 1], 0x70);
  Byte wide[152];
  UnpackCells(helpPages[0].lines[19], wide, 76);
  EXPECT_EQ(wide[2 * 75], 'x');
}

TEST(Dump, WritesTextsInTheCodePageAsked) {
  std::vector<Byte> file = Build(R"({"prompts": {"listA": ["\\x80\\x81"]}})");
  EXPECT_NE(Dump(file, 862).find("\"אב\""), std::string::npos);
  EXPECT_NE(Dump(file, 437).find("\"Çü\""), std::string::npos);
  // A dump made in 437 builds back to the same file whatever DRILL_CODEPAGE says.
  EXPECT_EQ(Build(Dump(file, 437)), file);
}

}  // namespace

namespace {

// The one-pass parser builds what the JSON library's own parser builds, in
// the same member order.
TEST(ParseTextForm, BuildsTheLibrarysDocument) {
  const std::string texts[] = {
      ReadBytesOf(SampleJsonPath()),
      R"([1, -2, 3.5, 1e3, 18446744073709551615, true, false, null, "\u05D0\n", [], {}, [[{"z": [{}], "a": 0}]]])",
      R"({"b": {"y": 1, "x": [2, {"k": null}]}, "a": "s"})",
  };
  for (const std::string& text : texts) {
    const Json parsed = ParseTextForm(text);
    EXPECT_EQ(parsed, Json::parse(text));
    EXPECT_EQ(parsed.dump(), Json::parse(text).dump());
  }
}

}  // namespace
