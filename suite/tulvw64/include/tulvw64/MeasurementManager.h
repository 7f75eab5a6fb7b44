// MeasurementManager: what the view keeps for its measuring modes, made on
// demand by the view (View::GetMeasurementManager) and owned by it. Its data
// record holds the measuring settings that the control's parameters read and
// write; the manager owns the record, which lives as long as the manager.
#pragma once

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The measuring settings; both flags false until set.
struct MeasurementData {
  // A measured point's coordinates also go to the clipboard.
  bool m_bCopyToClipboard = false;
  // Intermediate results are shown while a measurement is under way.
  bool m_bShowIntermediate = false;
};

class MeasurementManager {
 public:
  MeasurementManager() = default;
  MeasurementManager(const MeasurementManager&) = delete;
  MeasurementManager& operator=(const MeasurementManager&) = delete;

  // Never null: the manager's own record.
  MeasurementData* GetData() { return &m_data; }
  const MeasurementData* GetData() const { return &m_data; }

 private:
  MeasurementData m_data;
};

OVO_NAMESPACE_END
