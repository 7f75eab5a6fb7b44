// ExceptMeshing: the exception of the meshers, a GeometryException with a
// cause. Thrown by pointer (new); the catcher deletes it.
//
// Causes: 1 the surface folds (a corner whose summed normals cancel),
// 2 a cover polygon that folds over itself or does not turn once, 3 a
// front step that cannot go on (closing a point just made, no usable
// bisector, the step budget spent), 4 a closing triangle that folds the
// front. The corner index and the profile point say where, when known
// (-1 and null otherwise); the reported flag is set once a handler has
// shown the failure.
#pragma once

#include "geometry/base/GeometryException.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PrPoint;

class ExceptMeshing : public GeometryException {
  DECLARE_DYNAMIC(ExceptMeshing)
 public:
  enum ECause : int {
    eCauseFoldedSurface = 1,
    eCauseInvalidCrossLoop = 2,
    eCauseFrontStuck = 3,
    eCauseFrontFolded = 4,
  };

  explicit ExceptMeshing(ECause cause);
  ExceptMeshing(const char* message, const char* className, const char* methodName, ECause cause,
                int cornerIndex = -1);
  ~ExceptMeshing() override = default;

  ECause GetCause() const { return m_eCause; }
  int GetCornerIndex() const { return m_nCorner; }
  PrPoint* GetProfilePoint() const { return m_pProfilePoint; }
  void SetProfilePoint(PrPoint* point) { m_pProfilePoint = point; }
  int GetReported() const { return m_nReported; }
  void SetReported(int reported) { m_nReported = reported; }

 private:
  ECause m_eCause;
  int m_nCorner = -1;
  PrPoint* m_pProfilePoint = nullptr;
  int m_nReported = 0;
};

OVO_NAMESPACE_END
