// The cleaner's merge pass, where networks and grids meet: near nodes are
// found in each node's cell of the network's node grid and in the cells
// around it, as far as the tolerance reaches.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "geometry/grids/GridElem.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/NetworkMLineCleaner.h"
#include "geometry/networks/Point2DEx.h"

OVO_NAMESPACE_BEGIN

bool NetworkMLineCleaner::MergePass(double tol, bool placesOnly) {
  NetworkMLine& net = *m_pNetwork;
  // The nodes in list order; a node's rank is its place in it.
  std::vector<Point2D*> order;
  std::unordered_map<const Point2D*, std::size_t> rank;
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) {
    Point2D* node = net.GetNodes().GetNext(pos);
    rank.emplace(node, order.size());
    order.push_back(node);
  }
  if (order.size() < 2) return false;
  std::vector<char> alive(order.size(), 1);

  net.RebuildGrid();
  const GridElem* grid = net.GetGrid();
  const bool useGrid = grid != nullptr && grid->HasCells();
  // How many cells tol reaches on each axis beyond a node's own cell.
  int reach[2] = {0, 0};
  if (useGrid) {
    for (int axis = 0; axis < 2; ++axis) {
      const int n = grid->GetDim(axis);
      const double size = grid->GetBoxSize(axis);
      const double cells = size > 0.0 ? std::ceil(tol / size) : static_cast<double>(n);
      reach[axis] = static_cast<int>(std::min(cells, static_cast<double>(n)));
    }
  }

  auto eligible = [placesOnly](Point2D* p) {
    const Point2DEx* ex = Point2DEx::GetEx(p);
    if (ex == nullptr) return false;
    return placesOnly ? ex->GetPlace() != nullptr : ex->GetPosition() != nullptr;
  };
  // The ranks of the live nodes after node k and near it that may merge,
  // ascending.
  std::vector<std::size_t> near;
  auto laterNear = [&](std::size_t k) {
    near.clear();
    const Point2D* p = order[k];
    auto consider = [&](Point2D* q) {
      const auto it = rank.find(q);
      if (it == rank.end()) return;
      const std::size_t r = it->second;
      if (r <= k || alive[r] == 0 || p->Dist(q) > tol || !eligible(q)) return;
      near.push_back(r);
    };
    if (useGrid) {
      const int ci = grid->GetIndexSafe(0, p->m_x);
      const int cj = grid->GetIndexSafe(1, p->m_y);
      const int i1 = std::min(grid->GetRows() - 1, ci + reach[0]);
      const int j1 = std::min(grid->GetCols() - 1, cj + reach[1]);
      for (int i = std::max(0, ci - reach[0]); i <= i1; ++i) {
        for (int j = std::max(0, cj - reach[1]); j <= j1; ++j) {
          const GridRectElem* cell = grid->Get(i, j);
          for (POSITION pos = cell->GetHeadPosition(0); pos != nullptr;) consider(cell->GetNext(0, pos));
        }
      }
    } else {
      for (std::size_t r = k + 1; r < order.size(); ++r) consider(order[r]);
    }
    std::sort(near.begin(), near.end());
  };

  bool merged = false;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (alive[k] == 0 || !eligible(order[k])) continue;
    laterNear(k);
    if (near.empty()) continue;
    if (placesOnly) {
      // The earlier node absorbs the later ones.
      for (const std::size_t r : near) {
        if (net.MergeNodes(order[k], order[r])) merged = true;
        alive[r] = 0;
      }
    } else {
      // The earlier node goes into the first later one.
      if (net.MergeNodes(order[near.front()], order[k])) merged = true;
      alive[k] = 0;
    }
  }
  return merged;
}

OVO_NAMESPACE_END
