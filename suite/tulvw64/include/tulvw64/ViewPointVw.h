// ViewPointVw: a view point of a gateway: the eye frame and view volume
// stored from it (Store) and written back (Restore). The gateway is not
// owned and must outlive the view point.
//
// Counting (RefObj): a new view point has the count 0; IID_NativeObject
// gives it without a reference; other interfaces 0x80004002.
#pragma once

#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgd64/GraphicsGateway.h"
#include "tulmt64/Frustum.h"

OVO_NAMESPACE_BEGIN

class ViewPointVw : public RefObj {
  DECLARE_DYNAMIC(ViewPointVw)

 public:
  explicit ViewPointVw(GraphicsGateway* gateway) : m_pGateway(gateway) {}
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // Takes the gateway's current view; false without a gateway.
  bool Store();
  // Gives the stored view back to the gateway; false without a gateway or
  // before a Store.
  bool Restore();
  bool IsStored() const { return m_bStored; }
  const Frustum& GetStoredView() const { return m_view; }

 private:
  GraphicsGateway* m_pGateway;
  Frustum m_view;
  bool m_bStored = false;
};

OVO_NAMESPACE_END
