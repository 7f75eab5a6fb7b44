// Model2dBuilder: the cursor into the model's list, reuse and creation of
// line items, and the strip builder that feeds their strips.
#include "scene/items/Model2dBuilder.h"

#include <cstring>

#include "geometry/strips/MLinePair.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DLine.h"

// Lays strokes over the line items a model already has and adds items only when those run out.
// Init sets the cursor, and each BeginStrip moves it forward and aims the one strip builder at the
// strip found, so a pointer kept from an earlier call then feeds the new strip. SetVisibleCurItem
// acts on the item of the latest BeginStrip.
OVO_NAMESPACE_BEGIN

Model2dBuilder::Model2dBuilder(Model2D* model) : m_pModel(model) { Init(); }

Model2dBuilder::Model2dBuilder(Model2D* model, BYTE r, BYTE g, BYTE b) : m_pModel(model) {
  SetDefaultLineColor(r, g, b);
  Init();
}

Model2dBuilder::Model2dBuilder(Model2D* model, const unsigned char rgb[3]) : m_pModel(model) {
  if (rgb != nullptr) SetDefaultLineColor(rgb[0], rgb[1], rgb[2]);
  Init();
}

// The field initialisers run first, so m_pStripBuilder is null here and the assignment leaves it
// null.
Model2dBuilder::Model2dBuilder(const Model2dBuilder& other) { *this = other; }

Model2dBuilder& Model2dBuilder::operator=(const Model2dBuilder& other) {
  if (this == &other) return *this;
  // m_pStripBuilder is left out because each destructor deletes its own; a shared one would be
  // deleted twice.
  m_posNext = other.m_posNext;
  m_pModel = other.m_pModel;
  std::memcpy(m_rgbLine, other.m_rgbLine, sizeof m_rgbLine);
  std::memcpy(m_rgbLineSelected, other.m_rgbLineSelected, sizeof m_rgbLineSelected);
  m_pCurItem = other.m_pCurItem;
  return *this;
}

Model2dBuilder::~Model2dBuilder() { delete m_pStripBuilder; }

void Model2dBuilder::Init() {
  m_posNext = m_pModel != nullptr && !m_pModel->CPtrList::IsEmpty() ? m_pModel->GetHeadPosition() : nullptr;
}

void Model2dBuilder::SetDefaultLineColor(BYTE r, BYTE g, BYTE b) {
  m_rgbLine[0] = r;
  m_rgbLine[1] = g;
  m_rgbLine[2] = b;
}

MLineStripBuilder* Model2dBuilder::BeginStrip(double x, double y) {
  if (m_pModel == nullptr) return nullptr;
  SceneItem2DLine* item = nullptr;
  // Only a line item with a strip can take the stroke.
  while (item == nullptr && m_posNext != nullptr) {
    // GetNext also moves the cursor on, so a passed-over item is not met again before the next
    // Init. With a list of line, text, line, the first call takes item 0, the second item 2, and
    // the third appends.
    auto* next = static_cast<SceneItem2D*>(m_pModel->GetNext(m_posNext));
    if (next == nullptr || next->m_eType != SceneItem2D::eTypeLine || !next->IsKindOf(RUNTIME_CLASS(SceneItem2DLine)))
      continue;
    auto* line = static_cast<SceneItem2DLine*>(next);
    if (line->GetStrip() != nullptr) item = line;
  }
  if (item != nullptr) {
    item->SetVisible(true);
  } else {
    item = m_pModel->AddNewLine(nullptr);
    // Only a new item gets the builder's colours; a reused one keeps its own.
    item->SetColor(m_rgbLine);
    item->SetColorSelected(m_rgbLineSelected[0], m_rgbLineSelected[1], m_rgbLineSelected[2]);
  }
  MLineStrip* strip = item->GetStrip();
  if (m_pStripBuilder == nullptr)
    m_pStripBuilder = new MLineStripBuilder(strip);
  else
    m_pStripBuilder->Init(strip);
  m_pStripBuilder->Point(x, y, MLine::eTypeLine);
  m_pCurItem = item;
  m_pStripBuilder->SetOwnerItem(item);
  return m_pStripBuilder;
}

void Model2dBuilder::SetVisibleCurItem(bool visible) {
  if (m_pCurItem != nullptr) m_pCurItem->SetVisible(visible);
}

OVO_NAMESPACE_END
