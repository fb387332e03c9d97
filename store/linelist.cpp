/*
 * Keeps lines in one of two forms, going from the shared form to its own at the first change.
 * While stored_ is set, ends_ holds the offset of each line's length byte in the shared bytes;
 * otherwise it holds where each line ends in bytes_. Replace, Insert and Erase all come down to
 * Splice, which changes the bytes and shifts the later ends by the difference in length.
 */
#include "store/linelist.h"

#include <cstdint>
#include <stdexcept>

namespace {
// The ends are 32-bit: a list of more bytes than they reach is refused
// rather than wrapped.
void CheckRoom(size_t now, size_t more) {
  // Testing more first keeps the subtraction from wrapping below zero.
  if (more > UINT32_MAX || now > UINT32_MAX - more) throw std::length_error("a line list of 4 GiB or more");
}

[[noreturn]] void OutOfRange(const char* what, size_t i, size_t size) {
  throw std::out_of_range(std::string("LineList::") + what + ": line " + std::to_string(i) + " of " +
                          std::to_string(size));
}
}  // namespace

LineList::LineList(std::initializer_list<std::string_view> lines) {
  size_t bytes = 0;
  for (std::string_view line : lines) bytes += line.size();
  reserve(lines.size(), bytes);
  for (std::string_view line : lines) push_back(line);
}

LineList::LineList(const std::vector<std::string>& lines) {
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  reserve(lines.size(), bytes);
  for (const std::string& line : lines) push_back(line);
}

LineList::LineList(size_t count, std::string_view line) {
  reserve(count, count * line.size());
  for (size_t i = 0; i < count; ++i) push_back(line);
}

LineList LineList::Stored(SharedBytes bytes, std::uint64_t first, std::vector<std::uint32_t> offsets) {
  LineList list;
  for (std::uint32_t at : offsets) {
    // The length byte must lie inside before it is read; a length of 5 at position 10 then needs
    // at least 16 bytes in all.
    if (first + at >= bytes->size() || first + at + 1 + (*bytes)[first + at] > bytes->size())
      throw std::out_of_range("LineList::Stored: a line past the end of the bytes");
    list.storedBytes_ += (*bytes)[first + at];
  }
  list.ends_ = std::move(offsets);
  list.stored_ = std::move(bytes);
  list.first_ = first;
  return list;
}

// Lines are read through operator[], which needs stored_ and the old ends_, so both new buffers
// are built aside and put in place only when complete.
void LineList::Own() {
  if (!stored_) return;
  std::string bytes;
  std::vector<std::uint32_t> ends;
  bytes.reserve(storedBytes_);
  ends.reserve(ends_.size());
  for (size_t i = 0; i < ends_.size(); ++i) {
    bytes.append((*this)[i]);
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  bytes_ = std::move(bytes);
  ends_ = std::move(ends);
  stored_.reset();
  first_ = 0;
  storedBytes_ = 0;
}

// Reaches from first_ to the end of the last line: a last offset of 4 and 2 bytes of text give 4 +
// 1 + 2 = 7 bytes.
std::string_view LineList::StoredRun() const {
  if (!stored_ || ends_.empty()) return {};
  const char* start = reinterpret_cast<const char*>(stored_->data()) + first_;
  return std::string_view(start, ends_.back() + 1 + back().size());
}

bool operator==(const LineList& a, const LineList& b) {
  if (!a.stored_ && !b.stored_) return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
  // A stored list's ends_ are offsets, not ends, so here the lines are compared as views, after
  // the cheap totals.
  if (a.size() != b.size() || a.Bytes() != b.Bytes()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

LineList::View LineList::at(size_t i) const {
  if (i >= size()) OutOfRange("at", i, size());
  return (*this)[i];
}

void LineList::reserve(size_t lines, size_t bytes) {
  Own();
  ends_.reserve(lines);
  bytes_.reserve(bytes);
}

void LineList::clear() {
  // Emptied lists give their room back: a list is cleared before it is
  // filled anew, often with far fewer lines.
  std::string().swap(bytes_);
  std::vector<std::uint32_t>().swap(ends_);
  stored_.reset();
  first_ = 0;
  storedBytes_ = 0;
}

void LineList::push_back(std::string_view line) {
  if (stored_) {
    const std::string copy(line);  // it may be one of the stored lines
    Own();
    return push_back(copy);
  }
  CheckRoom(bytes_.size(), line.size());
  bytes_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void LineList::Splice(size_t i, size_t oldLength, std::string_view line) {
  // The line may be a view into this very list: a copy keeps it whole while
  // the bytes move.
  const std::string copy(line);
  Own();
  // Only after Own is Start(i) a position in bytes_.
  const size_t start = Start(i);
  if (copy.size() > oldLength) CheckRoom(bytes_.size(), copy.size() - oldLength);
  bytes_.replace(start, oldLength, copy);
  const std::int64_t moved = static_cast<std::int64_t>(copy.size()) - static_cast<std::int64_t>(oldLength);
  for (size_t j = i; j < ends_.size(); ++j) ends_[j] = static_cast<std::uint32_t>(ends_[j] + moved);
}

void LineList::Replace(size_t i, std::string_view line) {
  if (i >= size()) OutOfRange("Replace", i, size());
  Splice(i, (*this)[i].size(), line);
}

void LineList::Insert(size_t i, std::string_view line) {
  if (i > size()) OutOfRange("Insert", i, size());
  if (i == size()) return push_back(line);
  const std::string copy(line);
  Own();
  CheckRoom(bytes_.size(), copy.size());
  // The new line begins empty, ending where line i starts, and Splice fills it: ends 3, 5 with 2
  // bytes inserted at 1 become 3, 3, 5, then 3, 5, 7.
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(i), static_cast<std::uint32_t>(Start(i)));
  Splice(i, 0, copy);
}

void LineList::Erase(size_t i) {
  if (i >= size()) OutOfRange("Erase", i, size());
  Splice(i, (*this)[i].size(), {});
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(i));
}
