/*
 * Draws a picture of the keyboard with the characters the current keyboard definition types, and
 * runs the row where the user picks another definition. Both work on the shared currentKeyboard:
 * the picture passes each key's two characters through TranslateKey, and the choice moves
 * currentKeyboard itself as the highlight moves. ChooseKeyboard first lists the keyboards its
 * style allows, which fills the counts that the selection loop depends on, and for the normal and
 * alternate styles stores the result as the new default.
 */
#include "screenlib/keyboardhelp.h"

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/screenguard.h"
#include "store/glyphs.h"
#include "store/settings.h"

// Entries 2 to 4 repeat entries 47 to 49, as the stored table always had them.
const std::array<KeyPosition, KeyPositionCount> keyPositions = {{
    {62, 10, '"', '\''}, {52, 13, '<', ','}, {56, 13, '>', '.'}, {60, 13, '?', '/'}, {54, 4, ')', '0'},
    {18, 4, '!', '1'},   {22, 4, '@', '2'},  {26, 4, '#', '3'},  {30, 4, '$', '4'},  {34, 4, '%', '5'},
    {38, 4, '^', '6'},   {42, 4, '&', '7'},  {46, 4, '*', '8'},  {50, 4, '(', '9'},  {58, 4, '_', '-'},
    {62, 4, '+', '='},   {66, 4, '|', '\\'}, {20, 7, 'Q', 'q'},  {24, 7, 'W', 'w'},  {28, 7, 'E', 'e'},
    {32, 7, 'R', 'r'},   {36, 7, 'T', 't'},  {40, 7, 'Y', 'y'},  {44, 7, 'U', 'u'},  {48, 7, 'I', 'i'},
    {52, 7, 'O', 'o'},   {56, 7, 'P', 'p'},  {60, 7, '{', '['},  {64, 7, '}', ']'},  {22, 10, 'A', 'a'},
    {26, 10, 'S', 's'},  {30, 10, 'D', 'd'}, {34, 10, 'F', 'f'}, {38, 10, 'G', 'g'}, {42, 10, 'H', 'h'},
    {46, 10, 'J', 'j'},  {50, 10, 'K', 'k'}, {54, 10, 'L', 'l'}, {58, 10, ':', ';'}, {24, 13, 'Z', 'z'},
    {28, 13, 'X', 'x'},  {32, 13, 'C', 'c'}, {36, 13, 'V', 'v'}, {40, 13, 'B', 'b'}, {44, 13, 'N', 'n'},
    {48, 13, 'M', 'm'},  {52, 13, '<', ','}, {56, 13, '>', '.'}, {60, 13, '?', '/'},
}};

namespace {

// x and y are the screen cell of the first character, before any shift by DrawKeyboardLines.
struct PictureLine {
  int x, y;
  std::string_view text;  // UTF-8, drawn as the code page 437 bytes of its characters
};

// Each key box is three cells wide inside: the fixed label takes the first and the typed character
// the third. The box of 1 starts at column 15, so its label is at 16 and its keyPositions entry at
// 18.
constexpr std::array<PictureLine, 16> pictureLines = {{
    {15, 3, "┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐"},
    {15, 4, "│1  │2  │3  │4  │5  │6  │7  │8  │9  │0  │-  │=  │\\  │"},
    {15, 5, "│   │   │   │   │   │   │   │   │   │   │   │   │   │"},
    {15, 6, "└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘"},
    {17, 7, "│Q  │W  │E  │R  │T  │Y  │U  │I  │O  │P  │[  │]  │"},
    {17, 8, "│   │   │   │   │   │   │   │   │   │   │   │   │"},
    {17, 9, "└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘"},
    {19, 10, "│A  │S  │D  │F  │G  │H  │J  │K  │L  │;  │'  │"},
    {19, 11, "│   │   │   │   │   │   │   │   │   │   │   │"},
    {19, 12, "└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘"},
    {21, 13, "│Z  │X  │C  │V  │B  │N  │M  │<  │>  │?  │"},
    {21, 14, "│   │   │   │   │   │   │   │,  │.  │/  │"},
    {21, 15, "└─┬─┴───┴───┴───┴───┴───┴───┴───┴───┴─┬─┘"},
    {23, 16, "│                                   │"},
    {23, 17, "│                                   │"},
    {23, 18, "└───────────────────────────────────┘"},
}};

// A picture line in code page bytes.
std::string CodePageText(std::string_view utf8) {
  // One byte comes out for each character, which keeps the columns aligned: a box line is three
  // bytes in UTF-8 but one here.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const int n = Utf8At(utf8.substr(i), c);
    const int b = n > 0 ? ByteOfGlyph(c, 437) : -1;
    out += static_cast<char>(b < 0 ? '?' : b);
    // Bytes that do not decode are stepped over singly, each giving a '?', so the loop always
    // advances.
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
  }
  return out;
}

// The lines converted once, at their first drawing.
const std::array<std::string, pictureLines.size()>& PictureLineBytes() {
  static const std::array<std::string, pictureLines.size()> bytes = [] {
    std::array<std::string, pictureLines.size()> b;
    for (std::size_t i = 0; i < pictureLines.size(); ++i) b[i] = CodePageText(pictureLines[i].text);
    return b;
  }();
  return bytes;
}

// Each listed keyboard's short name in 12 columns of the choice row.
constexpr int choiceWidth = 12;

// pos counts only listed keyboards, while currentKeyboard and slots are keyboard numbers; the two
// differ as soon as a keyboard of the other kind is skipped.
struct KeyboardChoice {
  int style = 0;
  int count = 0;  // keyboards listed
  int slots = 0;  // keyboards before the first empty short name
  int pos = 0;    // place of currentKeyboard in the list, 0 when not listed
};

// Style 0 takes either kind. The range test comes first because k - 1 is used as an index.
bool Listed(const KeyboardChoice& c, int k) {
  return k >= 1 && k <= c.slots &&
         (c.style == 0 || keyboardSet.keyboards[static_cast<std::size_t>(k - 1)].kind == c.style);
}

// Cut or filled to 10 characters; the two blanks that ListKeyboards adds make up choiceWidth.
std::string PaddedShortName(int k) {
  std::string s = keyboardSet.keyboards[static_cast<std::size_t>(k - 1)].shortName.Text();
  s.resize(10, ' ');
  return s;
}

void ListKeyboards(KeyboardChoice& c) {
  MoveCursor(1, KeyboardChoiceRow);
  for (int k = 1; k <= KeyboardCount && !keyboardSet.keyboards[static_cast<std::size_t>(k - 1)].shortName.Empty();
       ++k) {
    // Must be set before Listed is asked, which refuses a k beyond slots.
    c.slots = k;
    if (!Listed(c, k)) continue;
    PutGlyphs(PaddedShortName(k) + "  ");
    ++c.count;
    if (k == currentKeyboard) c.pos = c.count;
  }
}

void ShowChoice(const KeyboardChoice& c, int colour) {
  // Place 3, for example, starts at column (3 - 1) * 12 + 1 = 25.
  MoveCursor((c.pos - 1) * choiceWidth + 1, KeyboardChoiceRow);
  SetColour(colour);
  PutGlyphs(PaddedShortName(currentKeyboard));
}

// Returns the keyboard the choice opened on.
std::int16_t RunKeyboardChoice(KeyboardChoice& c) {
  // A current keyboard that is not listed (a number outside the slots, a free
  // slot or one of the other kind) starts on the first listed one, so the
  // highlight and the name line agree.
  if (c.pos == 0) {
    // This search ends only because at least one keyboard is listed; ChooseKeyboard checks count
    // before calling.
    currentKeyboard = 1;
    while (!Listed(c, currentKeyboard)) ++currentKeyboard;
    c.pos = 1;
  }
  // Taken after the move to the first listed keyboard, so that move does not look like a choice by
  // the user.
  const std::int16_t openedOn = currentKeyboard;
  int dir = 1;
  KeyCode key = 0;
  do {
    // Place and keyboard number wrap separately and meet again after the search below. With kinds
    // 1, 2, 1, 2 and style 1, Right from keyboard 3 (place 2 of 2) gives place 3, which wraps to
    // 1, and keyboard 4, which is skipped and wraps to 1.
    if (c.pos < 1) c.pos = c.count;
    if (c.pos > c.count) c.pos = 1;
    if (currentKeyboard < 1) currentKeyboard = static_cast<std::int16_t>(c.slots);
    if (currentKeyboard > c.slots) currentKeyboard = 1;
    while (!Listed(c, currentKeyboard)) {
      // Searches on in the direction of the last arrow; going the other way would return to the
      // keyboard just left.
      currentKeyboard = static_cast<std::int16_t>(currentKeyboard + dir);
      if (currentKeyboard > c.slots) currentKeyboard = 1;
      if (currentKeyboard < 1) currentKeyboard = static_cast<std::int16_t>(c.slots);
    }
    SetColour(Colour::Text);
    MoveCursor(1, KeyboardChoiceCurrentRow);
    // The blanks overwrite what is left of a longer name.
    PutGlyphs("Current Keyboard : " + keyboardSet.keyboards[static_cast<std::size_t>(currentKeyboard - 1)].name.Text() +
              std::string(31, ' '));
    ShowChoice(c, Colour::Choice);
    key = GetKeyCode();
    // The highlight goes before the keys below change pos and currentKeyboard, since ShowChoice
    // finds the cell and the name from them.
    ShowChoice(c, Colour::Text);
    if (key == KeyRight || key == ' ') {
      // May step outside 1..slots or onto an unlisted keyboard; the top of the loop corrects that
      // before the number is used as an index. Enter, or Esc with no key waiting, leaves the loop
      // with currentKeyboard as highlighted.
      ++currentKeyboard;
      ++c.pos;
      dir = 1;
    } else if (key == KeyLeft) {
      --currentKeyboard;
      --c.pos;
      dir = -1;
    }
  } while (!(key == KeyEnter || (key == KeyEsc && !KeyWaiting())));
  return openedOn;
}

}  // namespace

// Draws in the colour the caller has set.
void DrawKeyboardLines(int dx, int dy) {
  for (std::size_t i = 0; i < pictureLines.size(); ++i) {
    MoveCursor(pictureLines[i].x + dx, pictureLines[i].y + dy);
    PutGlyphs(PictureLineBytes()[i]);
  }
}

void DrawKeyboardPicture() {
  DoubleBox(HelpFrame.x, HelpFrame.y, HelpFrame.w, HelpFrame.h);
  SetColour(Colour::Title);
  MoveCursor(TitleColumn, TitleRow);
  PutText("Help - Keyboard");
  SetColour(Colour::PictureLines);
  DrawKeyboardLines(0, 0);
  SetColour(Colour::PictureKeys);
  // Shows what the current keyboard types: the shifted character beside the label, the unshifted
  // one a row below. Without a usable keyboard the characters appear untranslated.
  for (const KeyPosition& e : keyPositions) {
    PutGlyphAt(e.x, e.y, TranslateKey(e.shifted));
    PutGlyphAt(e.x, e.y + 1, TranslateKey(e.unshifted));
  }
  SetColour(Colour::Text);
}

void ShowKeyboardHelp() {
  ScreenGuard guard(ScreenGuard::CellsCursorColour);
  SetColour(Colour::Text);
  ClearWindow();
  DrawKeyboardPicture();
  MoveCursor(1, HelpPromptRow);
  SetColour(Colour::Prompt);
  PutText("Press any key to continue");
  SetColour(Colour::Text);
  // Through GetKeyCode F1 closes the picture like other keys, where GetKey would show the help
  // page.
  GetKeyCode();
}

std::int16_t ChooseKeyboard(int style) {
  ScreenGuard guard(ScreenGuard::CellsCursorColour);
  // These styles start from their default, whatever keyboard was current before.
  if (style == 1) currentKeyboard = keyboardSet.defaultNormal;
  if (style == 2) currentKeyboard = keyboardSet.defaultAlternate;
  // Listed compares a nonzero style with the keyboard's kind, so the visual style becomes 0 to
  // offer both kinds.
  if (style == -2) style = 0;
  SetColour(Colour::Text);
  ClearArea(KeyBarArea.x, KeyBarArea.y, KeyBarArea.w, KeyBarArea.h);

  KeyboardChoice choice;
  choice.style = style;
  ListKeyboards(choice);
  MoveCursor(1, KeyboardChoiceRuleRow);
  PutGlyphs(RepeatChar(0xC4, KeyBarArea.w));
  // With nothing listed there is no selection loop, and currentKeyboard stays as it is.
  const std::int16_t openedOn = choice.count > 0 ? RunKeyboardChoice(choice) : currentKeyboard;

  // Fields of these styles take their direction from the default, so storing the choice also turns
  // the field that called.
  if (style == 1) keyboardSet.defaultNormal = currentKeyboard;
  if (style == 2) keyboardSet.defaultAlternate = currentKeyboard;
  return openedOn;
}
