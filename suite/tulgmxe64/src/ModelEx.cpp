// ModelEx: the extension slot's object, the drawings, the last command and
// the requests, the clipping by prisms; the request handler registered with
// Model when the library loads.
#include "tulgmxe64/ModelEx.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <TopLoc_Location.hxx>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tulbl64/modules.h"
#include "tulgme64/EdgeDrawing.h"
#include "tulgme64/Entity.h"
#include "tulgme64/GeomModule.h"
#include "tulgme64/Geometry.h"
#include "tulgme64/OccGuard.h"
#include "tulgmxe64/Prism.h"
#include "tulgmxe64/Section.h"

// Requests arrive through one function that a static object hands to Model at load time; it looks
// up the extension, creating it only for a line sketch, and lets it answer. Drawings are passed on
// to ModelProjector or ModelSectioner. Clipping runs in two passes, first collecting every cut
// shape in a list, then writing them back. The recorded command is what one request leaves for a
// later one, and its context pointer is reference counted by hand.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- ModelExCommand
void ModelExCommand::Set(int kind, RefObj* context, int viewType) {
  // Taken before the old reference goes, so setting the context already held cannot bring its
  // count to zero in between.
  if (context != nullptr) context->AddRef();
  RefObj* old = m_pContext;
  m_nKind = kind;
  m_pContext = context;
  m_nViewType = viewType;
  // Released last, when the members already hold the new values, so code run by a deletion here
  // finds no dangling pointer in the record.
  if (old != nullptr) old->Release();
}

RefObj* ModelExCommand::TakeContext() {
  RefObj* context = m_pContext;
  // Clearing without Release moves the reference to the caller; the destructor's Set then finds
  // null and does not release it again.
  m_pContext = nullptr;
  return context;
}

// ---------------------------------------------------------------- ModelEx
ModelEx* ModelEx::GetEx(Model* model, bool create) {
  if (model == nullptr) return nullptr;
  if (auto* ex = dynamic_cast<ModelEx*>(model->GetExtension())) return ex;
  if (!create) return nullptr;
  auto* ex = new ModelEx(model);
  model->SetExtension(std::unique_ptr<ModelExtension>(ex));
  return ex;
}

bool ModelEx::Project(const Frame& frame, int geometryType, Model2D& out, const ContextProjection& options) {
  switch (geometryType) {
    case eGeomProjection:
      return ModelProjector(frame, options).Project(*m_pModel, out);
    case eGeomIntersection:
      return ModelSectioner(frame).Section(*m_pModel, out);
    default:
      return false;
  }
}

bool ModelEx::ExecuteRequest(QC& q) {
  if (q.m_nCode != kCodeSketch) return false;
  switch (q.m_nEventParam) {
    case eSketchLine:
      // The cast from void* adjusts nothing, so the sender must have stored a RefObj*, not a
      // pointer to a derived class.
      m_lastCommand.Set(ModelExCommand::eKindSketch2D, static_cast<RefObj*>(q.m_pRequester),
                        static_cast<int>(q.m_nEventType));
      return true;
    case eSketchPrevious:
      // The kind stays eKindSketch2D after a hand-over, so it is the null context that refuses a
      // second ask.
      if (m_lastCommand.GetKind() != ModelExCommand::eKindSketch2D || m_lastCommand.GetContext() == nullptr)
        return false;
      q.m_nEventType = m_lastCommand.GetViewType();
      q.m_pRequester = m_lastCommand.TakeContext();
      return true;
    default:
      return false;
  }
}

bool ModelEx::Clip(OW& op) {
  const Prism* prism = op.Get<Prism>(OW::eTypeClipPrism);
  if (prism == nullptr) return false;
  const TopoDS_Shape tool = prism->GetShape();
  if (tool.IsNull()) return false;

  // Every cut is made first; the model changes only when all succeeded.
  struct Clipped {
    Entity* entity;
    BRepGeometry* geometry;
    TopoDS_Shape shape;
  };
  std::vector<Clipped> clipped;
  bool ok = true;
  VisitBRepEntities(*m_pModel, false, [&](Entity* e, BRepGeometry* brep, const gp_Trsf& placement) {
    // After one failure the remaining entities pass uncut, so a failed clip pushes a single error.
    if (!ok) return;
    // The prism is in model coordinates, the entity's shape in its own: for an entity moved by 100
    // along x, a prism face at x = 90 lies at -10.
    const TopoDS_Shape local = tool.Moved(TopLoc_Location(placement.Inverted()));
    TopoDS_Shape result;
    std::string reason;
    ok = RunGuarded(
        [&](std::string& why) {
          BRepAlgoAPI_Cut cut(brep->GetShape(), local);
          if (!cut.IsDone() || cut.HasErrors()) {
            why = "the cut failed";
            return false;
          }
          result = cut.Shape();
          return true;
        },
        reason);
    if (ok) {
      clipped.push_back({e, brep, result});
    } else {
      const std::string msg = "Clip failed: " + e->GetName() + ": " + reason;
      theState.PushError(msg.c_str());
    }
  });
  if (!ok) return false;
  if (clipped.empty()) return true;

  std::set<BRepGeometry*> done;
  for (const Clipped& c : clipped) {
    // The first entity of a shared geometry changes it in place, later ones get a new one. Their
    // shapes were cut from the original in the first pass, so this SetShape does not alter them.
    if (done.insert(c.geometry).second) {
      c.geometry->SetShape(c.shape);
      m_pModel->Notify(Model::kSubCodeContent, c.entity);
    } else {
      c.entity->SetGeometry(new BRepGeometry(c.shape));  // tells the model itself
    }
  }
  m_pModel->SetModifiedNow();
  return true;
}

// ---------------------------------------------------------------- the model's handler
namespace {

bool HandleModelRequest(Model& model, QC& q) {
  // Only the line sketch records something; the others need an extension.
  const bool records = q.m_nCode == ModelEx::kCodeSketch && q.m_nEventParam == ModelEx::eSketchLine;
  ModelEx* ex = ModelEx::GetEx(&model, records);
  return ex != nullptr && ex->ExecuteRequest(q);
}

struct HandlerRegistration {
  HandlerRegistration() { Model::SetExtensionHandler(&HandleModelRequest); }
  // Takes the pointer back on unload, so Model does not keep one to code that is gone.
  ~HandlerRegistration() { Model::SetExtensionHandler(nullptr); }
  HandlerRegistration(const HandlerRegistration&) = delete;
  HandlerRegistration& operator=(const HandlerRegistration&) = delete;
};
const HandlerRegistration g_registration;

}  // namespace

OVO_NAMESPACE_END
