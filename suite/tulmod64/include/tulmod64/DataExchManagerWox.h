// The modeller's side of model files: which formats it reads and writes
// itself (STEP, IGES, BREP) and the detection of a file's format.
#pragma once

#include <string>

#include "talvane.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class DataExchManagerWox {
 public:
  // The format of a file: by its extension, compared without case, else by
  // its first bytes ("ISO-10303-21", the BREP text header, "solid " or the
  // size of a binary STL, the mvx header); eCADFormatUnknown (16) when
  // neither tells. One detection with the data-exchange library's.
  static ECADFormat DetectType(const std::string& path);
  // True for the formats the modeller handles itself: STEP, IGES, BREP.
  static bool IsOCC_CADFormat(ECADFormat format);
};

OVO_NAMESPACE_END
