// Parsing the text form strictly and laying it out for reading.
#include <algorithm>
#include <cstdint>
#include <new>
#include <set>
#include <vector>

#include "tools/textform.h"

namespace {

struct Frame {
  bool isObject = false;
  std::set<std::string> keys;
  std::string key;  // the member being read
  int index = 0;    // the element being read, from 1
};

std::string PathOf(const std::vector<Frame>& frames) {
  std::string path;
  for (const Frame& f : frames) {
    std::string part = f.isObject ? f.key : std::to_string(f.index);
    if (!part.empty()) path = FieldPath(path, part);
  }
  return path;
}

// Length as the reader sees it: code points, not bytes.
size_t Columns(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The lines of a panel or help page in a dump stand in the document as a
// marker; each is made when the layout reaches it, and dropped after.
bool IsLazyLines(const Json& v) { return v.is_binary() && v.get_binary().has_subtype(); }
int LazyList(const Json& v) { return static_cast<int>(v.get_binary().subtype()); }
Json LazyLine(const Json& v, size_t i) {
  const std::vector<std::uint8_t>& codePage = v.get_binary();
  return PageLineJson(LazyList(v), i, codePage[0] | codePage[1] << 8);
}
bool Structured(const Json& v) { return v.is_structured() || IsLazyLines(v); }
bool Empty(const Json& v) { return IsLazyLines(v) ? PageLineCount(LazyList(v)) == 0 : v.empty(); }

bool AllScalar(const Json& v) {
  for (const Json& child : v)
    if (Structured(child)) return false;
  return true;
}

// Appends v on one line to out while it stays within room columns; false
// (out holding a part) once it does not. The budget keeps the layout of a
// large document from writing out each of its parts once per level.
bool CompactWithin(const Json& v, size_t room, std::string& out, size_t& columns) {
  auto put = [&](const std::string& piece) {
    out += piece;
    columns += Columns(piece);
    return columns <= room;
  };
  if (IsLazyLines(v)) {
    if (!put("[")) return false;
    for (size_t i = 0, n = PageLineCount(LazyList(v)); i < n; ++i) {
      if (i > 0 && !put(", ")) return false;
      if (!CompactWithin(LazyLine(v, i), room, out, columns)) return false;
    }
    return put("]");
  }
  if (!v.is_structured()) return put(v.dump());
  if (!put(v.is_object() ? "{" : "[")) return false;
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first && !put(", ")) return false;
    first = false;
    if (v.is_object() && !put(Json(it.key()).dump() + ": ")) return false;
    if (!CompactWithin(it.value(), room, out, columns)) return false;
  }
  return put(v.is_object() ? "}" : "]");
}

std::string Compact(const Json& v) {
  std::string out;
  size_t columns = 0;
  CompactWithin(v, SIZE_MAX, out, columns);
  return out;
}

// A line object ({"text", "attrs"}) of a help page may run long; it still
// reads best on one line.
constexpr size_t LineWidth = 100, ScalarLineWidth = 200;

void Layout(const Json& v, size_t indent, std::string& out) {
  std::string compact;
  size_t columns = 0;
  const size_t room = std::max(LineWidth, ScalarLineWidth);
  bool fits = CompactWithin(v, indent < room ? room - indent : 0, compact, columns);
  const bool oneLine =
      fits && (indent + columns <= LineWidth || (v.is_object() && AllScalar(v) && indent + columns <= ScalarLineWidth));
  if (!Structured(v) || Empty(v) || oneLine) {
    if (!fits) compact = Compact(v);
    out += compact;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (IsLazyLines(v)) {
    out += "[\n";
    for (size_t i = 0, n = PageLineCount(LazyList(v)); i < n; ++i) {
      out += i == 0 ? pad : ",\n" + pad;
      Layout(LazyLine(v, i), indent + 2, out);
    }
    out += "\n" + std::string(indent, ' ') + "]";
    return;
  }
  out += v.is_object() ? "{\n" : "[\n";
  // Members with short values (a character map) share lines.
  bool fill = v.is_object() && AllScalar(v);
  size_t column = 0;
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    std::string member = v.is_object() ? Json(it.key()).dump() + ": " : "";
    if (fill) {
      member += Compact(it.value());
      if (!first && column + 2 + Columns(member) > LineWidth) {
        out += ",\n";
        column = 0;
      } else if (!first) {
        out += ", ";
        column += 2;
      }
      if (column == 0) {
        out += pad;
        column = pad.size();
      }
      out += member;
      column += Columns(member);
    } else {
      out += first ? "" : ",\n";
      out += pad + member;
      Layout(it.value(), indent + 2, out);
    }
    first = false;
  }
  out += "\n" + std::string(indent, ' ') + (v.is_object() ? "}" : "]");
}

// Builds the document from the parser's events in one pass: each open object
// keeps the set of its keys, so a repeated key is found when it is read, and
// a new key is appended without the search the library's insert makes.
// Where the parser stops, the path of the place being read names the fault.
//
// With packLines, the lines of each panel and help page are kept as their
// compact text, one a line, in one buffer (a binary value where the list
// stands): a long help text then costs about its own size, not a node for
// every line and field. ReadLines reads them from there.
class DocumentBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentBuilder(bool packLines) : packLines(packLines) {}
  Json doc;
  std::string failedAt, failure;

  bool null() override { return Value(nullptr); }
  bool boolean(bool b) override { return Value(b); }
  bool number_integer(number_integer_t n) override { return Value(n); }
  bool number_unsigned(number_unsigned_t n) override { return Value(n); }
  bool number_float(number_float_t n, const string_t&) override { return Value(n); }
  bool string(string_t& s) override { return Value(std::move(s)); }
  bool binary(binary_t& b) override { return Value(Json::binary(std::move(b))); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override {
    if (!packLines || !AtPageLines()) return Open(Json::array());
    lines = Place(Json::binary(std::vector<std::uint8_t>{}));
    open.push_back(lines);
    frames.push_back(Frame{false, {}, {}, 0});
    linesDepth = frames.size();
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    Frame& f = frames.back();
    f.key = std::move(k);
    if (f.keys.insert(f.key).second) return true;
    failedAt = PathOf(frames);
    failure = "is given twice";
    return false;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    size_t end = what.find("] ");
    failure = end == std::string::npos ? what : what.substr(end + 2);
    // A syntax error stands at its line and column; a value the library
    // cannot hold (a number too large for a double) at its place.
    if (e.id >= 400) {
      if (!frames.empty() && !frames.back().isObject) ++frames.back().index;
      failedAt = PathOf(frames);
    }
    return false;
  }

 private:
  std::vector<Frame> frames;
  std::vector<Json*> open;  // the containers being filled, innermost last
  bool packLines = false;
  Json* lines = nullptr;  // the page lines being read, kept as text
  size_t linesDepth = 0;  // frames while a line itself is read
  Json line;              // a line that is an object or a list, while read

  // "panels"/"helpPages", then a page, then its "lines".
  bool AtPageLines() const {
    return frames.size() == 3 && frames[0].isObject && (frames[0].key == "panels" || frames[0].key == "helpPages") &&
           frames[1].isObject && frames[2].isObject && frames[2].key == "lines";
  }
  void KeepLine(const Json& v) {
    std::vector<std::uint8_t>& bytes = lines->get_binary();
    if (!bytes.empty()) bytes.push_back('\n');
    const std::string text = v.dump();
    bytes.insert(bytes.end(), text.begin(), text.end());
  }

  // Places v where the next value goes and returns where it now is.
  Json* Place(Json&& v) {
    if (lines != nullptr && frames.size() == linesDepth) {
      ++frames.back().index;
      if (v.is_structured()) {
        line = std::move(v);
        return &line;
      }
      KeepLine(v);
      return nullptr;
    }
    if (open.empty()) {
      doc = std::move(v);
      return &doc;
    }
    Json& parent = *open.back();
    if (parent.is_array()) {
      ++frames.back().index;
      parent.push_back(std::move(v));
      return &parent.back();
    }
    auto& members = static_cast<Json::object_t::Container&>(parent.get_ref<Json::object_t&>());
    members.emplace_back(frames.back().key, std::move(v));
    return &members.back().second;
  }
  bool Value(Json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(Json&& empty) {
    bool isObject = empty.is_object();
    open.push_back(Place(std::move(empty)));
    frames.push_back(Frame{isObject, {}, {}, 0});
    return true;
  }
  bool Close() {
    open.pop_back();
    frames.pop_back();
    if (lines != nullptr && frames.size() == linesDepth - 1) {
      lines->get_binary().shrink_to_fit();  // the room left by growing, given back
      lines = nullptr;
    } else if (lines != nullptr && frames.size() == linesDepth) {
      KeepLine(line);
      line = Json();
    }
    return true;
  }
};

}  // namespace

Json ParseTextForm(std::string_view text, bool packLines) {
  DocumentBuilder builder(packLines);
  if (!Json::sax_parse(text, &builder)) Fail(builder.failedAt, builder.failure);
  return std::move(builder.doc);
}

namespace {
// What the lines in a document will take as text, about: room made for it at
// once spares the copies of a string growing by doubling, each of which
// holds the old text and the new at the same time. Room not written is
// never touched, so an estimate on the high side costs no memory.
size_t LinesTextEstimate(const Json& v) {
  if (IsLazyLines(v)) return 6 * PageLineBytes(LazyList(v)) + 32 * PageLineCount(LazyList(v));
  size_t total = 0;
  if (v.is_structured())
    for (const Json& child : v) total += LinesTextEstimate(child);
  return total;
}
}  // namespace

std::string FormatTextForm(const Json& doc) {
  std::string out;
  if (const size_t lines = LinesTextEstimate(doc); lines > 0) {
    try {
      out.reserve(lines + (size_t{1} << 20));
    } catch (const std::bad_alloc&) {
      // Then the text grows as it goes.
    }
  }
  Layout(doc, 0, out);
  out += "\n";
  return out;
}
