#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/terminalkeys.h"
#include "tests/support/testkit.h"

namespace {

// Key reports as text, the way keyecho shows them: "00 3B" for F1, "61" for a.
std::string Reports(const std::vector<DecodedKey>& keys) {
  std::string s;
  char hex[8];
  for (const DecodedKey& d : keys) {
    const RawKey& k = d.key;
    if (k.ch == 0) {
      std::snprintf(hex, sizeof hex, "00 %02X ", k.scan);
    } else {
      std::snprintf(hex, sizeof hex, "%02X ", k.ch);
    }
    s += hex;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  int elapsedMs;
  std::string reports;
  std::size_t left;  // bytes kept for later
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, BytesAndTimeGiveReports) {
  const DecodeCase& c = GetParam();
  KeyTable table;
  DecodedKeys d = DecodeKeys(c.bytes, c.elapsedMs, table, 862);
  EXPECT_EQ(Reports(d.keys), c.reports);
  EXPECT_EQ(c.bytes.size() - d.used, c.left);
}

constexpr int Soon = 0, Late = EscDelayMs;

INSTANTIATE_TEST_SUITE_P(Esc, KeyDecoding,
                         testing::Values(DecodeCase{"EscAloneWaits", "\x1b", Soon, "", 1},
                                         DecodeCase{"EscAloneAfterTheDelay", "\x1b", Late, "1B", 0},
                                         DecodeCase{"EscEscAfterTheDelay", "\x1b\x1b", Late, "1B 1B", 0},
                                         DecodeCase{"AltChord",
                                                    "\x1b"
                                                    "a",
                                                    Soon, "00 1E", 0},
                                         DecodeCase{"AltChordUpperCase",
                                                    "\x1b"
                                                    "A",
                                                    Soon, "00 1E", 0},
                                         DecodeCase{"EscThenKeyWithoutChord", "\x1b!", Soon, "1B 21", 0},
                                         DecodeCase{"EscBeforeF1IsBoth", "\x1b\x1bOP", Soon, "1B 00 3B", 0},
                                         DecodeCase{"EscBeforeInsIsBoth", "\x1b\x1b[2~", Soon, "1B 00 52", 0},
                                         DecodeCase{"EscBeforeShiftF1IsBoth", "\x1b\x1b[1;2P", Soon, "1B 00 54", 0},
                                         DecodeCase{"EscBeforeEnterIsBoth", "\x1b\r", Soon, "1B 0D", 0},
                                         DecodeCase{"EscBeforeAPasteIsBoth", "\x1b\x1b[200~ab\x1b[201~", Soon,
                                                    "1B 61 62", 0},
                                         DecodeCase{"EscBeforeACutSequenceWaitsForIt", "\x1b\x1b[1;", Soon, "1B", 4},
                                         DecodeCase{"EscEscSoon", "\x1b\x1b", Soon, "1B", 1},
                                         DecodeCase{"EscBracketAloneWaits", "\x1b[", Soon, "", 2},
                                         DecodeCase{"EscBracketAfterTheDelayIsAltBracket", "\x1b[", Late, "00 1A", 0},
                                         DecodeCase{"EscOAfterTheDelayIsAltO", "\x1bO", Late, "00 18", 0},
                                         DecodeCase{"SequenceCutInTwoWaits", "\x1b[1", Soon, "", 3},
                                         DecodeCase{"SequenceCutLateFallsApart", "\x1b[1", Late, "00 1A 31", 0},
                                         DecodeCase{"KeysBeforeACutSequence", "ab\x1b[2", Soon, "61 62", 3},
                                         DecodeCase{"UnknownSequenceDroppedWhole", "\x1b[99~x", Soon, "78", 0},
                                         DecodeCase{"UnknownSs3Dropped", "\x1bOzx", Soon, "78", 0},
                                         DecodeCase{"LinuxPrefixWaits", "\x1b[[", Soon, "", 3}),
                         NamedCase{});

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoding,
    testing::Values(
        DecodeCase{"CsiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D", Soon, "00 48 00 50 00 4D 00 4B", 0},
        DecodeCase{"Ss3Arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", Soon, "00 48 00 50 00 4D 00 4B", 0},
        DecodeCase{"HomeEndForms", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF", Soon,
                   "00 47 00 4F 00 47 00 4F 00 47 00 4F 00 47 00 4F", 0},
        DecodeCase{"EditingKeys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", Soon, "00 52 00 53 00 49 00 51", 0},
        DecodeCase{"Vt220FunctionKeys", "\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", Soon,
                   "00 3B 00 3E 00 3B 00 3F 00 40 00 44 00 85 00 86", 0},
        DecodeCase{"LinuxFunctionKeys", "\x1b[[A\x1b[[E", Soon, "00 3B 00 3F", 0},
        DecodeCase{"KeypadEnterAndDigits", "\x1bOM\x1bOp\x1bOy\x1bOk\x1bOn", Soon, "0D 30 39 2B 2E", 0},
        DecodeCase{"KeypadPlusAsVt220Comma", "\x1bOl", Soon, "2B", 0},
        DecodeCase{"ModifiedCursorKeys", "\x1b[1;5D\x1b[1;3A\x1b[1;2H\x1b[3;5~", Soon, "00 73 00 98 00 47 00 93", 0},
        // Shift with an arrow: reports of its own, the other cursor keys plain.
        DecodeCase{"ShiftedArrows", "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D\x1bO2A\x1b[1;2F\x1b[5;2~", Soon,
                   "00 C8 00 D0 00 CD 00 CB 00 C8 00 4F 00 49", 0},
        DecodeCase{"ModifiedFunctionKeys", "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1b[24;5~", Soon, "00 54 00 5E 00 68 00 8A", 0},
        DecodeCase{"RxvtForms", "\x1b[2^\x1b[a\x1bOd", Soon, "00 92 00 C8 00 73", 0},
        DecodeCase{"BackTab", "\x1b[Z", Soon, "00 0F", 0},
        DecodeCase{"TypedTextAndControls", "a\r\n\x7f\x08\t\x03", Soon, "61 0D 0D 08 08 09 03", 0},
        DecodeCase{"Utf8ThroughTheCodePage", "\xd7\x90\xd7\xaa\xc3\xa9", Soon, "80 9A", 0},
        DecodeCase{"Utf8CutWaits", "a\xd7", Soon, "61", 1}, DecodeCase{"Utf8CutLateDropped", "\xd7", Late, "", 0},
        DecodeCase{"InvalidBytesDropped", "\xff\x80z", Soon, "7A", 0}),
    NamedCase{});

// What the common terminals send for each key, as raw bytes, and the PC
// report it must give. Each key is decoded as a read of its own, and all of a
// terminal's keys as one read (type-ahead on a slow link).
struct TerminalKeys {
  const char* terminal;
  std::vector<std::pair<std::string, std::string>> keys;  // bytes, reports
};

const std::vector<std::pair<std::string, std::string>> CursorBlock(const char* up, const char* down, const char* right,
                                                                   const char* left, const char* home,
                                                                   const char* end) {
  return {{up, "00 48"},  {down, "00 50"},      {right, "00 4D"},     {left, "00 4B"},      {home, "00 47"},
          {end, "00 4F"}, {"\x1b[2~", "00 52"}, {"\x1b[3~", "00 53"}, {"\x1b[5~", "00 49"}, {"\x1b[6~", "00 51"}};
}
const std::vector<std::pair<std::string, std::string>> FunctionKeys(const char* f1, const char* f2, const char* f3,
                                                                    const char* f4, const char* f5) {
  return {{f1, "00 3B"},         {f2, "00 3C"},         {f3, "00 3D"},         {f4, "00 3E"},
          {f5, "00 3F"},         {"\x1b[17~", "00 40"}, {"\x1b[18~", "00 41"}, {"\x1b[19~", "00 42"},
          {"\x1b[20~", "00 43"}, {"\x1b[21~", "00 44"}, {"\x1b[23~", "00 85"}, {"\x1b[24~", "00 86"}};
}

std::vector<TerminalKeys> AllTerminals() {
  auto join = [](std::vector<std::pair<std::string, std::string>> a,
                 const std::vector<std::pair<std::string, std::string>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // xterm and those that follow it (VTE, konsole) in cursor key mode.
  const auto xtermBlock = join(CursorBlock("\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1bOH", "\x1bOF"),
                               FunctionKeys("\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~"));
  const std::vector<std::pair<std::string, std::string>> escThen = {{"\x1b"
                                                                     "a",
                                                                     "00 1E"},
                                                                    {"\x1b"
                                                                     "X",
                                                                     "00 2D"},
                                                                    {"\x1b\x1bOA", "1B 00 48"},
                                                                    {"\x1b\r", "1B 0D"},
                                                                    {"\x1b\x1b[5~", "1B 00 49"},
                                                                    {"\x1b\x1b"
                                                                     "a",
                                                                     "1B 00 1E"}};
  return {
      {"xterm", join(join(xtermBlock, escThen), {{"\x1b[1;5D", "00 73"},
                                                 {"\x1b[1;3P", "00 68"},
                                                 {"\x1b[1;2P", "00 54"},
                                                 {"\x1b[3;5~", "00 93"},
                                                 // modifyOtherKeys: Alt+a, Ctrl+Shift+a, Ctrl+Tab, Shift+Enter
                                                 {"\x1b[27;3;97~", "00 1E"},
                                                 {"\x1b[27;6;65~", "01"},
                                                 {"\x1b[27;5;9~", "00 94"},
                                                 {"\x1b[27;2;13~", "0D"}})},
      {"VTE", join(join(xtermBlock, escThen), {{"\x1b[1;5C", "00 74"}, {"\x1b[1;3A", "00 98"}})},
      {"konsole", join(join(xtermBlock, escThen), {{"\x1b[1;5H", "00 77"}, {"\x1b[1;2B", "00 D0"}})},
      {"rxvt", join(join(join(CursorBlock("\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[7~", "\x1b[8~"),
                              FunctionKeys("\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~", "\x1b[15~")),
                         escThen),
                    {{"\x1bOd", "00 73"}, {"\x1b[a", "00 C8"}, {"\x1b[2^", "00 92"}, {"\x1b\x1b[11~", "1B 00 3B"}})},
      {"Linux console", join(join(join(CursorBlock("\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[1~", "\x1b[4~"),
                                       FunctionKeys("\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E")),
                                  escThen),
                             {{"\x1bOA", "00 48"}, {"\x1bOl", "2B"}, {"\x1bOS", "00 3E"}})},
      {"PuTTY", join(join(join(CursorBlock("\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[1~", "\x1b[4~"),
                               FunctionKeys("\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~", "\x1b[15~")),
                          escThen),
                     {// the keypad with NumLock on, as asked for (numeric)
                      {"/*-+789456123", "2F 2A 2D 2B 37 38 39 34 35 36 31 32 33"},
                      {"0.\r", "30 2E 0D"},
                      // with NumLock off: the cursor block, and nothing for its 5
                      {"\x1bOA\x1b[1~\x1b[6~\x1b[2~\x1b[3~", "00 48 00 47 00 51 00 52 00 53"},
                      {"\x1b[G", ""},
                      // left in application keypad mode: + (a VT220's comma), the
                      // digits, . and Enter (NumLock / * - are F1..F4 there: the
                      // programs keep the keypad numeric)
                      {"\x1bOl\x1bOw\x1bOx\x1bOy\x1bOp\x1bOn\x1bOM", "2B 37 38 39 30 2E 0D"}})},
      {"kitty", join(join(CursorBlock("\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F"),
                          FunctionKeys("\x1b[P", "\x1b[Q", "\x1b[13~", "\x1b[S", "\x1b[15~")),
                     {{"\x1b[27u", "1B"},
                      {"\x1b[97;3u", "00 1E"},
                      {"\x1b[97;4u", "00 1E"},                                          // Alt+Shift+a
                      {"\x1b[99;5u", "03"},                                             // Ctrl+c
                      {"\x1b[99;69u", "03"},                                            // Ctrl+c with Caps Lock on
                      {"\x1b[104;5u", "08"},                                            // Ctrl+h is Backspace
                      {"\x1b[32;5u", "00 03"},                                          // Ctrl+Space
                      {"\x1b[49;5u", ""},                                               // Ctrl+1: no PC key
                      {"\x1b[9;2u", "00 0F"},                                           // Shift+Tab
                      {"\x1b[13;3u", "00 1C"},                                          // Alt+Enter
                      {"\x1b[1;3P", "00 68"},                                           // Alt+F1
                      {"\x1b[1;5D", "00 73"},                                           // Ctrl+Left
                      {"\x1b[57399u\x1b[57408u\x1b[57413u\x1b[57414u", "30 39 2B 0D"},  // the keypad
                      {"\x1b[57419u\x1b[57423u", "00 48 00 47"},
                      {"\x1b[57427u\x1b[E\x1b[57360u", ""},  // keypad 5 without NumLock, NumLock
                      {"\x1b[97;3:3u", ""},                  // a release
                      {"\x1b[1488u", "80"},                  // a Hebrew letter by its code
                      {"\x1b[27ua", "1B 61"},                // Esc then a, in one read
                      {"\x1b[27u\x1bOA", "1B 00 48"}})},
  };
}

TEST(KeyDecoder, EveryTerminalsKeysGiveThePcReports) {
  for (const TerminalKeys& t : AllTerminals()) {
    KeyTable table;
    std::string all, allReports;
    for (const auto& [bytes, reports] : t.keys) {
      PasteState paste;
      DecodedKeys d = DecodeKeys(bytes, Soon, table, 862, paste);
      EXPECT_EQ(Reports(d.keys), reports) << t.terminal << ": " << testing::PrintToString(bytes);
      EXPECT_EQ(d.used, bytes.size()) << t.terminal << ": " << testing::PrintToString(bytes);
      all += bytes;
      if (!reports.empty()) allReports += (allReports.empty() ? "" : " ") + reports;
    }
    // The same keys typed ahead, in one read; the table remembering them
    // whole changes nothing.
    table.RememberWholeReads();
    PasteState paste;
    DecodedKeys d = DecodeKeys(all, Soon, table, 862, paste);
    EXPECT_EQ(Reports(d.keys), allReports) << t.terminal << " in one read";
    for (const auto& [bytes, reports] : t.keys)
      EXPECT_EQ(Reports(DecodeKeys(bytes, Soon, table, 862).keys), reports) << t.terminal << " remembered";
  }
}

// A sequence cut in two reads is one key once the rest arrives.
TEST(KeyDecoder, SequenceCompletedByTheNextRead) {
  KeyTable table;
  std::string pending = "\x1b[1;";
  DecodedKeys first = DecodeKeys(pending, Soon, table, 862);
  EXPECT_TRUE(first.keys.empty());
  pending.erase(0, first.used);
  pending += "5A";
  DecodedKeys second = DecodeKeys(pending, Soon, table, 862);
  EXPECT_EQ(Reports(second.keys), "00 8D");
  EXPECT_EQ(second.used, pending.size());
}

// A pasted block arrives as the characters typed and Enter for each line
// break, whatever it holds, however the reads cut it.
TEST(KeyDecoder, PasteArrivesAsTypedText) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string reports;
  };
  const Case cases[] = {
      {"Text", {"\x1b[200~ab\x1b[201~"}, "61 62"},
      {"LineBreaksAsEnter", {"\x1b[200~a\rb\nc\r\nd\x1b[201~"}, "61 0D 62 0D 63 0D 64"},
      {"KeysInsideAreNotKeys", {"\x1b[200~\x1bOP\x1b\x7f\x08\x03x\x1b[201~"}, "4F 50 78"},
      {"CutMarks", {"\x1b[20", "0~\xd7", "\x90\x1b[2", "01~"}, "80"},
      {"CrLfAcrossReads", {"\x1b[200~a\r", "\nb\x1b[201~"}, "61 0D 62"},
      {"KeysAfterThePaste", {"\x1b[200~a\x1b[201~\x1bOP"}, "61 00 3B"},
      // Glyphs of control codes land as their bytes, except those that are
      // keys (Backspace, Enter, Esc, and the bytes read as special keys).
      {"ControlGlyphs", {"\x1b[200~\u263A\u2665\u25D8\u266A\u2190\u00B2x\x1b[201~"}, "01 03 78"},
  };
  KeyTable table;
  for (const Case& c : cases) {
    PasteState paste;
    std::string pending;
    std::vector<DecodedKey> keys;
    for (const std::string& read : c.reads) {
      pending += read;
      DecodedKeys d = DecodeKeys(pending, Soon, table, 862, paste);
      pending.erase(0, d.used);
      keys.insert(keys.end(), d.keys.begin(), d.keys.end());
    }
    EXPECT_EQ(Reports(keys), c.reports) << c.name;
    EXPECT_TRUE(pending.empty()) << c.name;
    EXPECT_FALSE(paste.inPaste) << c.name;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      bool afterPaste = std::string(c.name) == "KeysAfterThePaste" && i == keys.size() - 1;
      EXPECT_EQ(keys[i].pasted, !afterPaste) << c.name << " key " << i;
    }
  }
}

// A paste whose end mark never comes (its terminal or link died) ends once
// it has had no byte for PasteIdleMs: the keys after it act as keys again.
// Until then an end mark cut in two waits for its rest, however slow.
TEST(KeyDecoder, PasteWithoutEndEndsWhenIdle) {
  struct Read {
    std::string bytes;  // added to what is pending
    int elapsedMs;      // since the last byte arrived, when decoded
  };
  struct Case {
    const char* name;
    std::vector<Read> reads;
    std::string reports;
    std::string pasted;  // P for each pasted report, - for the others
    bool inPaste;
  };
  constexpr int Idle = PasteIdleMs;
  const Case cases[] = {
      {"QuietButNotYetIdle", {{"\x1b[200~ab", Soon}, {"", Idle - 1}, {"\x1bOP", Soon}}, "61 62 4F 50", "PPPP", true},
      {"IdleEndsIt", {{"\x1b[200~ab", Soon}, {"", Idle}, {"\x1bOP", Soon}}, "61 62 00 3B", "PP-", false},
      {"EscAfterIdle", {{"\x1b[200~a", Soon}, {"", Idle}, {"\x1b", Late}}, "61 1B", "P-", false},
      {"CutEndMarkWaitsPastTheEscDelay",
       {{"\x1b[200~a\x1b[20", Soon}, {"", Late}, {"1~\x1bOP", Soon}},
       "61 00 3B",
       "P-",
       false},
      {"CutEndMarkDroppedWhenIdle", {{"\x1b[200~a\x1b[20", Soon}, {"", Idle}, {"x", Soon}}, "61 78", "P-", false},
      {"CutCharacterDroppedWhenIdle", {{"\x1b[200~\xd7", Soon}, {"", Idle}, {"x", Soon}}, "78", "-", false},
  };
  KeyTable table;
  for (const Case& c : cases) {
    PasteState paste;
    std::string pending;
    std::vector<DecodedKey> keys;
    for (const Read& r : c.reads) {
      pending += r.bytes;
      DecodedKeys d = DecodeKeys(pending, r.elapsedMs, table, 862, paste);
      pending.erase(0, d.used);
      keys.insert(keys.end(), d.keys.begin(), d.keys.end());
    }
    EXPECT_EQ(Reports(keys), c.reports) << c.name;
    std::string pasted;
    for (const DecodedKey& k : keys) pasted += k.pasted ? 'P' : '-';
    EXPECT_EQ(pasted, c.pasted) << c.name;
    EXPECT_EQ(paste.inPaste, c.inPaste) << c.name;
    EXPECT_EQ(PendingLimitMs(paste), c.inPaste ? PasteIdleMs : EscDelayMs) << c.name;
  }
}

// The terminal description's key strings come first, even where a standard
// form would read them otherwise.
TEST(KeyDecoder, TerminfoStringsComeFirst) {
  KeyTable table;
  table.Add("\x1b[25~", {0, 0x54});  // the Linux console's Shift+F1
  table.Add("\x1b[200z", {0, 0x3B});
  EXPECT_EQ(Reports(DecodeKeys("\x1b[25~", Soon, table, 862).keys), "00 54");
  // A prefix of a known string waits for the rest.
  EXPECT_EQ(DecodeKeys("\x1b[200", Soon, table, 862).used, 0u);
  EXPECT_EQ(Reports(DecodeKeys("\x1b[200z", Soon, table, 862).keys), "00 3B");
  // Strings that do not start with Esc are typed characters.
  table.Add("\x7f", {0, 0x53});
  EXPECT_EQ(Reports(DecodeKeys("\x7f", Soon, table, 862).keys), "08");
}

// A table that remembers whole reads answers every read as the plain
// decoder does: the sequences it remembers, the description's own strings
// that differ from the standard forms, and what is not complete yet.
TEST(KeyDecoder, RememberedReadsDecodeAsThePlainDecoder) {
  KeyTable plain;
  plain.Add("\x1b[25~", {0, 0x54});  // a description's Shift+F1
  plain.Add("\x1bOA", {0, 0x48});
  plain.Add("\x1b[1;5A", {0, 0x8D});
  plain.Add("\x1b[11~x", {0, 0x3B});  // longer than a standard form
  KeyTable remembering = plain;
  remembering.RememberWholeReads();
  const std::string reads[] = {"\x1b[A",    "\x1bOA",     "\x1b[1;5A",   "\x1b[1;5",   "\x1b[25~", "\x1b[11~",
                               "\x1b[11~x", "\x1b[[A",    "\x1b[200~",   "\x1b[24;8~", "\x1bOP",   "\x1b[Z",
                               "\x1b",      "\x1b[",      "\x1bO",       "a",          "\x1b[3~a", "\x1b\x1b[A",
                               "\x1b[27u",  "\x1b[97;3u", "\x1b[122;5u", "\x1b[49;5u"};
  for (const std::string& r : reads) {
    for (int elapsed : {Soon, Late}) {
      PasteState p1, p2;
      DecodedKeys a = DecodeKeys(r, elapsed, plain, 862, p1);
      DecodedKeys b = DecodeKeys(r, elapsed, remembering, 862, p2);
      EXPECT_EQ(Reports(b.keys), Reports(a.keys)) << testing::PrintToString(r) << " after " << elapsed << " ms";
      EXPECT_EQ(b.used, a.used) << testing::PrintToString(r);
      EXPECT_EQ(p2.inPaste, p1.inPaste) << testing::PrintToString(r);
    }
  }
}

TEST(KeyDecoder, TerminfoCapsNameEveryKey) {
  int f1 = 0, ctrlLeft = 0, enter = 0, shiftUp = 0, shiftDown = 0, shiftLeft = 0;
  for (const KeyCap& c : TerminfoKeyCaps()) {
    if (c.name == "kf1") f1 = c.key.scan;
    if (c.name == "kLFT5") ctrlLeft = c.key.scan;
    if (c.name == "kent") enter = c.key.ch;
    // xterm's description names Shift+Up and Shift+Down as the scroll keys.
    if (c.name == "kri") shiftUp = c.key.scan;
    if (c.name == "kind") shiftDown = c.key.scan;
    if (c.name == "kLFT") shiftLeft = c.key.scan;
  }
  EXPECT_EQ(f1, 0x3B);
  EXPECT_EQ(ctrlLeft, 0x73);
  EXPECT_EQ(shiftUp, 0xC8);
  EXPECT_EQ(shiftDown, 0xD0);
  EXPECT_EQ(shiftLeft, 0xCB);
  EXPECT_EQ(enter, 13);
}

// Modified function and cursor keys must never land on the plain keys'
// scan codes other than their own: the programs act on those.
TEST(KeyDecoder, ModifiedKeysStayOutsideThePlainRange) {
  KeyTable table;
  for (int m = 3; m <= 8; ++m) {
    for (const char* stem : {"1;%dP", "1;%dA", "15;%d~", "24;%d~", "3;%d~", "1;%dH"}) {
      char seq[32];
      std::snprintf(seq, sizeof seq, stem, m);
      DecodedKeys d = DecodeKeys(std::string("\x1b[") + seq, Soon, table, 862);
      ASSERT_EQ(d.keys.size(), 1u) << seq;
      EXPECT_EQ(d.keys[0].key.ch, 0);
      EXPECT_FALSE(d.keys[0].key.scan >= 0x3B && d.keys[0].key.scan <= 0x53)
          << seq << " gives " << int(d.keys[0].key.scan);
    }
  }
}

TEST(TerminalKeys, TypedCharacters) {
  struct Case {
    char32_t ch;
    int codePage;
    bool delivered;
    Byte b, scan;
  };
  const Case cases[] = {
      {10, 862, true, 13, 0},     {13, 862, true, 13, 0},     {8, 862, true, 8, 0},
      {127, 862, true, 8, 0},     {27, 862, true, 27, 0},     {3, 862, true, 3, 0},  // Ctrl+C is a key
      {9, 862, true, 9, 0},       {'a', 862, true, 'a', 0},   {0, 862, true, 0, 0x03},
      {U'א', 862, true, 0x80, 0}, {U'ת', 862, true, 0x9A, 0}, {U'é', 437, true, 0x82, 0},
      {U'é', 862, false, 0, 0},   {U'€', 862, false, 0, 0},   {0x85, 862, false, 0, 0},
  };
  for (const Case& c : cases) {
    RawKey k;
    EXPECT_EQ(DecodeTypedChar(c.ch, c.codePage, k), c.delivered) << std::hex << int(c.ch);
    if (!c.delivered) continue;
    EXPECT_EQ(k.ch, c.b) << std::hex << int(c.ch);
    EXPECT_EQ(k.scan, c.scan) << std::hex << int(c.ch);
  }
}

TEST(TerminalKeys, AltChords) {
  EXPECT_EQ(AltScanOfChar('a'), 0x1E);
  EXPECT_EQ(AltScanOfChar('A'), 0x1E);
  EXPECT_EQ(AltScanOfChar('q'), 0x10);
  EXPECT_EQ(AltScanOfChar('m'), 0x32);
  EXPECT_EQ(AltScanOfChar('1'), 0x78);
  EXPECT_EQ(AltScanOfChar('0'), 0x81);
  EXPECT_EQ(AltScanOfChar(27), 0);
  EXPECT_EQ(AltScanOfChar('!'), 0);
  EXPECT_EQ(AltScanOfChar('\r'), 0);  // Esc then Enter is both keys
  for (char c = 'a'; c <= 'z'; ++c) {
    Byte s = AltScanOfChar(c);
    EXPECT_NE(s, 0) << c;
    EXPECT_FALSE(s >= 0x3B && s <= 0x53) << c;
  }
}

}  // namespace
