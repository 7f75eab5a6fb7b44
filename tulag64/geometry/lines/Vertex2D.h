// A sample of a curve: its position and the curve's right-hand unit normal
// there, four 64-bit words in all, zero at construction.
#pragma once

#include "platform/afxwin.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Vertex2D : public CObject {
 public:
  Vertex2D() = default;
  Vertex2D(const Vertex2D&) = default;
  Vertex2D& operator=(const Vertex2D&) = default;
  ~Vertex2D() override = default;

  double m_pos[2] = {0.0, 0.0};
  double m_normal[2] = {0.0, 0.0};
};

OVO_NAMESPACE_END
