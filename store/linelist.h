// The lines of one panel or help page held flat: the bytes of every line one
// after another in one buffer, and where each line ends. A line is read as a
// view into that buffer; it is changed only through the list's own
// operations, which keep the buffer and the ends in step.
//
// A list loaded from a settings file may instead read its lines where they
// are stored, in the file's bytes as loaded (each line its length byte and
// its bytes), sharing those bytes with whoever else holds them: nothing is
// copied until the list is first changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineList {
 public:
  // A line as read: valid until the list is next changed. Returned const, so
  // that writing `lines[i] = ...` is refused instead of changing a copy.
  using View = const std::string_view;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = View;

    const_iterator() = default;
    View operator*() const { return (*list_)[index_]; }
    View operator[](difference_type n) const { return (*list_)[index_ + static_cast<size_t>(n)]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++index_;
      return was;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator was = *this;
      --index_;
      return was;
    }
    const_iterator& operator+=(difference_type n) {
      index_ += static_cast<size_t>(n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      index_ -= static_cast<size_t>(n);
      return *this;
    }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    friend class LineList;
    const_iterator(const LineList* list, size_t index) : list_(list), index_(index) {}
    const LineList* list_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = size_t;

  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);
  // Lists built line by line elsewhere (the tool's readers, the tests) come
  // in as they are.
  LineList(const std::vector<std::string>& lines);  // NOLINT(google-explicit-constructor)
  LineList(size_t count, std::string_view line);
  // The lines stored in `bytes` at the given offsets, each the offset of a
  // line's length byte; every line must lie inside `bytes`.
  using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
  static LineList Stored(SharedBytes bytes, std::uint64_t first, std::vector<std::uint32_t> offsets);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The bytes of all lines together.
  size_t Bytes() const { return stored_ ? storedBytes_ : bytes_.size(); }

  // Line i (from 0); i < size(), as for a vector.
  View operator[](size_t i) const {
    if (stored_) {
      const char* at = reinterpret_cast<const char*>(stored_->data()) + first_ + ends_[i];
      return std::string_view(at + 1, static_cast<unsigned char>(*at));
    }
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_.data() + start, ends_[i] - start);
  }
  // For a list reading its lines where they are stored: those bytes, each
  // line its length byte and its bytes, one after another. Otherwise empty.
  std::string_view StoredRun() const;

  // Line i, or std::out_of_range.
  View at(size_t i) const;
  View front() const { return (*this)[0]; }
  View back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Room for `lines` lines of `bytes` bytes in all, so that filling the
  // list does not grow it step by step.
  void reserve(size_t lines, size_t bytes = 0);
  void clear();
  void push_back(std::string_view line);
  // Line i (< size()) becomes `line`.
  void Replace(size_t i, std::string_view line);
  // `line` goes in before line i (i <= size(); size() appends).
  void Insert(size_t i, std::string_view line);
  // Line i (< size()) goes.
  void Erase(size_t i);

  friend bool operator==(const LineList& a, const LineList& b);

 private:
  // A list reading its lines where they are stored takes them into its own
  // buffer before it changes.
  void Own();
  size_t Start(size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
  // Line i's bytes become `line`, the ends after it moved by the difference.
  void Splice(size_t i, size_t oldLength, std::string_view line);

  std::string bytes_;
  std::vector<std::uint32_t> ends_;  // line i is bytes_[ends_[i-1], ends_[i])
  // Or the stored lines: line i's length byte at first_ + ends_[i] of them.
  SharedBytes stored_;
  std::uint64_t first_ = 0;
  size_t storedBytes_ = 0;
};
