// A private machine for one test: a fresh folder holding the C drive
// (OVO_DRIVE_C), the registry store (OVO_REGISTRY_ROOT) and the lock files
// of named mutexes (OVO_LOCK_DIR). The variables are restored and the
// folder removed when the sandbox goes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ovotest {

class Sandbox {
 public:
  Sandbox() {
    std::string templ = (std::filesystem::temp_directory_path() / "ovo-sandbox-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
    std::filesystem::create_directories(root_ + "/c");
    Set("OVO_DRIVE_C", root_ + "/c");
    Set("OVO_REGISTRY_ROOT", root_ + "/registry");
    Set("OVO_LOCK_DIR", root_ + "/locks");
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second.first)
        ::setenv(it->first.c_str(), it->second.second.c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The sandbox folder and its C drive (native paths).
  const std::string& Root() const { return root_; }
  std::string DriveC() const { return root_ + "/c"; }

  // Sets an environment variable for the sandbox's lifetime.
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, std::make_pair(old != nullptr, old != nullptr ? std::string(old) : std::string()));
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  static std::string ReadAll(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteAll(const std::string& nativePath, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(nativePath).parent_path());
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

 private:
  std::string root_;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

}  // namespace ovotest
