#include "screenlib/linelist.h"

#include <cstdint>
#include <stdexcept>

namespace {
// The ends are 32-bit: a list of more bytes than they reach is refused
// rather than wrapped.
void CheckRoom(size_t now, size_t more) {
  if (more > UINT32_MAX || now > UINT32_MAX - more) throw std::length_error("a line list of 4 GiB or more");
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

LineList::View LineList::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("LineList::at: line " + std::to_string(i) + " of " + std::to_string(size()));
  return (*this)[i];
}

void LineList::reserve(size_t lines, size_t bytes) {
  ends_.reserve(lines);
  bytes_.reserve(bytes);
}

void LineList::clear() {
  // Emptied lists give their room back: a list is cleared before it is
  // filled anew, often with far fewer lines.
  std::string().swap(bytes_);
  std::vector<std::uint32_t>().swap(ends_);
}

void LineList::push_back(std::string_view line) {
  CheckRoom(bytes_.size(), line.size());
  bytes_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void LineList::Splice(size_t i, size_t oldLength, std::string_view line) {
  const size_t start = Start(i);
  if (line.size() > oldLength) CheckRoom(bytes_.size(), line.size() - oldLength);
  // The line may be a view into this very list: a copy keeps it whole while
  // the bytes move.
  const std::string copy(line);
  bytes_.replace(start, oldLength, copy);
  const std::int64_t moved = static_cast<std::int64_t>(copy.size()) - static_cast<std::int64_t>(oldLength);
  for (size_t j = i; j < ends_.size(); ++j) ends_[j] = static_cast<std::uint32_t>(ends_[j] + moved);
}

void LineList::Replace(size_t i, std::string_view line) {
  if (i >= size()) throw std::out_of_range("LineList::Replace: line " + std::to_string(i) + " of " + std::to_string(size()));
  Splice(i, ends_[i] - Start(i), line);
}

void LineList::Insert(size_t i, std::string_view line) {
  if (i > size()) throw std::out_of_range("LineList::Insert: at " + std::to_string(i) + " of " + std::to_string(size()));
  if (i == size()) return push_back(line);
  CheckRoom(bytes_.size(), line.size());
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(i), static_cast<std::uint32_t>(Start(i)));
  Splice(i, 0, line);
}

void LineList::Erase(size_t i) {
  if (i >= size()) throw std::out_of_range("LineList::Erase: line " + std::to_string(i) + " of " + std::to_string(size()));
  Splice(i, ends_[i] - Start(i), {});
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(i));
}
