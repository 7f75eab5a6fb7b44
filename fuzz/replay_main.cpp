// Runs a fuzz target's entry point, built with the normal compiler, over the
// seeds the library writes for it and over the files and folders named on
// the command line (its committed corpus and regression inputs).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  for (const fuzz::Seed& s : fuzz::SeedsFor(OVO_FUZZ_TARGET)) {
    LLVMFuzzerTestOneInput(s.bytes.data(), s.bytes.size());
    ++runs;
  }
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) runs += RunFile(entry.path());
    } else if (std::filesystem::is_regular_file(path)) {
      runs += RunFile(path);
    } else if (!std::filesystem::exists(path)) {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
  }
  std::printf("%s: %d inputs\n", OVO_FUZZ_TARGET, runs);
  return runs > 0 ? 0 : 1;
}
