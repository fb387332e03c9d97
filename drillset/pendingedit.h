// Edits that an editor holds on its screen or in its own variables until it
// ends (the page being typed on, the field being typed into): each editor
// says how to store its edit into the settings records as its own end would,
// so that what is unsaved can be kept before it ends (the recovery file).
#pragma once

#include <functional>

// Held by an editor while its edit is not yet in the records. The store
// writes the edit into the records (and only there, or into what the editor
// itself overwrites when it ends); it runs with the editor's own screen in
// the cells, as the first overlay drawn over it since found it.
class PendingEdit {
 public:
  explicit PendingEdit(std::function<void()> store);
  ~PendingEdit();
  PendingEdit(const PendingEdit&) = delete;
  PendingEdit& operator=(const PendingEdit&) = delete;

 private:
  friend void StorePendingEdits();
  std::function<void()> store_;
  int screensHeld_;
};

// Stores every pending edit into the records, the innermost first (an outer
// editor's store may need what the inner one stored: a field's text, then
// the count of a list it adds to). The screen is as it was afterwards.
void StorePendingEdits();
