#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/linelist.h"

namespace {

void ExpectSame(const LineList& list, const std::vector<std::string>& model) {
  ASSERT_EQ(list.size(), model.size());
  size_t bytes = 0;
  for (size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(list[i], model[i]) << "line " << i;
    bytes += model[i].size();
  }
  EXPECT_EQ(list.Bytes(), bytes);
  EXPECT_EQ(list, LineList(model));
}

// Every operation, at the ends and in the middle, on lines of any length
// (empty ones too), against a vector of strings doing the same.
TEST(LineList, EditsMatchAVectorOfStrings) {
  std::mt19937 random(7);
  LineList list;
  std::vector<std::string> model;
  auto line = [&random] {
    std::string s(random() % 40, '\0');
    for (char& c : s) c = static_cast<char>(random() % 256);
    return s;
  };
  for (int step = 0; step < 2000; ++step) {
    const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
    switch (model.empty() ? 0 : random() % 4) {
      case 0: {
        const std::string s = line();
        list.Insert(at, s);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), s);
        break;
      }
      case 1: {
        const std::string s = line();
        list.Replace(at % model.size(), s);
        model[at % model.size()] = s;
        break;
      }
      case 2:
        list.Erase(at % model.size());
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at % model.size()));
        break;
      default: {
        const std::string s = line();
        list.push_back(s);
        model.push_back(s);
        break;
      }
    }
    ExpectSame(list, model);
    if (HasFailure()) return;
  }
}

// A line of the list itself can be put back into it, though the bytes it
// views move.
TEST(LineList, TakesItsOwnLinesAsNewOnes) {
  LineList list = {"first", "second line", "3"};
  list.Replace(2, list[1]);
  list.Insert(0, list[1]);
  list.push_back(list[0]);
  ExpectSame(list, {"second line", "first", "second line", "second line", "second line"});
}

// A list that reads its lines where they are stored (the bytes of a loaded
// file) takes its own copy when it first changes; the stored bytes, and other
// lists reading them, stay as they were.
TEST(LineList, StoredLinesAreCopiedOnTheirFirstChange) {
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
      std::vector<std::uint8_t>{0xEE, 3, 'a', 'b', 'c', 0, 2, 'x', 'y', 0xEE});
  const std::vector<std::string> asStored = {"abc", "", "xy"};
  const LineList stored = LineList::Stored(bytes, 1, {0, 4, 5});
  ExpectSame(stored, asStored);
  EXPECT_EQ(stored.StoredRun(), std::string_view("\x03"
                                                 "abc"
                                                 "\x00"
                                                 "\x02"
                                                 "xy",
                                                 8));

  struct Edit {
    const char* what;
    void (*edit)(LineList&);
    std::vector<std::string> after;
  } edits[] = {
      {"replace", [](LineList& l) { l.Replace(1, l[0]); }, {"abc", "abc", "xy"}},
      {"insert", [](LineList& l) { l.Insert(0, "new"); }, {"new", "abc", "", "xy"}},
      {"erase", [](LineList& l) { l.Erase(2); }, {"abc", ""}},
      {"append its own line", [](LineList& l) { l.push_back(l[2]); }, {"abc", "", "xy", "xy"}},
      {"clear", [](LineList& l) { l.clear(); }, {}},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    LineList copy = stored;
    e.edit(copy);
    ExpectSame(copy, e.after);
    EXPECT_TRUE(copy.StoredRun().empty());
    ExpectSame(stored, asStored);
  }
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0xEE, 3, 'a', 'b', 'c', 0, 2, 'x', 'y', 0xEE}));
  // A line that would run past the bytes is refused.
  EXPECT_THROW(LineList::Stored(bytes, 1, {0, 8}), std::out_of_range);
}

TEST(LineList, OutOfRangeIsRefused) {
  LineList list = {"a", "b"};
  EXPECT_THROW(list.at(2), std::out_of_range);
  EXPECT_THROW(list.Replace(2, "x"), std::out_of_range);
  EXPECT_THROW(list.Erase(2), std::out_of_range);
  EXPECT_THROW(list.Insert(3, "x"), std::out_of_range);
  list.Insert(2, "c");  // at the end: appended
  ExpectSame(list, {"a", "b", "c"});
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

}  // namespace
