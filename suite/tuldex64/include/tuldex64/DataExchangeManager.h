// Model files: the data-exchange context with the options of writing, and
// the manager that loads and saves a model in the formats of ECADFormat.
//
// Formats the manager handles itself:
// - eCADFormatMVX, the own format ("mvx"): the header "OVO-MVX\n" (8
//   bytes), the header version (u32, 1) and the length of the rest (u64),
//   little-endian, then the model in its stored form (Model::Persist,
//   version 14). Loading checks the header and that the length is exactly
//   what follows.
// - eCADFormatSTL: saving meshes every visible B-Rep entity (Open CASCADE
//   BRepMesh at the context's deflection) and writes those triangles and
//   the visible mesh entities' triangles, in model coordinates, as one
//   binary (or, by the context, ASCII) STL file (RWStl); loading reads the
//   file (RWStl) into one mesh entity named after the file.
// - eCADFormatVRML: saving writes the visible entities (B-Rep shapes, and
//   meshes as faces carrying only their triangulation), placed in model
//   coordinates, as VRML 2.0 (VrmlAPI_Writer). There is no VRML reader:
//   loading answers false.
// - eCADFormatSTEP, eCADFormatIGES, eCADFormatBREP: handed to the modeller
//   module (DMID_MODELLER) as a QC of code kCodeSerialize whose object is
//   the PC of the call; false when no modeller is started.
// - Every other format (QMF, DXF, DWG, SAT, CSFDB, CSV, XYZ, PLY, Dat,
//   OBJ, unknown) answers false: no library for them here.
//
// Failures: SerializeModel answers false, leaves one entry naming the file
// on the geometry library's error stack (PushFileError), lets no exception
// through, and leaves the model as it was: loading reads into a fresh model
// and takes it over only when complete. A failed save may leave a partly
// written file.
#pragma once

#include <string>

#include "platform/wintypes.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/pc.h"
#include "tulgme64/Model.h"

OVO_NAMESPACE_BEGIN

// Options of model-file writing. Defaults: binary STL, meshing deflection
// 0.001 of the model box's diagonal, angular deflection 0.5 radians.
class DataExchangeContext {
 public:
  bool m_bStlAscii = false;
  double m_dRelativeDeflection = 1e-3;
  double m_dAngularDeflection = 0.5;
};

class DataExchangeManager {
 public:
  // Command code of the QC that asks the modeller to load or save a model
  // in one of its formats; the QC's object is the PC.
  static constexpr LONG kCodeSerialize = 40;
  // Write flag: 1 replaces an existing file, 0 refuses to write over one.
  static constexpr int kWriteReplace = 1;

  // Over the context of the caller (may be null; not owned). autoDetect:
  // SerializeModel finds the format from the file (DetectFormat) when the
  // context names none; without it a context without a format, or no
  // context, means detection too.
  DataExchangeManager(PC* context, bool autoDetect);

  void SetDataContext(DataExchangeContext* context) { m_pDataContext = context; }
  DataExchangeContext* GetDataContext() const { return m_pDataContext; }
  // The view adaptor of the model's view (not owned; the formats here do
  // not use it).
  void Attach3DView(void* adaptor) { m_pView = adaptor; }
  void* GetAttached3DView() const { return m_pView; }
  void SetWriteFlag(int flag) { m_nWriteFlag = flag; }
  int GetWriteFlag() const { return m_nWriteFlag; }
  // The format the last SerializeModel handled the file as
  // (eCADFormatUnknown after a failure).
  unsigned char GetResult() const { return m_nResult; }
  // The message of the last failure, empty after a success.
  const std::string& GetText() const { return m_strText; }

  // Paths are in drive form or native (platform/fileapi.h).
  // Loads the file into the model or saves the model to it (above). With
  // replace false a load appends the file's entities instead of replacing
  // the model's content.
  bool SerializeModel(const std::string& path, Model* model, bool store, bool replace = true);

  // 0 QMF, 1 VRML, 2 STL (the formats of the model object's memory
  // methods); eCADFormatUnknown for others.
  static ECADFormat IntToCADFormat(int format);
  // The format's usual extension, lower case ("stl", or ".stl" with the
  // dot); empty for eCADFormatUnknown.
  static std::string GetDefaultExtension(ECADFormat format, bool withDot);
  // The format of a file: by its extension, compared without case; for a
  // path without a known extension by its first bytes ("ISO-10303-21", the
  // BREP text header, "solid " or the size of a binary STL, the mvx
  // header). eCADFormatUnknown when neither tells.
  static ECADFormat DetectFormat(const std::string& path);

 private:
  bool Fail(const std::string& path, bool store, const std::string& reason);

  PC* m_pContext;
  bool m_bAutoDetect;
  DataExchangeContext* m_pDataContext = nullptr;
  void* m_pView = nullptr;
  int m_nWriteFlag = kWriteReplace;
  unsigned char m_nResult = eCADFormatUnknown;
  std::string m_strText;
};

OVO_NAMESPACE_END
