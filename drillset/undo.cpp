/*
 * Keeps undo steps for the settings: a step is a copy of one record, and undo and redo both
 * exchange that copy with the live record. A caller takes the copy with a Before function, changes
 * the settings, then hands the copy to RecordChange, which files it only if the record now
 * differs. StepSettings takes a step out, swaps it in and returns it to the history. A copy taken
 * after the change would equal the record and leave nothing to undo.
 */
#include "drillset/undo.h"

#include <algorithm>
#include <utility>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/undostack.h"

namespace {

UndoStack<SettingsStep> history;

bool Same(const ColourEntry& a, const ColourEntry& b) { return a.name.raw == b.name.raw && a.attr == b.attr; }

bool Same(const KeyboardDef& a, const KeyboardDef& b) {
  return a.name.raw == b.name.raw && a.shortName.raw == b.shortName.raw && a.kind == b.kind && a.charMap == b.charMap &&
         a.spare == b.spare && a.leftToRight == b.leftToRight;
}

bool Same(const KeyboardSet& a, const KeyboardSet& b) {
  if (a.normalLabel.raw != b.normalLabel.raw || a.alternateLabel.raw != b.alternateLabel.raw ||
      a.defaultNormal != b.defaultNormal || a.defaultAlternate != b.defaultAlternate)
    return false;
  for (size_t i = 0; i < a.keyboards.size(); ++i)
    if (!Same(a.keyboards[i], b.keyboards[i])) return false;
  return true;
}

bool Same(const PromptLists& a, const PromptLists& b) {
  // The loop below covers every pair, whatever the counts say, so a changed line past countA or
  // countB still makes a step.
  if (a.countA != b.countA || a.countB != b.countB) return false;
  for (size_t i = 0; i < a.pairs.size(); ++i)
    if (a.pairs[i].lineA.raw != b.pairs[i].lineA.raw || a.pairs[i].lineB.raw != b.pairs[i].lineB.raw) return false;
  return true;
}

// The lines compared one by one, however the records keep them.
template <class Lines>
bool SameLines(const Lines& a, const Lines& b) {
  // With both ends given, lists of different length are unequal and neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool Same(const PanelDef& a, const PanelDef& b) {
  return a.background == b.background && a.name.raw == b.name.raw && a.lineCount == b.lineCount &&
         SameLines(a.lines, b.lines);
}

bool Same(const HelpPageDef& a, const HelpPageDef& b) {
  return a.background == b.background && a.name.raw == b.name.raw && a.title.raw == b.title.raw &&
         a.lineCount == b.lineCount && SameLines(a.lines, b.lines);
}

// Whether the record in the settings is as the step holds it.
bool Unchanged(const SettingsStep& step) {
  // The visitor needs an overload for each record type of the variant; std::visit does not compile
  // if one has none.
  struct {
    bool operator()(const ColourRecord& r) const { return Same(*ColourAt(r.n), r.entry); }
    bool operator()(const ColoursRecord& r) const {
      for (size_t i = 0; i < r.entries->size(); ++i)
        if (!Same(colours[i], (*r.entries)[i])) return false;
      return true;
    }
    bool operator()(const KeyboardsRecord& r) const { return Same(keyboardSet, *r.set); }
    bool operator()(const PromptsRecord& r) const { return Same(prompts, *r.lists); }
    bool operator()(const PanelRecord& r) const { return Same(*PanelAt(r.n), r.def); }
    bool operator()(const HelpPageRecord& r) const { return Same(*HelpPageAt(r.n), r.def); }
  } unchanged;
  return std::visit(unchanged, step.record);
}

// Exchanges the record in the settings with the step's copy.
void SwapRecord(SettingsStep& step) {
  struct {
    void operator()(ColourRecord& r) const { std::swap(*ColourAt(r.n), r.entry); }
    // The contents are exchanged, not the pointers, so colours stays the same object; the same
    // goes for keyboardSet and prompts.
    void operator()(ColoursRecord& r) const { std::swap(colours, *r.entries); }
    void operator()(KeyboardsRecord& r) const { std::swap(keyboardSet, *r.set); }
    void operator()(PromptsRecord& r) const { std::swap(prompts, *r.lists); }
    void operator()(PanelRecord& r) const { std::swap(*PanelAt(r.n), r.def); }
    void operator()(HelpPageRecord& r) const { std::swap(*HelpPageAt(r.n), r.def); }
  } swapRecord;
  std::visit(swapRecord, step.record);
}

// The lines by their bytes, each with a string's room: an estimate that
// holds however the records keep them.
template <class Lines>
std::size_t LinesBytes(const Lines& lines) {
  std::size_t n = 0;
  for (const auto& line : lines) n += sizeof(std::string) + line.size();
  return n;
}

std::size_t StepBytes(const SettingsStep& step) {
  // The step's own size already covers what lies inside the variant; the lines below add what its
  // pointers and lines hold. A name's capacity above 15 is counted as heap space with the closing
  // null: 30 adds 31 bytes.
  std::size_t n = sizeof(SettingsStep) + (step.what.capacity() > 15 ? step.what.capacity() + 1 : 0);
  if (std::holds_alternative<ColoursRecord>(step.record)) n += sizeof(colours);
  if (std::holds_alternative<KeyboardsRecord>(step.record)) n += sizeof(KeyboardSet);
  if (std::holds_alternative<PromptsRecord>(step.record)) n += sizeof(PromptLists);
  if (const auto* p = std::get_if<PanelRecord>(&step.record)) n += LinesBytes(p->def.lines);
  if (const auto* h = std::get_if<HelpPageRecord>(&step.record)) n += LinesBytes(h->def.lines);
  return n;
}

}  // namespace

SettingsStep BeforeColour(int n) { return {"colour " + std::to_string(n), ColourRecord{n, *ColourAt(n)}}; }
SettingsStep BeforeColours(std::string what) {
  return {std::move(what), ColoursRecord{std::make_unique<std::array<ColourEntry, ColourCount>>(colours)}};
}
SettingsStep BeforeKeyboards(std::string what) {
  return {std::move(what), KeyboardsRecord{std::make_unique<KeyboardSet>(keyboardSet)}};
}
SettingsStep BeforePrompts(std::string what) {
  return {std::move(what), PromptsRecord{std::make_unique<PromptLists>(prompts)}};
}
SettingsStep BeforePanel(int n) { return {"panel " + std::to_string(n), PanelRecord{n, *PanelAt(n)}}; }
SettingsStep BeforeHelpPage(int n) { return {"help page " + std::to_string(n), HelpPageRecord{n, *HelpPageAt(n)}}; }

void RecordChange(SettingsStep before) {
  if (Unchanged(before)) {
    // The copy goes back, so that the record is byte for byte as it was
    // (its stored positions, the lines as loaded), not just equal.
    SwapRecord(before);
    // Nothing is pushed, so an edit that came to nothing leaves the history as it was, redos
    // included.
    return;
  }
  // Measured before the step is moved from.
  const std::size_t bytes = StepBytes(before);
  history.Push(std::move(before), bytes);
}

std::string StepSettings(Byte chord) {
  const bool undo = chord == ChordUndo;
  std::optional<SettingsStep> step = history.Take(undo);
  if (!step) {
    SoundBell();
    return "";
  }
  // One swap serves both directions. If colour 3 went from attribute 0x0F to 0x04, the step holds
  // 0x0F; undo puts that back and leaves 0x04 in the step for the redo.
  SwapRecord(*step);
  std::string note = (undo ? "Undone: " : "Redone: ") + step->what;
  // Measured again, since the step now holds the other version, whose lines may take a different
  // number of bytes.
  const std::size_t bytes = StepBytes(*step);
  history.Return(undo, std::move(*step), bytes);
  return note;
}

void ResetSettingsHistory() { history = {}; }

std::size_t SettingsHistoryBytes() { return history.bytes; }
