/*
 * Runs EditKeyMap on a map of 128 entries, indexed by the typed character and holding the code
 * that the key gives. The queued keys go through two stages: a character picks a key in the
 * keyboard picture, then arrows move through a grid of codes, where Enter stores the selected code
 * and Esc leaves the entry alone. Back at the picture, Enter or Esc ends the editor and is handed
 * back through key.
 */
#include "drillset/keymapeditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

class KeyMapTest : public ScreenTest {
 protected:
  CharMap map{};
  // Colour i gets attribute 0x10 + i, so an attribute read from the screen names its colour: 0x17
  // is colour 7. Each character starts out mapped to itself.
  void SetUp() override {
    ScreenTest::SetUp();
    for (int i = 1; i <= 15; ++i) ColourAt(i)->attr = static_cast<Byte>(0x10 + i);
    for (int c = 0; c < 128; ++c) map[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
  }
  KeyCode Run() {
    KeyCode key = 0;
    EditKeyMap(map, key);
    EXPECT_TRUE(script.keys.empty()) << "the editor ended before its keys";
    return key;
  }
};

TEST_F(KeyMapTest, PictureAndGridWithTheHighlight) {
  map['q'] = 0x97;  // qof
  map['Q'] = 0;     // no assignment: an empty cell
  map['w'] = 10;    // a control code shows its glyph
  script.Char('q').Key(KeyDown).Key(13).Key(13);
  EXPECT_EQ(Run(), 13);

  ASSERT_EQ(script.shots.size(), 4u);
  const ScreenCopy& start = script.shots[0];
  EXPECT_EQ(Picture(start, {2, 2, 77, 16}), R"(
┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐     ! " # $ % & ' ( ) *
│1 !│2 @│3 #│4 $│5 %│6 ^│7 &│8 *│9 (│0 )│- _│= +│\ |│   * + , - . / 0 1 2 3 4
│  1│  2│  3│  4│  5│  6│  7│  8│  9│  0│  -│  =│  \│   4 5 6 7 8 9 : ; < = >
└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘   > ? @ A B C D E F G H
  │Q  │W W│E E│R R│T T│Y Y│U U│I I│O O│P P│[ {│] }│     H I J K L M N O P Q R
  │  ק│  ◙│  e│  r│  t│  y│  u│  i│  o│  p│  [│  ]│     R S T U V W X Y Z [ \
  └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘     \ ] ^ _ ` a b c d e f
    │A A│S S│D D│F F│G G│H H│J J│K K│L L│; :│' "│       f g h i j k l m n o p
    │  a│  s│  d│  f│  g│  h│  j│  k│  l│  ;│  '│       p q r s t u v w x y z
    └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘       z { | } ~ ⌂ א ב ג ד ה
      │Z Z│X X│C C│V V│B B│N N│M M│< <│> >│? ?│         ה ו ז ח ט י ך כ ל ם מ
      │  z│  x│  c│  v│  b│  n│  m│, ,│. .│/ /│         מ ן נ ס ע ף פ ץ צ ק ר
      └─┬─┴───┴───┴───┴───┴───┴───┴───┴───┴─┬─┘         ר ש ת ¢ £ ¥ ₧ ƒ á í ó
        │                                   │           ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼
        │                                   │           ¼ ¡ « » ░ ▒ ▓
        └───────────────────────────────────┘               No assignment.
)");
  EXPECT_EQ(ShotRow(start, 19, 17, 62), "Press key to redefine or [RETURN] to end edit.");
  EXPECT_EQ(ShotAttr(start, 58, 2), 0x1F);  // the grid in colour 15
  EXPECT_EQ(ShotAttr(start, 7, 7), 0x1F);   // the key characters too
  EXPECT_EQ(ShotAttr(start, 6, 7), 0x1E);   // the lines in colour 14

  // Choosing for q: the key and the grid cell highlighted in colour 7.
  const ScreenCopy& choosing = script.shots[1];
  EXPECT_EQ(ShotRow(choosing, 19, 33, 47), "Select new key.");
  EXPECT_EQ(ShotAttr(choosing, 6, 7), 0x17);
  EXPECT_EQ(ShotAttr(choosing, 7, 7), 0x17);
  EXPECT_EQ(ShotAttr(choosing, 58, 2), 0x17);
  EXPECT_EQ(ShotAttr(script.shots[2], 58, 2), 0x11);  // left in colour 1
  EXPECT_EQ(ShotAttr(script.shots[2], 58, 3), 0x17);

  // q now types code 42 ('*') and shows it in colour 1; others stay in 15.
  EXPECT_EQ(map['q'], 42);
  EXPECT_EQ(ShotChar(script.shots[3], 7, 7), '*');
  EXPECT_EQ(ShotAttr(script.shots[3], 7, 7), 0x11);
  EXPECT_EQ(ShotAttr(script.shots[3], 11, 7), 0x1F);
}

struct AssignCase {
  const char* name;
  std::vector<KeyCode> keys;  // a picture key, grid moves, Enter or Esc; the editor's end follows
  // The index of the one entry that changes, or -1 when the map has to stay as it was; stored is
  // then not used.
  int changedKey;
  int stored;
};

class KeyMapAssign : public KeyMapTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(KeyMapAssign, StoresTheCodeOfTheChosenCell) {
  const AssignCase& c = GetParam();
  for (KeyCode k : c.keys) script.Key(k);
  script.Key(27);
  const CharMap before = map;
  EXPECT_EQ(Run(), 27);
  // The whole map is checked, so a change to a neighbouring entry shows too. An edit also sets the
  // space to 32, which it already is here.
  for (int k = 0; k < 128; ++k) {
    const int expected = k == c.changedKey ? c.stored : before[static_cast<std::size_t>(k)];
    EXPECT_EQ(map[static_cast<std::size_t>(k)], expected) << "charMap[" << k << "]";
  }
}

// The parentheses ask for n copies of k; braces would make a list of two keys.
std::vector<KeyCode> Repeat(KeyCode k, int n) { return std::vector<KeyCode>(static_cast<std::size_t>(n), k); }
std::vector<KeyCode> Join(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The grid starts at code 32 and a row down adds 10, so row 6, column 5 is 32 + 60 + 5 = 97. Rows
// are 11 cells wide: going left from column 0 lands on column 10, and in row 3 that is 32 + 30 +
// 10 = 72. Up from row 0 reaches "No assignment", which stores 0, and up again reaches row 14.
// That row ends at column 6, so column 9 is cut back to 6: 32 + 140 + 6 = 178.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMapAssign,
    ::testing::Values(
        AssignCase{"Row6Column5", Join({{'a'}, Repeat(KeyDown, 6), Repeat(KeyRight, 5), {13}}), 'a', 97},
        AssignCase{"Column10OfRow3RepeatsColumn0OfRow4", Join({{'h'}, Repeat(KeyDown, 3), {KeyLeft, 13}}), 'h', 72},
        AssignCase{"UpFromRow0IsNoAssignment", {'z', KeyUp, 13}, 'z', 0},
        AssignCase{"DownFromNoAssignmentIsRow0", {'z', KeyUp, KeyDown, 13}, 'z', 32},
        AssignCase{"Row14StopsAtColumn6", Join({{'1'}, Repeat(KeyLeft, 2), Repeat(KeyUp, 2), {13}}), '1', 178},
        AssignCase{"RightAtColumn6OfRow14Stays", Join({{'1'}, Repeat(KeyUp, 2), Repeat(KeyRight, 8), {13}}), '1', 178},
        AssignCase{"ShiftedKeyChangesItsOwnEntry", {'A', KeyRight, 13}, 'A', 33},
        AssignCase{"EscOnTheGridLeavesTheEntry", {'a', KeyDown, 27}, -1, 0},
        AssignCase{"KeysOffThePictureAreIgnored", {'`', '\t', KeyF5, 'b', 13}, 'b', 32}),
    NamedCase{});

TEST_F(KeyMapTest, TheSelectionKeepsItsPlaceAndSpaceTypesASpaceOnceTheMapIsEdited) {
  map[' '] = 0x80;
  script.Char('a').Key(KeyDown).Key(13);   // row 1, column 0: code 42
  script.Char('b').Key(KeyRight).Key(13);  // from there: code 43
  script.Key(13);
  EXPECT_EQ(Run(), 13);
  EXPECT_EQ(map['a'], 42);
  EXPECT_EQ(map['b'], 43);
  EXPECT_EQ(map[' '], 32);
}

TEST_F(KeyMapTest, AMapOnlyLookedAtKeepsItsSpace) {
  map[' '] = 0x80;
  script.Char('a').Key(KeyDown).Key(27);  // chosen, then the grid left
  script.Char('b').Key(13);               // given the code it has
  script.Key(13);
  // The keys above are only queued, so this is set before the editor starts. The selection stays
  // on 42 after Esc, and storing 42 over 42 is no change, so the space keeps 0x80.
  map['b'] = 42;  // row 1, column 0, where the selection stays
  EXPECT_EQ(Run(), 13);
  EXPECT_EQ(map[' '], 0x80);
}

TEST_F(KeyMapTest, AnEscWithKeysWaitingDoesNotEndTheEditor) {
  // On the picture an Esc with more keys queued behind it is passed over, and only the last one
  // ends the editor. On the grid Esc works even with keys waiting, as the cases above rely on.
  script.Key(27).Char('[').Key(KeyDown).Key(13).Key(27);
  EXPECT_EQ(Run(), 27);
  EXPECT_EQ(map['['], 42);
}

}  // namespace
