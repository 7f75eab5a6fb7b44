// ObjectContext: the record a context query fills. The query's kind is its
// parameter; the asker sets the two flags, the answering objects add to
// the count, set the integer result or the number, append records of
// floats to the output list, and mark the query answered.
//
// Flags, by parameter: for the element count (0) the first flag asks the
// answering object to count at all; for sample points (40) the first flag
// says the mesh has already answered. The second flag tells the objects
// asked after the one that set it to stop.
#pragma once

#include <list>
#include <vector>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class ObjectContext {
 public:
  enum EParam : int {
    eParamElementCount = 0,   // the count gains the number of triangles
    eParamAnyMesh = 10,       // the result becomes 1 when a mesh has elements
    eParamSampler = 17,       // the number is a sampling estimate
    eParamSamplePoints = 40,  // records of position and normal (six floats)
  };

  explicit ObjectContext(int param = eParamElementCount, bool firstFlag = false)
      : m_nParam(param), m_bFirst(firstFlag) {}

  int m_nParam;
  bool m_bFirst;
  bool m_bSecond = false;
  bool m_bFound = false;  // some object answered
  int m_nCount = 0;
  int m_nResult = 0;
  double m_dNumber = 0;
  // Output records; nodes stay where they are while others are appended.
  std::list<std::vector<float>> m_output;
};

OVO_NAMESPACE_END
