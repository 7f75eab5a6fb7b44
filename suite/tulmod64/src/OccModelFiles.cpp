// OccModelFiles: STEP, IGES and BREP files read into entities and written
// from them.
#include "tulmod64/OccModelFiles.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/fileapi.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/OccGuard.h"
#include "tulmod64/DataExchManagerWox.h"

// Moves models between memory and STEP, IGES or BREP files. Persist settles the format and chooses
// Load or Save. Load reads the shapes into a local model and hands its content over after
// everything has succeeded; Save gathers the shapes of the visible entities in model coordinates
// and then writes them. Both do their Open CASCADE work inside RunGuarded, and the reason for a
// failure ends in an error entry for the file.
OVO_NAMESPACE_BEGIN

namespace {
// The shapes of the visible B-Rep entities, placed in model coordinates.
void CollectShapes(const Entity& e, const gp_Trsf& parent, std::vector<TopoDS_Shape>& out) {
  // Returning here also leaves out the children of a hidden entity.
  if (!e.IsVisible()) return;
  // Frames multiply down the tree: a child at z 10 under a parent at z 500 is written at z 510.
  const gp_Trsf place = parent * e.GetFrame().GetTrsf();
  if (const auto* b = dynamic_cast<const BRepGeometry*>(e.GetGeometry()))
    if (!b->IsEmpty()) out.push_back(b->GetShape().Moved(TopLoc_Location(place)));
  for (int i = 0; i < e.GetChildCount(); ++i) CollectShapes(*e.GetChild(i), place, out);
}

// A STEP file closes with "END-ISO-10303-21;" (blanks may follow).
bool HasStepEnd(const std::string& path) {
  // Opened at its end, so that tellg gives the size; a failed open gives -1 and is refused below.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (!in || size <= 0) return false;
  // The last 256 bytes are enough to find the closing line; a shorter file is read whole.
  const std::streamoff tail = std::min<std::streamoff>(size, 256);
  in.seekg(size - tail);
  std::string end(static_cast<std::size_t>(tail), '\0');
  in.read(end.data(), tail);
  const std::size_t at = end.rfind("END-ISO-10303-21");
  if (at == std::string::npos) return false;
  // The marker has 16 characters, so the scan starts right behind it. "END-ISO-10303-21;" with a
  // line break passes, while further text after the semicolon fails.
  for (std::size_t i = at + 16; i < end.size(); ++i)
    if (end[i] != ';' && !std::isspace(static_cast<unsigned char>(end[i]))) return false;
  return true;
}

// One template serves the STEP and the IGES reader, which offer the same calls. On failure it sets
// the reason for the caller's error entry.
template <class Reader>
bool TransferRoots(Reader& reader, const std::string& path, std::vector<TopoDS_Shape>& shapes, std::string& reason) {
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
    reason = "the file cannot be read in its format";
    return false;
  }
  // Kept for the message below: it tells a file with nothing to transfer from one whose roots gave
  // no shape.
  const int roots = reader.NbRootsForTransfer();
  if (roots > 0) reader.TransferRoots();
  // Shapes are counted from 1. Null ones are passed over, so a partly translated file still loads
  // with what it gave.
  for (int i = 1; i <= reader.NbShapes(); ++i)
    if (!reader.Shape(i).IsNull()) shapes.push_back(reader.Shape(i));
  if (shapes.empty()) {
    reason = roots == 0 ? "the file has no transferable root" : "no root of the file gives a shape";
    return false;
  }
  return true;
}

bool ReadShapes(const std::string& path, ECADFormat format, std::vector<TopoDS_Shape>& shapes, std::string& reason) {
  switch (format) {
    case eCADFormatSTEP: {
      // Checked before the reader is involved, so a file cut off in the middle is refused even if
      // its first part could be read.
      if (!HasStepEnd(path)) {
        reason = "the STEP file is truncated or not a STEP file";
        return false;
      }
      STEPControl_Reader reader;
      return TransferRoots(reader, path, shapes, reason);
    }
    case eCADFormatIGES: {
      // Registers the IGES translator, which the reader and writer need; repeating the call does
      // no harm.
      IGESControl_Controller::Init();
      IGESControl_Reader reader;
      return TransferRoots(reader, path, shapes, reason);
    }
    case eCADFormatBREP: {
      TopoDS_Shape s;
      BRep_Builder builder;
      if (!BRepTools::Read(s, path.c_str(), builder) || s.IsNull()) {
        reason = "the file is not a BREP shape";
        return false;
      }
      shapes.push_back(s);
      return true;
    }
    default:
      reason = "the format is not one of the modeller's";
      return false;
  }
}

bool WriteShapes(const std::string& path, ECADFormat format, const std::vector<TopoDS_Shape>& shapes, std::string& reason) {
  switch (format) {
    case eCADFormatSTEP: {
      STEPControl_Writer writer;
      // AsIs lets the writer choose the STEP representation by the type of shape. One failed shape
      // ends the save before anything is written.
      for (const TopoDS_Shape& s : shapes)
        if (writer.Transfer(s, STEPControl_AsIs) != IFSelect_RetDone) {
          reason = "a shape cannot be translated to STEP";
          return false;
        }
      if (writer.Write(path.c_str()) != IFSelect_RetDone) {
        reason = "the file cannot be written";
        return false;
      }
      return true;
    }
    case eCADFormatIGES: {
      IGESControl_Controller::Init();
      // Lengths are written in millimetres, and mode 1 asks for B-Rep entities instead of separate
      // trimmed faces.
      IGESControl_Writer writer("MM", 1);
      for (const TopoDS_Shape& s : shapes)
        if (!writer.AddShape(s)) {
          reason = "a shape cannot be translated to IGES";
          return false;
        }
      // Completes the IGES model once the last shape is in.
      writer.ComputeModel();
      if (!writer.Write(path.c_str())) {
        reason = "the file cannot be written";
        return false;
      }
      return true;
    }
    case eCADFormatBREP: {
      // Needs at least one shape, which Save ensures. A BREP file holds a single shape, so several
      // are wrapped in a compound, while one alone is written unwrapped and reads back as it was.
      TopoDS_Shape all = shapes.front();
      if (shapes.size() > 1) {
        TopoDS_Compound c;
        BRep_Builder b;
        b.MakeCompound(c);
        for (const TopoDS_Shape& s : shapes) b.Add(c, s);
        all = c;
      }
      if (!BRepTools::Write(all, path.c_str())) {
        reason = "the file cannot be written";
        return false;
      }
      return true;
    }
    default:
      reason = "the format is not one of the modeller's";
      return false;
  }
}
}  // namespace

bool OccModelFiles::Load(const std::string& file, ECADFormat format, Model& model) {
  const std::string path = OvoNativePath(file);
  std::string reason;
  std::error_code ec;
  // The error_code forms report trouble without throwing, as these checks run outside RunGuarded.
  if (!std::filesystem::is_regular_file(path, ec)) {
    reason = "the file does not exist";
  } else if (std::filesystem::file_size(path, ec) == 0) {
    reason = "the file is empty";
  } else {
    // Filled in place of the caller's model, so a failure halfway leaves that model untouched.
    Model loaded;
    const bool ok = RunGuarded(
        [&](std::string& why) {
          std::vector<TopoDS_Shape> shapes;
          if (!ReadShapes(path, format, shapes, why)) return false;
          const std::string stem = std::filesystem::path(path).stem().string();
          for (std::size_t i = 0; i < shapes.size(); ++i) {
            // A single shape from "solid.step" is named "solid"; two shapes become "solid 1" and
            // "solid 2".
            const std::string name = shapes.size() == 1 ? stem : stem + " " + std::to_string(i + 1);
            loaded.AddEntity(new Entity(name, new BRepGeometry(shapes[i])));
          }
          return true;
        },
        reason);
    if (ok) {
      model.TakeOver(loaded);
      return true;
    }
  }
  // The entry names the path as the caller gave it, not its native form.
  PushFileError(file, false, reason);
  return false;
}

bool OccModelFiles::Save(const std::string& file, ECADFormat format, const Model& model) {
  const std::string path = OvoNativePath(file);
  std::string reason;
  const bool ok = RunGuarded(
      [&](std::string& why) {
        std::vector<TopoDS_Shape> shapes;
        // Top-level entities start from the identity placement.
        for (int i = 0; i < model.GetEntityCount(); ++i) CollectShapes(*model.GetEntity(i), gp_Trsf(), shapes);
        if (shapes.empty()) {
          why = "the model has no B-Rep shape to write";
          return false;
        }
        return WriteShapes(path, format, shapes, why);
      },
      reason);
  if (!ok) PushFileError(file, true, reason);
  return ok;
}

// The format is not checked for being the modeller's own here; another one reaches the default
// case of ReadShapes or WriteShapes and fails with an error entry, unless an earlier check fails
// first.
bool OccModelFiles::Persist(PC& pc) {
  if (!pc.m_pModel) {
    PushFileError(pc.m_strPath, pc.m_bStore, "there is no model");
    return false;
  }
  const ECADFormat format =
      pc.m_eFormat == eCADFormatUnknown ? DataExchManagerWox::DetectType(pc.m_strPath) : pc.m_eFormat;
  return pc.m_bStore ? Save(pc.m_strPath, format, *pc.m_pModel) : Load(pc.m_strPath, format, *pc.m_pModel);
}

OVO_NAMESPACE_END
