// Builds line items into a 2D model stroke by stroke: each BeginStrip takes
// the next line item of the model's list (from where Init left the cursor)
// or, once they are used up, appends a new one in the builder's colours, and
// hands out a strip builder aimed at its strip. The caller feeds the
// stroke's further points through that strip builder; points of a reused
// strip that the stroke does not reach keep their coordinates.
//
// Ownership: the model is not owned; the strip builder is (made at the first
// BeginStrip, deleted with the builder). Copy construction and assignment
// take the cursor, the model, the colours and the current item; each builder
// keeps its own strip builder. The cursor is valid only while no one else
// changes the model's list.
#pragma once

#include "platform/afxcoll.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStripBuilder;
class Model2D;
class SceneItem2DLine;

class Model2dBuilder {
 public:
  Model2dBuilder() = default;
  // The model, then Init.
  explicit Model2dBuilder(Model2D* model);
  // The model, the line colour, then Init.
  Model2dBuilder(Model2D* model, BYTE r, BYTE g, BYTE b);
  Model2dBuilder(Model2D* model, const unsigned char rgb[3]);
  Model2dBuilder(const Model2dBuilder& other);
  Model2dBuilder& operator=(const Model2dBuilder& other);
  // Deletes the strip builder.
  ~Model2dBuilder();

  // The cursor at the head of the model's list; null for an empty list or
  // without a model.
  void Init();
  void SetDefaultLineColor(BYTE r, BYTE g, BYTE b);
  // The stroke's first point (x, y) on the next line item of the list (made
  // visible) or on a new one; items of other kinds, and line items without
  // a strip, are passed over and keep their state. The strip builder, which
  // records the item as its owner; null without a model.
  MLineStripBuilder* BeginStrip(double x, double y);
  // Visibility of the current item, when there is one.
  void SetVisibleCurItem(bool visible);

  SceneItem2DLine* GetCurItem() const { return m_pCurItem; }

  // ---- fields, in declared order
  POSITION m_posNext = nullptr;
  Model2D* m_pModel = nullptr;
  MLineStripBuilder* m_pStripBuilder = nullptr;
  BYTE m_rgbLine[3] = {0, 0, 0};
  // Green, as the model's selectable line items are.
  BYTE m_rgbLineSelected[3] = {0, 255, 0};
  SceneItem2DLine* m_pCurItem = nullptr;
};

OVO_NAMESPACE_END
