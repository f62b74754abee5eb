/*
 * Gives diagnostics a line and column in the JSON text they speak of. A readable place is first
 * turned into a JSON pointer, then the pointer is followed segment by segment with a small scanner
 * that skips values instead of building a tree, and the line breaks before the final offset are
 * counted. One entry point works on text already in memory; the other handles a whole list and
 * reads each file at most once. A line that is already known is kept. The closest-name suggestion
 * for misspelt names is here too.
 */
#include "platform/data/internal/Locate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/core/TypeDesc.h"
#include "platform/data/internal/Limits.h"

namespace tl::data {

namespace {

// Dots and brackets are left out because pointerOfPlace() treats them as separators.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '-';
}

// A JSON string literal starting at text[i] (the opening quote); leaves i after it.
bool readString(const std::string& text, std::size_t& i, std::string* out) {
  if (i >= text.size() || text[i] != '"') return false;
  ++i;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '"') return true;
    if (c != '\\') {
      if (out) *out += c;
      continue;
    }
    if (i >= text.size()) return false;
    const char e = text[i++];
    if (e == 'u') {
      if (i + 4 > text.size()) return false;
      const unsigned code = static_cast<unsigned>(std::stoul(text.substr(i, 4), nullptr, 16));
      i += 4;
      // Names in level files are compared as written; only ASCII escapes matter here.
      if (out) *out += code < 0x80 ? static_cast<char>(code) : '?';
    } else if (out) {
      // The default case keeps the escaped character itself, which covers the quote, the backslash
      // and the slash.
      switch (e) {
        case 'n':
          *out += '\n';
          break;
        case 't':
          *out += '\t';
          break;
        case 'r':
          *out += '\r';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        default:
          *out += e;
      }
    }
  }
  // The text ended before the closing quote.
  return false;
}

void skipSpace(const std::string& text, std::size_t& i) {
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
    ++i;
}

// Skips one JSON value starting at text[i].
bool skipValue(const std::string& text, std::size_t& i) {
  if (i >= text.size()) return false;
  if (text[i] == '"') return readString(text, i, nullptr);
  // Numbers and words run up to the next delimiter and are not checked for being valid JSON.
  if (text[i] != '{' && text[i] != '[') {
    while (i < text.size() && text[i] != ',' && text[i] != ']' && text[i] != '}' &&
           text[i] != ' ' && text[i] != '\n' && text[i] != '\r' && text[i] != '\t')
      ++i;
    return true;
  }
  // Both kinds of bracket share one counter. Strings are skipped whole, so in {"a":"}"} the quoted
  // brace is not counted and the depth returns to 0 only at the last one.
  int depth = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      if (!readString(text, i, nullptr)) return false;
      continue;
    }
    ++i;
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) return true;
  }
  return false;
}

// The start of the member `key` of the object at text[i] (the last one, as the loader
// reads a repeated key), or npos.
std::size_t member(const std::string& text, std::size_t i, const std::string& key) {
  // Broken text ends the scan but does not discard a match made before it.
  std::size_t found = std::string::npos;
  ++i;
  for (;;) {
    skipSpace(text, i);
    if (i >= text.size() || text[i] == '}') return found;
    std::string name;
    if (!readString(text, i, &name)) return found;
    skipSpace(text, i);
    if (i >= text.size() || text[i] != ':') return found;
    ++i;
    skipSpace(text, i);
    // Points at the value, not the key. A later member with the same name overwrites it.
    if (name == key) found = i;
    if (!skipValue(text, i)) return found;
    skipSpace(text, i);
    if (i < text.size() && text[i] == ',') ++i;
  }
}

// Finds the start of an array element. For index 1 in [10, 20] it skips 10 and the comma, then
// returns the offset of 20. An index past the end gives npos.
std::size_t element(const std::string& text, std::size_t i, const std::string& index) {
  if (index.empty() ||
      !std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      index.size() > 9)
    return std::string::npos;
  // At most nine digits get here, so the number fits even a 32-bit unsigned long and the
  // conversion can't throw.
  const std::size_t wanted = std::stoul(index);
  ++i;
  for (std::size_t n = 0;; ++n) {
    skipSpace(text, i);
    if (i >= text.size() || text[i] == ']') return std::string::npos;
    if (n == wanted) return i;
    if (!skipValue(text, i)) return std::string::npos;
    skipSpace(text, i);
    if (i < text.size() && text[i] == ',') ++i;
  }
}

// Undoes escapePointer(): "/a~1b/0" gives "a/b" and "0". An empty pointer gives no segments, which
// means the whole document.
std::vector<std::string> pointerSegments(const std::string& pointer) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < pointer.size() && pointer[i] == '/') {
    std::string segment;
    ++i;
    for (; i < pointer.size() && pointer[i] != '/'; ++i) {
      if (pointer[i] == '~' && i + 1 < pointer.size()) {
        segment += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        segment += pointer[i];
      }
    }
    out.push_back(std::move(segment));
  }
  return out;
}

}  // namespace

// Each character is escaped once in a single pass, so the "~" of a fresh "~1" is not escaped
// again: "a/b~" becomes "a~1b~0".
std::string escapePointer(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

namespace {

// Counts the insertions, deletions and replacements between two names, ignoring case. One row of
// the table is enough as long as the value up and to the left is saved in `diagonal` before it is
// overwritten.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Turns a readable place into a pointer: `objects[3].name` gives "/objects/3/name". In `objects[3]
// "Door"` the quoted word follows a suffix, so it is a label and is dropped. An unexpected
// character ends the parse and the pointer so far is returned.
std::string pointerOfPlace(const std::string& place) {
  std::string pointer;
  auto push = [&](const std::string& segment) { pointer += "/" + escapePointer(segment); };
  bool afterBareKey = false;  // `materials "Red"`: the quoted word is a key, not a label
  std::size_t i = 0;
  while (i < place.size()) {
    if (place[i] == ' ') {
      ++i;
      continue;
    }
    if (place[i] == '"') {
      std::string word;
      if (!readString(place, i, &word)) break;
      if (afterBareKey) push(word);
      afterBareKey = false;
      continue;
    }
    const std::size_t start = i;
    while (i < place.size() && isNameChar(place[i])) ++i;
    if (i == start) break;
    const std::string word = place.substr(start, i - start);
    // A registered type name adds no segment of its own, but the suffixes after it do.
    const bool typeName = TypeRegistry::instance().find(word) != nullptr;
    if (!typeName) push(word);
    bool suffix = false;
    while (i < place.size() && (place[i] == '.' || place[i] == '[')) {
      suffix = true;
      if (place[i] == '.') {
        const std::size_t from = ++i;
        while (i < place.size() && isNameChar(place[i])) ++i;
        push(place.substr(from, i - from));
        continue;
      }
      ++i;
      std::string key;
      if (i < place.size() && place[i] == '"') {
        // A quoted key is read as a string, so it may itself contain "]" or ".".
        if (!readString(place, i, &key)) return pointer;
      } else {
        while (i < place.size() && place[i] != ']') key += place[i++];
      }
      push(key);
      if (i < place.size() && place[i] == ']') ++i;
    }
    afterBareKey = !typeName && !suffix;
  }
  return pointer;
}

// Goes as deep as the text allows. A segment that isn't there ends the walk, so a missing member
// is reported at the object that should hold it. Only blank text gives no position.
std::optional<TextPosition> locatePointer(const std::string& text, const std::string& pointer) {
  std::size_t at = 0;
  skipSpace(text, at);
  if (at >= text.size()) return std::nullopt;
  for (const std::string& segment : pointerSegments(pointer)) {
    std::size_t next = std::string::npos;
    if (text[at] == '{')
      next = member(text, at, segment);
    else if (text[at] == '[')
      next = element(text, at, segment);
    if (next == std::string::npos || next >= text.size()) break;
    at = next;
  }
  TextPosition p{1, 1};
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n')
      ++p.line, p.column = 1;
    else
      ++p.column;
  }
  return p;
}

namespace {
// Text that is not JSON has no pointer; its place is already the line and column.
bool placeIsPosition(Diagnostic& d) {
  int line = 0, column = 0;
  // Both numbers must be read for the place to count as a position.
  if (std::sscanf(d.place.c_str(), "line %d column %d", &line, &column) != 2) return false;
  d.line = line, d.column = column;
  return true;
}
}  // namespace

void locateIn(Diagnostic& d, const std::string& text) {
  if (placeIsPosition(d)) return;
  // The pointer is filled in even when the line is already known.
  if (d.pointer.empty()) d.pointer = pointerOfPlace(d.place);
  if (d.line > 0) return;
  if (auto p = locatePointer(text, d.pointer)) d.line = p->line, d.column = p->column;
}

void locate(std::vector<Diagnostic>& diagnostics, const std::filesystem::path& base) {
  // An entry without text marks a file that could not be used, so it is not tried again for the
  // next diagnostic.
  std::map<std::string, std::optional<std::string>> texts;
  for (Diagnostic& d : diagnostics) {
    if (placeIsPosition(d)) continue;
    if (d.pointer.empty()) d.pointer = pointerOfPlace(d.place);
    if (d.file.empty() || d.line > 0) continue;
    auto [it, added] = texts.try_emplace(d.file);
    if (added) {
      const std::filesystem::path path = base / d.file;
      std::error_code ec;
      // Files over the size limit are not read; their diagnostics keep a pointer but get no line.
      if (std::filesystem::is_regular_file(path, ec) &&
          std::filesystem::file_size(path, ec) <= kMaxFileBytes && !ec) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        it->second = s.str();
      }
    }
    if (it->second) locateIn(d, *it->second);
  }
}

std::string didYouMean(const std::string& name, const std::vector<std::string>& known) {
  const std::string* best = nullptr;
  std::size_t bestDistance = 0;
  for (const std::string& k : known) {
    const std::size_t d = editDistance(name, k);
    // The strict comparison lets the earliest of equally close names win. A distance of 0, a name
    // that differs at most in case, gives no suggestion below. Six letters allow a distance of 2.
    if (!best || d < bestDistance) best = &k, bestDistance = d;
  }
  // A third of the name may be wrong: "_cout" for "_count", not "x" for "hp".
  if (!best || bestDistance == 0 || bestDistance > std::max<std::size_t>(1, name.size() / 3))
    return {};
  return "did you mean \"" + *best + "\"?";
}

}  // namespace tl::data
