/*
 * Keeps the living PendingEdit objects in one list: the constructor appends, the destructor takes
 * itself out, and StorePendingEdits walks the list backwards without ending an editor.
 */
#include "drillset/pendingedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "screenlib/screenguard.h"
#include "store/console.h"

namespace {
std::vector<const PendingEdit*> pending;  // outermost first
}  // namespace

PendingEdit::PendingEdit(std::function<void()> store) : store_(std::move(store)), screensHeld_(ScreenGuard::Held()) {
  pending.push_back(this);
}

PendingEdit::~PendingEdit() { pending.erase(std::find(pending.begin(), pending.end(), this)); }

void StorePendingEdits() {
  ScreenCopy live;
  SaveScreen(live);
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    const Byte* own = ScreenGuard::ScreenUnder((*it)->screensHeld_);
    // A store reads ScreenCells, so the screen kept under a later overlay is copied there first.
    if (own != ScreenCells) std::memcpy(ScreenCells, own, ScreenBytes);
    (*it)->store_();
    RestoreScreen(live);
  }
}
