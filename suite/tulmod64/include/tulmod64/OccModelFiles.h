// Model files in the formats of Open CASCADE Technology: STEP
// (STEPControl_Reader/Writer), IGES (IGESControl_Reader/Writer) and BREP
// (BRepTools).
//
// Loading reads every transferable root and makes one entity per root
// shape, named after the file (with " 1", " 2" ... when there are
// several), with the global frame; the shapes keep the placement the file
// gives them. A STEP file must end with its closing "END-ISO-10303-21;"
// (a truncated file is refused even when its first entities could be
// read), and must give at least one shape.
//
// Saving writes the B-Rep shapes of the visible entities, each placed in
// model coordinates by its entity's and its parents' frames: to STEP as
// they are, to IGES as B-Rep solids (MSBO), to BREP as one shape (a
// compound when there are several). A model without B-Rep shapes is not
// written.
//
// Failures answer false, leave one entry naming the file on the geometry
// library's error stack, keep Open CASCADE's exceptions and mapped signals
// inside (RunGuarded), and leave the model as it was (loading fills a
// fresh model and hands it over when complete).
#pragma once

#include <string>

#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/pc.h"
#include "tulgme64/Model.h"

OVO_NAMESPACE_BEGIN

class OccModelFiles {
 public:
  // Paths are in drive form or native (platform/fileapi.h).
  // format: eCADFormatSTEP, eCADFormatIGES or eCADFormatBREP; another
  // format answers false.
  static bool Load(const std::string& path, ECADFormat format, Model& model);
  static bool Save(const std::string& path, ECADFormat format, const Model& model);
  // The load or save a persistence context asks for (its store flag, path,
  // format and model; a format of eCADFormatUnknown is detected from the
  // path). False without a model.
  static bool Persist(PC& pc);
};

OVO_NAMESPACE_END
