// Writes the seed inputs of every fuzz target into <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Seeds.h"

// Makes one folder per target and writes each of its seeds there as a binary file named after the
// seed. Existing folders are kept and a file of the same name is overwritten. A wrong argument
// count ends with 2 before anything is created.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  int n = 0;
  for (const std::string& target : fuzz::TargetNames()) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
    std::filesystem::create_directories(dir);
    for (const fuzz::Seed& s : fuzz::SeedsFor(target)) {
      std::ofstream out(dir / s.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
      ++n;
    }
  }
  std::printf("%d seeds\n", n);
  return 0;
}
