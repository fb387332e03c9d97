// Faults in the text form and in settings files: each named by its place,
// and nothing written.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/settingsfile.h"
#include "tests/support/testkit.h"
#include "tests/tools/tooltest.h"
#include "tools/commands.h"
#include "tools/textform.h"

namespace {

// One row of the table: a text form and the two fragments its error message must hold. Plain C
// strings, so whatever a row points to has to outlive the test run.
struct BadText {
  const char* json;
  // Dotted path of the field at fault, list entries counted from 1. Empty where the text does not
  // parse at all and so has no path.
  const char* place;  // expected in the message
  const char* what;
};

// Builds menu 4 with n equal items, the comma going in front of each but the first. n = 10 is one
// above the limit of 9, with nothing else wrong in the text.
std::string Items(int n) {
  std::string items;
  for (int i = 1; i <= n; ++i) items += std::string(i > 1 ? ", " : "") + "{\"text\": \"x\", \"page\": 1}";
  return "{\"menus\": {\"4\": {\"items\": [" + items + "]}}}";
}

// n equal prompts for listA; 21 is one more than the 20 that fit.
std::string PromptLines(int n) {
  std::string lines;
  for (int i = 1; i <= n; ++i) lines += std::string(i > 1 ? ", " : "") + "\"p\"";
  return "{\"prompts\": {\"listA\": [" + lines + "]}}";
}

// n equal lines for panel 3; 13 is one more than the 12 that fit. The background is given because
// a panel without one is reported for that, which would hide the count.
std::string PanelLines(int n) {
  std::string lines;
  for (int i = 1; i <= n; ++i) lines += std::string(i > 1 ? ", " : "") + "\"line\"";
  return "{\"panels\": {\"3\": {\"background\": \"0x1F\", \"lines\": [" + lines + "]}}}";
}

// Kept as named objects ahead of the table, since its rows store their c_str() pointers:
// temporaries would leave those dangling, and within one source file such objects are initialised
// in the order they are defined.
const std::string items10 = Items(10), prompts21 = PromptLines(21), panel13 = PanelLines(13);

// Mind the two layers of escapes: "\\\\x71" here is \\x71 in the JSON and \x71 once parsed, which
// is the code of q, so it gives the key "q" twice. The limits count characters, not UTF-8 bytes:
// the second Hebrew line has 22 + 11 = 33 letters, 66 bytes, and is reported as 33. Rows that test
// a limit tend to go just past it, such as 41 characters where 40 fit.
const BadText badTexts[] = {
    {"{\"menus\": {", "", "parse error"},
    {"{\"menuz\": {}}", "menuz", "unknown field"},
    {"{\"menus\": {\"21\": {}}}", "menus.21", "not an entry number 1..20"},
    {"{\"menus\": {\"04\": {}}}", "menus.04", "not an entry number"},
    {"{\"menus\": {\"4\": {\"title\": \"Settings editor with far too long a title\"}}}", "menus.4.title",
     "at most 30 fit"},
    {"{\"menus\": {\"4\": {\"items\": [{\"text\": \"12345678901234567890123456789012345678901\", \"page\": 1}]}}}",
     "menus.4.items.1.text", "41 characters long; at most 40 fit"},
    {"{\"menus\": {\"4\": {\"items\": [{\"text\": \"a\", \"page\": 1}, {\"text\": \"b\", \"page\": 31}]}}}",
     "menus.4.items.2.page", "1..30"},
    {"{\"menus\": {\"4\": {\"items\": [{\"text\": \"a\"}]}}}", "menus.4.items.1.page", "missing"},
    {items10.c_str(), "menus.4.items", "at most 9"},
    {"{\"menus\": {\"4\": {\"title\": \"Café\"}}}", "menus.4.title", "not in code page 862"},
    {"{\"colours\": {\"1\": {\"name\": \"a\", \"attr\": \"0x1G\"}}}", "colours.1.attr", "attribute"},
    {"{\"colours\": {\"1\": {\"attr\": 256}}}", "colours.1.attr", "0..255"},
    {"{\"colours\": {\"2\": {\"name\": \"a\"}}}", "colours.2.attr", "missing"},
    {"{\"colours\": {\"1\": {\"attr\": \"0x0F\"}, \"1\": {\"attr\": \"0x1F\"}}}", "colours.1", "given twice"},
    {"{\"keyboardSet\": {\"defaultNormal\": 6}}", "keyboardSet.defaultNormal", "1..5"},
    {"{\"keyboardSet\": {\"normalLabel\": \"123456789012345678901\"}}", "keyboardSet.normalLabel", "at most 20"},
    {"{\"keyboardSet\": {\"keyboards\": {\"6\": {}}}}", "keyboardSet.keyboards.6", "1..5"},
    {"{\"keyboardSet\": {\"keyboards\": {\"2\": {\"kind\": \"Sideways\", \"direction\": \"Left to right\"}}}}",
     "keyboardSet.keyboards.2.kind", "\"Normal\" or \"Alternate\""},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\"}}}}", "keyboardSet.keyboards.1.direction",
     "missing"},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\", \"direction\": \"Left to right\", "
     "\"charMap\": {\"ab\": \"x\"}}}}}",
     "keyboardSet.keyboards.1.charMap.ab", "one character"},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\", \"direction\": \"Left to right\", "
     "\"charMap\": {\"א\": \"x\"}}}}}",
     "keyboardSet.keyboards.1.charMap.א", "below 128"},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\", \"direction\": \"Left to right\", "
     "\"charMap\": {\"q\": \"xy\"}}}}}",
     "keyboardSet.keyboards.1.charMap.q", "at most 1 fit"},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\", \"direction\": \"Left to right\", "
     "\"charMap\": {\"q\": \"x\", \"\\\\x71\": \"y\"}}}}}",
     "keyboardSet.keyboards.1.charMap.\\x71", "given twice"},
    {"{\"keyboardSet\": {\"keyboards\": {\"1\": {\"kind\": \"Normal\", \"direction\": \"Left to right\", "
     "\"charMapBase\": \"latin\"}}}}",
     "keyboardSet.keyboards.1.charMapBase", "\"zero\" or \"identity\""},
    {prompts21.c_str(), "prompts.listA", "at most 20"},
    {"{\"prompts\": {\"listB\": [\"ok\", \"1234567890123456789012345678901234567890123456789012345678901\"]}}",
     "prompts.listB.2", "at most 60"},
    {"{\"prompts\": {\"listB\": [\"ok\", 5]}}", "prompts.listB.2", "must be a text"},
    {"{\"panels\": {\"3\": {\"lines\": []}}}", "panels.3.background", "missing"},
    {"{\"panels\": {\"3\": {\"background\": \"0x1F\", \"lines\": [\"ok\", \"123456789012345678901234567890123\"]}}}",
     "panels.3.lines.2", "at most 32"},
    {panel13.c_str(), "panels.3.lines", "at most 12"},
    {"{\"panels\": {\"1\": {\"background\": \"0x1F\", \"lines\": [{\"text\": \"a\", \"attrs\": \"1F*40\"}]}}}",
     "panels.1.lines.1.attrs", "more than the 32 cells"},
    {"{\"panels\": {\"1\": {\"background\": \"0x1F\", \"lines\": [{\"text\": \"a\", \"attrs\": \"1F*x\"}]}}}",
     "panels.1.lines.1.attrs", "\"1F*x\" is not an attribute run"},
    {"{\"panels\": {\"1\": {\"background\": \"0x1F\", \"lines\": [{\"txt\": \"a\"}]}}}", "panels.1.lines.1.txt",
     "unknown field"},
    {"{\"helpPages\": {\"2\": {\"background\": \"0x17\", \"lines\": [\"a\\\\x00b\"]}}}", "helpPages.2.lines.1",
     "character code 0"},
    {"{\"helpPages\": {\"2\": {\"background\": \"0x17\", \"lines\": [7]}}}", "helpPages.2.lines.1",
     "a line must be a text"},
    {"{\"codePage\": 850}", "codePage", "862"},
    {"{\"codePage\": 1e400}", "codePage", "number overflow parsing '1e400'"},
    {"{\"menus\": {\"4\": {\"items\": [{\"text\": \"a\", \"page\": -1e999}]}}}", "menus.4.items.1.page",
     "number overflow"},
    {"{\"prompts\": {\"listA\": [\"a\", 1E+400]}}", "prompts.listA.2", "number overflow"},
    // Texts in reading order.
    {R"({"panels": {"1": {"background": "0x1F", "readingOrder": "Right to left",
         "lines": ["שלום", "אבגדהוזחטיכלמנסעפצקרשתאבגדהוזחטיכ"]}}})",
     "panels.1.lines.2", "33 characters long; at most 32 fit"},
    {R"({"helpPages": {"3": {"background": "0x1F", "lines": [{"reading": 5}]}}})", "helpPages.3.lines.1.reading",
     "in reading order"},
    {R"({"menus": {"4": {"title": {"reading": "שלום", "direction": "up"}}}})", "menus.4.title.direction",
     "\"Right to left\""},
    {R"({"panels": {"1": {"background": "0x1F", "readingOrder": "sideways"}}})", "panels.1.readingOrder",
     "\"Left to right\""},
    {R"({"prompts": {"listA": [{"text": "שלום", "reading": "שלום", "direction": "Right to left"}]}})",
     "prompts.listA.1", "\"text\" and \"reading\" differ: the reading order shows as \"םולש\""},
    {R"({"colours": {"1": {"name": {"text": "a", "direction": "Right to left"}, "attr": 1}}})",
     "colours.1.name.direction", "the direction of a \"reading\" text"},
    {R"({"colours": {"1": {"name": {"reading": "a", "colour": 1}, "attr": 1}}})", "colours.1.name.colour",
     "unknown field"},
};

class BadTextForm : public ::testing::TestWithParam<BadText> {};

// Runs a build over an existing target and checks the exit status, the three parts of the message
// and the folder afterwards.
TEST_P(BadTextForm, IsReportedByPlaceAndWritesNothing) {
  const BadText& bad = GetParam();
  ScratchDir dir;
  WriteBytesTo(dir / "in.json", bad.json);
  // The target exists beforehand so that truncating or replacing it would show as lost content.
  WriteBytesTo(dir / "OUT.FIL", "old");
  std::string out, err;
  EXPECT_EQ(RunTool({"build", dir / "in.json", dir / "OUT.FIL"}, out, err), 1);
  EXPECT_NE(err.find(dir / "in.json"), std::string::npos) << err;
  // The colon pins the end of the path: "menus.4.items: " is not met by a message about
  // menus.4.items.1. With an empty place the fragment sought is empty too, which is found in any
  // string, so the check passes.
  EXPECT_NE(err.find(std::string(bad.place) + (bad.place[0] ? ": " : "")), std::string::npos) << err;
  EXPECT_NE(err.find(bad.what), std::string::npos) << err;
  EXPECT_EQ(ReadBytesOf(dir / "OUT.FIL"), "old");
  // The two are in.json and OUT.FIL, so a backup of the old target would fail this as well.
  EXPECT_EQ(dir.Files().size(), 2u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Table, BadTextForm, ::testing::ValuesIn(badTexts),
                         [](const ::testing::TestParamInfo<BadText>& info) {
                           // The index keeps the names distinct, as googletest requires: several
                           // rows share a place, menus.4.title for one.
                           return TestName(info.param.place) + "_" + std::to_string(info.index);
                         });

// A valid file to damage.
std::string GoodFile() {
  // Fills menu 4 and panel 1, the two records whose counts the tests below overwrite.
  return AsString(BuildFromText(R"({"menus": {"4": {"items": [{"text": "a", "page": 1}]}},
    "panels": {"1": {"background": "0x1F", "lines": ["x", "y"]}}})"));
}

// Stores w as 16 bits, low byte first: 30000 is 0x7530 and becomes 30 75, and -3 becomes FD FF.
// The index is not checked, so at + 1 must lie inside the file.
void PutWord(std::string& file, size_t at, int w) {
  file[at] = static_cast<char>(w & 0xFF);
  file[at + 1] = static_cast<char>((w >> 8) & 0xFF);
}

// Each damage starts from the same good file and spoils one thing, so the message can be tied to
// that spot.
TEST(DamagedFile, IsRefusedWithAMessageAndNoOutput) {
  const std::string good = GoodFile();
  // Offsets are summed from the section sizes in file order: menus, colours, keyboard set,
  // prompts, panels. A change of that order must be followed here, or the words below land in
  // another section.
  const std::uint64_t menus = 48, prompts = 48 + MenusBytes + ColoursBytes + KeyboardSetBytes,
                      panels = prompts + PromptsBytes;
  // The bytes are held as a std::string because a settings file contains zero bytes, at which a C
  // string would end.
  struct Damage {
    std::string name, bytes, expected;
  };
  // Three lengths: nothing at all, the first 128 bytes, and everything but the last 128.
  std::vector<Damage> damages = {
      {"empty", "", "a block to be read is missing"},
      {"header only", good.substr(0, 128), "beyond the end of the file"},
      {"cut", good.substr(0, good.size() - 128), "beyond the end of the file"},
  };
  {
    std::string f = good;
    // The positions are 6 bytes apart, so entry 3 starts at byte 18; its first byte alone is
    // changed.
    f[6 * 3] = 0x99;  // sectionPos[3] far past the end
    damages.push_back({"section past the end", f, "keyboards section"});
  }
  {
    std::string f = good;
    // Menus are numbered from 1 but stored from 0, so menu 4 is three records in; its item count
    // lies 68 bytes into the record.
    PutWord(f, menus + 3 * MenuBytes + 68, 30000);  // menu 4 claims 30000 items
    damages.push_back({"item count", f, "menu 4"});
  }
  {
    std::string f = good;
    // Panel 1 is the first record of its section, so the offset of its line count, 38, is added to
    // the section start directly.
    PutWord(f, panels + 38, 5000);  // panel 1 claims 5000 lines
    damages.push_back({"line count", f, "missing or incomplete"});
  }
  // A new folder for each damage keeps the output of one from being taken for that of the next.
  for (const Damage& d : damages) {
    ScratchDir dir;
    WriteBytesTo(dir / "HEBREW.FIL", d.bytes);
    std::string out, err;
    EXPECT_EQ(RunTool({"dump", dir / "HEBREW.FIL", dir / "out.json"}, out, err), 1) << d.name;
    EXPECT_NE(err.find(d.expected), std::string::npos) << d.name << ": " << err;
    // Comparing the whole listing shows that neither out.json nor a temporary file was made.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"HEBREW.FIL"}) << d.name;
  }
}

// The editor loads any stored prompt count and uses the lines it reaches
// within 1..20; the tool dumps the same lines instead of refusing the file.
TEST(DamagedFile, PromptCountsOutsideTheListAreDumpedAsTheEditorUsesThem) {
  // Starts from lists of two and one lines, with counts that are then overwritten while the stored
  // lines stay.
  std::string file = AsString(BuildFromText(R"({"prompts": {"listA": ["one", "two"], "listB": ["b"]}})"));
  const std::uint64_t prompts = 48 + MenusBytes + ColoursBytes + KeyboardSetBytes;
  // The section opens with the two counts, listA's and then listB's. 25 is cut to the 20 lines
  // there are; the negative count below gives no lines.
  PutWord(file, prompts, 25);
  PutWord(file, prompts + 2, -3);
  const Json doc = ParseTextForm(DumpToText(AsBytes(file), 862));
  // Stops the test on a wrong size, since the lines below index up to entry 19.
  ASSERT_EQ(doc["prompts"]["listA"].size(), 20u);
  EXPECT_EQ(doc["prompts"]["listA"][1], "two");
  // Lines past the two that were stored come out as empty texts rather than being left out.
  EXPECT_EQ(doc["prompts"]["listA"][19], "");
  EXPECT_EQ(doc["prompts"]["listB"].size(), 0u);
}

// Status 2 goes with a wrong command line, 1 with a command that failed, 0 with success; help goes
// to standard output, usage after an error to the error output.
TEST(CommandLine, AnswersUsageAndHelp) {
  std::string out, err;
  EXPECT_EQ(RunTool({}, out, err), 2);
  EXPECT_NE(err.find("usage"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunTool({"--help"}, out, err), 0);
  EXPECT_NE(out.find("drillsettings build SETTINGS.json HEBREW.FIL"), std::string::npos);
  ScratchDir dir;
  // Emptied so that the message found below can come from this run alone.
  err.clear();
  EXPECT_EQ(RunTool({"dump", dir / "missing.FIL"}, out, err), 1);
  EXPECT_NE(err.find("missing.FIL: No such file"), std::string::npos) << err;
}

// Checks that the commands give the same bytes as the functions beneath them, and that dump gives
// the same text to a file as to standard output.
TEST(CommandLine, BuildsAndDumpsFiles) {
  ScratchDir dir;
  std::string out, err;
  ASSERT_EQ(RunTool({"build", SampleJsonPath(), dir / "HEBREW.FIL"}, out, err), 0) << err;
  EXPECT_EQ(ReadBytesOf(dir / "HEBREW.FIL"), AsString(BuildFromText(ReadBytesOf(SampleJsonPath()))));
  ASSERT_EQ(RunTool({"dump", dir / "HEBREW.FIL", dir / "again.json"}, out, err), 0) << err;
  // With no output path the text goes to standard output.
  ASSERT_EQ(RunTool({"dump", dir / "HEBREW.FIL"}, out, err), 0) << err;
  EXPECT_EQ(out, ReadBytesOf(dir / "again.json"));
  EXPECT_EQ(err, "");
}

}  // namespace
