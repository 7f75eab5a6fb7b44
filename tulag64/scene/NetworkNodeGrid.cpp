// The line network's node grid, where networks and grids meet: filling and
// refilling it, taking a node out, emptying it, and the network's
// destructor, which frees it.
#include "geometry/grids/GridElem.h"
#include "geometry/networks/NetworkMLine.h"

OVO_NAMESPACE_BEGIN

NetworkMLine::~NetworkMLine() {
  ClearAllEx();
  delete m_pGrid;
}

// The grid is filled once; RebuildGrid clears the ready flag so that the
// next fill starts again from the nodes as they are.
void NetworkMLine::UpdateGrid(unsigned char /*unused*/) {
  if (m_pGrid != nullptr && m_bGridReady) return;
  if (m_pGrid != nullptr)
    m_pGrid->Reset();
  else
    m_pGrid = new GridElem;
  m_bGridReady = true;
  if (m_lstNodes.IsEmpty()) return;
  RangeR12D box;
  GetBounds(box);
  if (box.IsEmpty()) return;
  box.MakeValid(1.0);
  box.Expand(0.001);
  m_pGrid->m_box = box;
  m_pGrid->CalcuateDimensions(m_lstNodes.GetCount());
  m_pGrid->Init();
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) m_pGrid->Add(0, m_lstNodes.GetNext(pos));
}

void NetworkMLine::RebuildGrid() {
  m_bGridReady = false;
  UpdateGrid();
}

void NetworkMLine::RemoveFromGrid(const Point2D* p) {
  if (m_pGrid != nullptr) m_pGrid->Remove(0, p);
}

void NetworkMLine::EmptyGrid() {
  if (m_pGrid != nullptr) m_pGrid->Reset();
  m_bGridReady = false;
}

OVO_NAMESPACE_END
