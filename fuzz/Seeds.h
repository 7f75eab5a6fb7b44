// The seed inputs of each fuzz target, written by the library itself: the
// stored forms of a few objects of each kind. The replay programs run them
// as they are written now; make_seeds writes them into a corpus folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The targets, by name.
const std::vector<std::string>& TargetNames();
std::vector<Seed> SeedsFor(const std::string& target);

}  // namespace fuzz
