// ModelEx: the geometry extension of one model. It draws the model into a
// 2D scene (projection or section), clips it by extrusions, answers the
// model's DMID_GEOMEX requests and keeps the last command they recorded.
//
// Lifetime: GetEx attaches the extension to its model (Model's extension
// slot); the model owns it and destroys it first when the model goes. The
// extension's model pointer does not count.
//
// Requests (Model::ExecuteRequest with a QC aimed at DMID_GEOMEX; the
// handler is registered when this library loads), code kCodeSketch (15),
// told apart by the word after the event-type word (m_nEventParam):
// - eSketchLine (0), the 2D line sketch: the requesting-object word
//   (m_pRequester) holds the previous 2D view context as a RefObj* (or
//   null), the event-type word the view type. The last command becomes a
//   record of kind eKindSketch2D holding that context with a reference of
//   its own (the sender keeps and releases its own) and that type; true.
//   The extension is created by this request when the model has none.
// - eSketchPrevious (2), the previous 2D view: when the last command is of
//   kind eKindSketch2D and holds a context, the requesting-object word
//   receives it with the record's reference (the caller releases it), the
//   event-type word its view type, and the record keeps no context; true.
//   Otherwise (no extension, no such record) false with nothing changed.
// Any other code or word answers false.
//
// Clip (OW& op) with kind OW::eTypeClipPrism (11), a Prism: every B-Rep
// entity of the model keeps only what lies outside the prism, placed by
// the frames of the entity and its ancestors; each changed entity's
// clients hear a content change and the model takes a new stamp. Entities
// sharing one geometry get a geometry each. False for another kind, a
// prism without a solid, or a cut that fails on any entity (an entry on
// theState's error stack, "Clip failed: <entity name>: <reason>"); the
// model is then unchanged.
#pragma once

#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulbl64/typedwrapper.h"
#include "tulgme64/Model.h"
#include "tulgme64/Projection.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class QC;

// The record of the last command; one reference on the context it holds.
class ModelExCommand {
 public:
  enum EKind : int { eKindNone = 0, eKindSketch2D = 17 };

  ModelExCommand() = default;
  ModelExCommand(const ModelExCommand&) = delete;
  ModelExCommand& operator=(const ModelExCommand&) = delete;
  ~ModelExCommand() { Set(eKindNone, nullptr, 0); }

  int GetKind() const { return m_nKind; }
  // The 2D view context to restore, without a reference; null when none.
  RefObj* GetContext() const { return m_pContext; }
  int GetViewType() const { return m_nViewType; }

  // Replaces the record: a reference is taken on the new context (null
  // allowed), then the old one is released.
  void Set(int kind, RefObj* context, int viewType);
  // Hands the context over with the record's reference (null when none);
  // kind and view type stay.
  RefObj* TakeContext();

 private:
  int m_nKind = eKindNone;
  RefObj* m_pContext = nullptr;
  int m_nViewType = 0;
};

class ModelEx : public ModelExtension {
 public:
  enum EGeometryType : int { eGeomProjection = 0, eGeomIntersection = 1 };
  static constexpr LONG kCodeSketch = 15;
  enum ESketchWord : LONG { eSketchLine = 0, eSketchPrevious = 2 };

  // The model's extension; null for a null model, and without create when
  // the model has none.
  static ModelEx* GetEx(Model* model, bool create);
  ModelEx(const ModelEx&) = delete;
  ModelEx& operator=(const ModelEx&) = delete;
  ~ModelEx() override = default;

  Model* GetModel() const { return m_pModel; }

  // The model drawn into out in the frame's coordinates: eGeomProjection
  // the hidden-line projection (ModelProjector), eGeomIntersection the
  // section by the frame's plane (ModelSectioner). The drawing's answer;
  // false for another type (out unchanged).
  bool Project(const Frame& frame, int geometryType, Model2D& out, const ContextProjection& options);

  const ModelExCommand& GetLastCommand() const { return m_lastCommand; }
  ModelExCommand& GetLastCommand() { return m_lastCommand; }

  // The requests above; the answer.
  bool ExecuteRequest(QC& q);

  // Clipping operations, as above.
  bool Clip(OW& op);

 private:
  explicit ModelEx(Model* model) : m_pModel(model) {}

  Model* m_pModel;
  ModelExCommand m_lastCommand;
};

OVO_NAMESPACE_END
