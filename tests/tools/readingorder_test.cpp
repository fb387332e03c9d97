// Texts written in reading order: laid out into screen order with the
// bidirectional algorithm, and given back by dumps beside the screen order.
#include <gtest/gtest.h>

#include "tests/tools/tooltest.h"
#include "tools/codepage.h"
#include "tools/commands.h"
#include "tools/readingorder.h"
#include "tools/textform.h"

namespace {

// Gives the page 862 bytes that the layout functions work on. A character that the page lacks
// fails the calling test with the converter's message.
std::string Bytes(const std::string& utf8) {
  std::string bytes, error;
  EXPECT_TRUE(TextToBytes(utf8, 862, bytes, error)) << error;
  return bytes;
}

// The reverse of Bytes, so that comparisons and failure messages show letters instead of page 862
// bytes.
std::string Utf8(const std::string& bytes) { return BytesToText(bytes, 862); }

// One text in both orders. A width of 0 lays out the text at its own length. Any other width pads
// it to that many cells, on the left for a right-to-left row and on the right for a left-to-right
// one: three letters in a width of 8 get five spaces in front.
struct Layout {
  const char* name;
  const char* reading;
  BaseDirection direction;
  int width;
  const char* screen;
};

// An editor that applies bidirectional display may show these literals in another order than they
// are stored, so compare characters in memory order when changing them. In the bracket case the
// opening bracket is read first and lands at the right end, where mirroring turns it into a
// closing one; the screen text thus still starts with an opening bracket.
const Layout layouts[] = {
    {"HebrewRunsRightToLeft", "שלום עולם", BaseDirection::RightToLeft, 0, "םלוע םולש"},
    {"PunctuationEndsOnTheLeft", "מה פירוש המילה?", BaseDirection::RightToLeft, 0, "?הלימה שוריפ המ"},
    {"NumbersAndLatinKeepTheirOrder", "שלב 12 של abc", BaseDirection::RightToLeft, 0, "abc לש 12 בלש"},
    {"BracketsAreMirrored", "(שלום)", BaseDirection::RightToLeft, 0, "(םולש)"},
    {"AHebrewWordInALatinLine", "the word שלום means peace", BaseDirection::LeftToRight, 0,
     "the word םולש means peace"},
    {"AutoTakesTheFirstLetter", "שלום abc", BaseDirection::Auto, 0, "abc םולש"},
    {"AutoWithLatinFirst", "abc שלום", BaseDirection::Auto, 0, "abc םולש"},
    {"ARowRightToLeftStandsAtTheRight", "אבג", BaseDirection::RightToLeft, 8, "     גבא"},
    {"ARowLeftToRightStandsAtTheLeft", "abc אבג", BaseDirection::LeftToRight, 10, "abc גבא   "},
};

class ReadingOrderLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(ReadingOrderLayout, GivesTheScreenOrderAndBack) {
  const Layout& c = GetParam();
  const std::string screen = ScreenOrder(Bytes(c.reading), c.direction, 862, c.width);
  EXPECT_EQ(Utf8(screen), c.screen);
  // Back from the screen: a reading order that lays out to the same cells.
  std::string reading;
  BaseDirection direction = BaseDirection::Auto;
  // The reading text itself can't be compared with the original, because different texts can share
  // one screen: both Auto cases above give the same cells, one read from the right and the other
  // from the left. Laying the result out again with the direction that was returned is what must
  // match.
  ASSERT_TRUE(ReadingOrder(screen, 862, c.width, reading, direction));
  EXPECT_EQ(ScreenOrder(reading, direction, 862, c.width), screen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingOrderLayout, ::testing::ValuesIn(layouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// ReadingOrder returns false when a separate reading form would add nothing, and dumps then keep
// the plain text. All three cases must be refused, though the second has Hebrew letters and the
// third has bytes that are Hebrew in another page.
TEST(ReadingOrder, IsNotOfferedWhereTheTextReadsAsItStands) {
  std::string reading;
  BaseDirection direction = BaseDirection::Auto;
  EXPECT_FALSE(ReadingOrder("Panel pictures", 862, 0, reading, direction));
  // A keyboard picture: single letters between frame lines.
  EXPECT_FALSE(ReadingOrder(Bytes("│Q /│W '│E ק│R ר│"), 862, 32, reading, direction));
  // In 437 the same bytes are Latin letters.
  EXPECT_FALSE(ReadingOrder(Bytes("םולש"), 437, 0, reading, direction));
}

// A settings file written in reading order is the file written in screen
// order; its dump shows both forms and builds the same bytes again.
TEST(ReadingOrderForm, BuildsTheScreenOrderAndDumpsBothForms) {
  // Covers the ways to give a direction: on the text itself, left out so that the letters decide,
  // and as a panel's readingOrder for its plain string lines. The second panel line shows that a
  // line's own direction overrides the panel's, so "abc" stays at the left edge with its three
  // attributes.
  const std::string reading = R"({
    "menus": {"4": {"name": {"reading": "ראשי", "direction": "Right to left"},
                    "items": [{"text": {"reading": "לוחות"}, "page": 1}]}},
    "keyboardSet": {"alternateLabel": {"reading": "עברית"}},
    "prompts": {"listB": [{"reading": "מה פירוש המילה?", "direction": "Right to left"}]},
    "panels": {"1": {"background": "0x1F", "readingOrder": "Right to left",
                     "lines": ["שלום", {"reading": "abc", "direction": "Left to right", "attrs": "4E*3"}]}},
    "helpPages": {"1": {"background": "0x17", "lines": [{"reading": "עזרה 1", "direction": "Right to left"}]}}
  })";
  // The same settings with the texts already in screen order. Rows are padded by hand here: a
  // panel row has 32 cells, so a four-letter word at the right edge needs 28 spaces before it.
  // Everything else must match the first form, since the results are compared byte by byte.
  const std::string screen = R"({
    "menus": {"4": {"name": "ישאר", "items": [{"text": "תוחול", "page": 1}]}},
    "keyboardSet": {"alternateLabel": "תירבע"},
    "prompts": {"listB": ["?הלימה שוריפ המ"]},
    "panels": {"1": {"background": "0x1F",
                     "lines": ["                            םולש", {"text": "abc", "attrs": "4E*3"}]}},
    "helpPages": {"1": {"background": "0x17", "lines": ["                                                                      1 הרזע"]}}
  })";
  const std::vector<Byte> built = BuildFromText(reading);
  // An assertion that ends the test, since the dump checks below mean nothing if the two forms
  // build different files.
  ASSERT_EQ(AsString(built), AsString(BuildFromText(screen)));

  const std::string dump = DumpToText(built, 862);
  const Json doc = ParseTextForm(dump);
  // The whole object is compared, so an extra or lost key fails too. The built file holds only
  // screen order, so the dump has to work out the reading text and direction from the cells.
  EXPECT_EQ(doc["menus"]["4"]["name"], Json({{"text", "ישאר"}, {"reading", "ראשי"}, {"direction", "Right to left"}}));
  EXPECT_EQ(doc["prompts"]["listB"][0]["reading"], "מה פירוש המילה?");
  EXPECT_EQ(doc["panels"]["1"]["lines"][0]["text"], "                            םולש");
  // The padding belongs to the screen text alone; the reading text comes back without the 28
  // spaces.
  EXPECT_EQ(doc["panels"]["1"]["lines"][0]["reading"], "שלום");
  // This line was written with a reading form, but its Latin text reads as it stands, so the dump
  // has no reading or direction for it.
  EXPECT_EQ(doc["panels"]["1"]["lines"][1], Json({{"text", "abc"}, {"attrs", "4E*3"}}));
  EXPECT_EQ(doc["helpPages"]["1"]["lines"][0]["reading"], "עזרה 1");
  // The dump holds text and reading side by side, and building must accept both together and give
  // the same bytes.
  EXPECT_EQ(AsString(BuildFromText(dump)), AsString(built));
}

// The sample's prompt lines, written in reading order, build the sample.
TEST(ReadingOrderForm, TheSamplePromptsInReadingOrderBuildTheSample) {
  Json sample = ParseTextForm(ReadBytesOf(SampleJsonPath()));
  // A reference into sample, so the edits made through it are in the document that is built at the
  // end.
  Json& lines = sample["prompts"]["listB"];
  // With an empty list the loops would check nothing and lines[0] would have no element to refer
  // to.
  ASSERT_FALSE(lines.empty());
  // Each prompt is replaced by its reading text, going through page 862 bytes and back. The
  // direction found here isn't kept: the next loop gives every line "Right to left", and the final
  // comparison proves that this suits them all.
  for (Json& line : lines) {
    std::string reading;
    BaseDirection direction = BaseDirection::Auto;
    ASSERT_TRUE(ReadingOrder(Bytes(line.get<std::string>()), 862, 0, reading, direction)) << line;
    line = Utf8(reading);
  }
  for (Json& line : lines) line = Json({{"reading", line}, {"direction", "Right to left"}});
  EXPECT_EQ(lines[0]["reading"], "תרגם את המילה לאנגלית:");
  // The whole file is compared, so the prompts must come out in their stored screen order and the
  // rest of the sample must be unchanged.
  EXPECT_EQ(AsString(BuildFromText(sample.dump())), ReadBytesOf(SampleFilePath()));
}

}  // namespace
