// Parsing the text form strictly and laying it out for reading.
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

bool AllScalar(const Json& v) {
  for (const Json& child : v)
    if (child.is_structured()) return false;
  return true;
}

std::string Compact(const Json& v) {
  if (!v.is_structured()) return v.dump();
  std::string out = v.is_object() ? "{" : "[";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    out += first ? "" : ", ";
    first = false;
    if (v.is_object()) out += Json(it.key()).dump() + ": ";
    out += Compact(it.value());
  }
  return out + (v.is_object() ? "}" : "]");
}

// A line object ({"text", "attrs"}) of a help page may run long; it still
// reads best on one line.
constexpr size_t LineWidth = 100, ScalarLineWidth = 200;

void Layout(const Json& v, size_t indent, std::string& out) {
  std::string compact = Compact(v);
  if (!v.is_structured() || v.empty() || indent + Columns(compact) <= LineWidth ||
      (v.is_object() && AllScalar(v) && indent + Columns(compact) <= ScalarLineWidth)) {
    out += compact;
    return;
  }
  const std::string pad(indent + 2, ' ');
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

// The library's message without its "[json.exception...] " prefix.
std::string MessageOf(const Json::exception& e) {
  std::string what = e.what();
  size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

Json ParseTextForm(const std::string& text) {
  std::vector<Frame> frames;
  std::string repeated;
  auto element = [&frames]() {
    if (!frames.empty() && !frames.back().isObject) ++frames.back().index;
  };
  Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        element();
        frames.push_back(Frame{event == Json::parse_event_t::object_start, {}, {}, 0});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames.empty()) frames.pop_back();
        break;
      case Json::parse_event_t::key: {
        Frame& f = frames.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second && repeated.empty()) repeated = PathOf(frames);
        break;
      }
      case Json::parse_event_t::value:
        element();
        break;
    }
    return true;
  };
  Json doc;
  try {
    doc = Json::parse(text, watch);
  } catch (const Json::parse_error& e) {
    Fail("", MessageOf(e));
  } catch (const Json::exception& e) {
    // A number too large for a double: the value being read is where it is.
    if (!frames.empty() && !frames.back().isObject) ++frames.back().index;
    Fail(PathOf(frames), MessageOf(e));
  }
  if (!repeated.empty()) Fail(repeated, "is given twice");
  return doc;
}

std::string FormatTextForm(const Json& doc) {
  std::string out;
  Layout(doc, 0, out);
  return out + "\n";
}
