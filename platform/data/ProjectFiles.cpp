/*
 * Turns paths written in project files into checked JSON documents. resolve() makes a written path
 * relative to the root and confirms that it stays inside, and read() takes such a path, repeats
 * the check, limits the file size and passes the text to parseJson(). The parser feeds
 * LimitedReader, which builds the document while counting depth and level objects. Failures come
 * back as an empty optional with one Diagnostic appended to the caller's list, so callers need
 * only test the result.
 */
#include "platform/data/internal/ProjectFiles.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/data/internal/ObjectKeys.h"

namespace tl::data {

namespace fs = std::filesystem;

namespace {

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." ->
// "syntax error ...": the position is reported separately.
std::string parseMessage(const std::string& what) {
  std::string m = what;
  // Each prefix is cut only if its end marker is also present, so an unfamiliar message passes
  // through unchanged.
  if (m.rfind("[json.exception.", 0) == 0 && m.find("] ") != std::string::npos)
    m = m.substr(m.find("] ") + 2);
  if (m.rfind("parse error", 0) == 0 && m.find(": ") != std::string::npos)
    m = m.substr(m.find(": ") + 2);
  return m;
}

std::string lineAndColumn(const std::string& text, std::size_t byte) {
  // nlohmann counts the offending byte itself; the position points at it.
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(column);
}

// Builds the document as the plain parser does, in one pass, and stops reading as soon as
// the nesting passes kMaxJsonDepth or the file has written more level objects (elements of
// "objects" and "children" lists) than `maxObjects`: nothing later recurses without end,
// and a huge list is refused before it has all been held in memory.
class LimitedReader {
 public:
  enum class Refusal { None, TooDeep, TooManyObjects };
  using json = nlohmann::json;

  LimitedReader(json& result, std::size_t maxObjects) : dom_(result), maxObjects_(maxObjects) {}
  Refusal refusal() const { return refusal_; }

  // The comma runs value() before the value is stored, which ends the reach of a preceding
  // "objects" or "children" key.
  bool null() { return value(), dom_.null(); }
  bool boolean(bool v) { return value(), dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return value(), dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value(), dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return value(), dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return value(), dom_.string(v); }
  bool binary(json::binary_t& v) { return value(), dom_.binary(v); }
  bool start_object(std::size_t n) {
    if (!enter()) return false;
    // enter() has just pushed this object, so its container is one below the top. In {"objects":
    // [{}]} the marks are kObjectBeforeList, kLevelList, kObject here, and the count becomes 1.
    if (open_.size() >= 2 && open_[open_.size() - 2] == kLevelList && ++objects_ > maxObjects_)
      return refuse(Refusal::TooManyObjects);
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
    open_.back() =
        k == "objects" || k == objectKeyName(ObjectKey::Children) ? kObjectBeforeList : kObject;
    return dom_.key(k);
  }
  // The pop comes first, so value() acts on the enclosing object whose key this container was the
  // value of.
  bool end_object() { return open_.pop_back(), value(), dom_.end_object(); }
  bool start_array(std::size_t n) {
    // Read before enter() pushes a new mark, which would hide the key's mark from back().
    const bool listOfObjects = !open_.empty() && open_.back() == kObjectBeforeList;
    if (!enter()) return false;
    open_.back() = listOfObjects ? kLevelList : kArray;
    return dom_.start_array(n);
  }
  bool end_array() { return open_.pop_back(), value(), dom_.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    return dom_.parse_error(position, token, e);  // throws
  }

 private:
  // What each open container is; an object's mark tells whether its value being read
  // belongs to an "objects" or "children" key.
  enum Mark : char { kObject, kObjectBeforeList, kArray, kLevelList };

  bool enter() {
    // Exactly kMaxJsonDepth open containers are allowed; the next one is refused.
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return refuse(Refusal::TooDeep);
    open_.push_back(kObject);
    return true;
  }
  // A value read inside an object ends its key's reach.
  void value() {
    if (!open_.empty() && open_.back() == kObjectBeforeList) open_.back() = kObject;
  }
  // Returning false from a callback makes sax_parse stop and return false; refusal_ keeps the
  // reason for parseJson().
  bool refuse(Refusal r) {
    refusal_ = r;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::size_t maxObjects_;
  std::size_t objects_ = 0;
  std::vector<Mark> open_;
  Refusal refusal_ = Refusal::None;
};

// Both paths must already be canonical, because lexically_relative compares them as written. With
// root /a/demo, the path /a/demo2/x gives ../demo2/x and is rejected, although it begins with the
// same characters.
bool insideRoot(const fs::path& path, const fs::path& root) {
  const fs::path rel = path.lexically_relative(root);
  if (rel.empty()) return false;
  const auto first = rel.begin();
  return first == rel.end() || *first != "..";
}

}  // namespace

std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file,
                                        std::vector<Diagnostic>& errors, std::size_t maxObjects) {
  nlohmann::json result;
  LimitedReader reader(result, maxObjects);
  try {
    // Syntax errors arrive as exceptions, while a limit makes sax_parse return false and leaves
    // the reason in the reader.
    if (nlohmann::json::sax_parse(text, &reader)) return result;
  } catch (const nlohmann::json::parse_error& e) {
    errors.push_back(
        {file, lineAndColumn(text, e.byte), "malformed JSON: " + parseMessage(e.what())});
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double: the parser does not say where.
    std::string what = parseMessage(e.what());
    // The message can quote the number as written, which may be very long.
    if (what.size() > 120) what = what.substr(0, 120) + "...";
    errors.push_back({file, "", "malformed JSON: " + what});
    return std::nullopt;
  }
  switch (reader.refusal()) {
    case LimitedReader::Refusal::TooDeep:
      errors.push_back(
          {file, "",
           "malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
      break;
    case LimitedReader::Refusal::TooManyObjects:
      errors.push_back({file, "",
                        "more than " + std::to_string(maxObjects) +
                            " objects written in one file; reading stopped there"});
      break;
    case LimitedReader::Refusal::None:
      errors.push_back({file, "", "malformed JSON"});
      break;
  }
  return std::nullopt;
}

ProjectFiles::ProjectFiles(const fs::path& root) {
  std::error_code ec;
  // insideRoot() compares against canonical paths, so links in the root are resolved here too.
  root_ = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) root_ = fs::absolute(root, ec).lexically_normal();
}

std::optional<std::string> ProjectFiles::resolve(const std::string& written,
                                                 const std::string& namingFile,
                                                 const std::string& place,
                                                 std::vector<Diagnostic>& errors) const {
  auto fail = [&](std::string message) {
    errors.push_back({namingFile, place, std::move(message)});
    return std::nullopt;
  };
  if (written.empty()) return fail("empty path");
  // As unsigned char, the bytes of non-ASCII names stay above 0x20, where a signed char would be
  // negative.
  for (unsigned char c : written)
    if (c < 0x20) return fail("path \"" + written + "\" contains a control character");
  const fs::path p(written);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return fail("path \"" + written + "\" is absolute; paths are relative to the file naming them");
  // In "scenes/a.json", the path "../b.json" gives "b.json", while "../../b.json" gives
  // "../b.json" and is refused below.
  const fs::path joined = (fs::path(namingFile).parent_path() / p).lexically_normal();
  if (joined.empty() || *joined.begin() == ".." || joined == ".")
    return fail("path \"" + written + "\" leads outside the project folder");

  std::error_code ec;
  // The check above works on the text alone; this one follows symbolic links, which may lead
  // elsewhere.
  const fs::path real = fs::weakly_canonical(root_ / joined, ec);
  if (ec || !insideRoot(real, root_))
    return fail("path \"" + written + "\" leads outside the project folder");
  const fs::file_status st = fs::status(real, ec);
  if (ec || !fs::exists(st)) return fail("file \"" + written + "\" not found");
  if (!fs::is_regular_file(st)) return fail("\"" + written + "\" is not a file");
  // Returned relative to the root with forward slashes, so the same name serves read() and the
  // diagnostics.
  return joined.generic_string();
}

std::optional<nlohmann::json> ProjectFiles::read(const std::string& relative,
                                                 std::vector<Diagnostic>& errors,
                                                 std::size_t maxObjects) const {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(root_ / relative, ec);
  // resolve() checked this already; checking again costs nothing and keeps read() safe
  // for any caller.
  if (ec || !insideRoot(real, root_)) {
    errors.push_back({relative, "", "leads outside the project folder"});
    return std::nullopt;
  }
  const fs::file_status st = fs::status(real, ec);
  if (ec || !fs::exists(st)) {
    errors.push_back({relative, "", "file not found"});
    return std::nullopt;
  }
  if (!fs::is_regular_file(st)) {
    errors.push_back({relative, "", "not a file"});
    return std::nullopt;
  }
  const auto size = fs::file_size(real, ec);
  // The size is taken before reading, so an oversized file is not loaded into memory.
  if (ec || size > kMaxFileBytes) {
    errors.push_back({relative, "", "file too large (over 16 MiB)"});
    return std::nullopt;
  }
  // Binary mode keeps byte positions as they are in the file.
  std::ifstream in(real, std::ios::binary);
  if (!in) {
    errors.push_back({relative, "", "cannot be read"});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseJson(text.str(), relative, errors, maxObjects);
}

}  // namespace tl::data
