// What the end-to-end tests share: running the troopline command in a scratch folder and
// reading back what it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out, err;
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `text` to `relative` under `dir`, making the folders it needs; returns the path.
inline fs::path writeFile(const fs::path& dir, const std::string& relative,
                          const std::string& text) {
  const fs::path file = dir / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// `s` as one single-quoted shell word.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs troopline with `args` (already shell-quoted where needed), standard input empty and
// standard output and error caught in files in `scratchDir`.
inline Result runTroopline(const std::string& args, const fs::path& scratchDir) {
  const fs::path out = scratchDir / "stdout.txt", err = scratchDir / "stderr.txt";
  const std::string command =
      quoted(TROOPLINE_EXE) + " " + args + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
  const int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

// The source tree, as the test runner passes it in TROOPLINE_SOURCE_DIR; empty when unset, so
// paths under it fall back to the working directory.
inline fs::path sourceDir() {
  const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
  return source ? fs::path(source) : fs::path();
}

// One of the checked-in projects in tests/e2e/projects.
inline fs::path testProject(const std::string& name) {
  return sourceDir() / "tests" / "e2e" / "projects" / name;
}

// Every line of a trace file, parsed; a line that is not JSON throws.
inline std::vector<nlohmann::json> traceLines(const fs::path& path) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A fresh, empty folder in the system's temp folder, named "troopline-<name>-<pid>" so that
// test processes running side by side keep apart; removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("troopline-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

}  // namespace e2e
