// Normal: a 3D vector used as a surface normal (an SMat with the
// operations the meshers use).
#pragma once

#include "tulbl64/ovons.h"
#include "tulmt64/SMat.h"

OVO_NAMESPACE_BEGIN

class Normal : public SMat {
 public:
  constexpr Normal() = default;
  constexpr Normal(double px, double py, double pz) : SMat(px, py, pz) {}
  explicit Normal(const SMat& v) : SMat(v) {}

  void Set(double px, double py, double pz) { x = px, y = py, z = pz; }
  void Set(const SMat& v) { static_cast<SMat&>(*this) = v; }
  void Copy(const Normal& other) { *this = other; }
  // Reverses the normal.
  void Swap() { x = -x, y = -y, z = -z; }
  Normal& operator+=(const SMat& v) {
    SMat::operator+=(v);
    return *this;
  }
  // Scales to unit length; false (unchanged) for a zero vector or one whose
  // length is not finite.
  bool Normalize() { return SMat::Normalize(0.0); }
};

OVO_NAMESPACE_END
