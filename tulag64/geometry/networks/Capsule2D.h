// Shapes that carry their own coordinate frame (Object2DOriented) and the
// capsule, the stadium around a core segment laid along the frame's axis
// (Capsule2DOriented).
#pragma once

#include "geometry/base/Ovo2d.h"
#include "geometry/lines/Frame2D.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// A reference-counted shape defined in local coordinates and placed in the
// plane by its frame (identity by default).
class Object2DOriented : public RefObj {
 public:
  Object2DOriented() = default;
  Object2DOriented(const Object2DOriented& other) : RefObj(other), m_frame(other.m_frame) {}
  Object2DOriented& operator=(const Object2DOriented& other) {
    RefObj::operator=(other);
    m_frame = other.m_frame;
    return *this;
  }
  ~Object2DOriented() override = default;

  const Frame2D& GetFrame() const { return m_frame; }
  Frame2D& GetFrame() { return m_frame; }

  Frame2D m_frame;
};

// Every point within the radius of the core segment from (0, 0) to
// (length, 0) in the capsule's frame. The frame's origin is one end of the
// core; the capsule's centre lies at length / 2 along the axis.
class Capsule2DOriented : public Object2DOriented {
 public:
  // Identity frame, radius and length 0.
  Capsule2DOriented();
  // The same; byValue marks the object as held by value, so that reference
  // counting never deletes it.
  explicit Capsule2DOriented(bool byValue);
  // The reference count is not copied; frame, radius and length are.
  Capsule2DOriented(const Capsule2DOriented& other);
  Capsule2DOriented& operator=(const Capsule2DOriented& other);
  ~Capsule2DOriented() override = default;

  // Radius and length 0; the frame is kept.
  void Construct();
  // Whether p lies in the capsule (tolerance 1e-10); p is global unless
  // `local` says it is given in the capsule's frame. p is not changed.
  bool IsIn(const Ovo2d& p, bool local) const;
  // Scales about the capsule's centre: the centre stays where it is, length
  // and radius are multiplied by f. Nothing happens for f within 1e-10 of 1.
  void Scale(double f);

  double GetRadius() const { return m_radius; }
  double GetLength() const { return m_length; }
  void SetRadius(double r) { m_radius = r; }
  void SetLength(double l) { m_length = l; }

  double m_radius = 0.0;  // half the width
  double m_length = 0.0;  // length of the core segment
};

OVO_NAMESPACE_END
