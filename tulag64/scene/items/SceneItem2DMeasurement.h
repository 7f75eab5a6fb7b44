// The measurement item of the 2D scene: in distance mode (2) the distance
// between p0 and p1, drawn as a dimension line parallel to them at the
// offset, two extension lines and the value in a framed text box; in point
// mode (1) the coordinates of p0, drawn as a leader of the offset's length
// to a framed text box. Any other mode draws like point mode and formats
// like distance mode.
//
// Numbers: m_dir is the unit direction from the measured points toward the
// dimension line (along the leader in point mode); m_fOffset the distance to
// the dimension line (the leader's length); m_dTextRatio the text's place
// along the dimension line, 0 at p0's side, 1 at p1's. m_pts[2] is the text
// location that SetTextLocation derives offset, direction and ratio from.
// The text box is kept in geometry (m_rectText) and in pixels (m_rcText,
// right and bottom edges outside, for hit tests).
//
// At the first draw (InitMeasurement) the points snap to the nodes and lines
// of the render context's model (within theStateAnGeo's point and line snap
// distances in pixels) and the text is formatted from theStateAnGeo's
// decimals and units text. Every change of a measured point, of the point
// count or of the mode through the setters below (and the IMeasurement_Tul
// part) marks the text for formatting again, so the label never shows an
// old value; code writing m_pts or m_nMode directly calls Reformat.
//
// The box is measured in the item's own font, the one its text is drawn
// with, so box and text agree whatever font the render context holds.
#pragma once

#include "geometry/base/Point2D.h"
#include "geometry/grids/Rectangle.h"
#include "platform/afxgdi.h"
#include "scene/items/SceneItem2DText.h"
#include "talvane.h"

OVO_NAMESPACE_BEGIN

class RC2D;

class SceneItem2DMeasurement : public SceneItem2DText {
  DECLARE_DYNAMIC(SceneItem2DMeasurement)
 public:
  enum EMode : int {
    eModePoint = 1,
    eModeDistance = 2,
  };

  // Kind 4 and the defaults of the fields.
  SceneItem2DMeasurement();
  ~SceneItem2DMeasurement() override = default;

  // Null out 0x8002000F; IMeasurement_Tul: the IMeasurement_Tul part with a
  // reference; otherwise SceneItem2D::QueryInterface.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // SceneItem2DLoc's, then from a measurement the offset, extension, setting
  // and text ratio; points, mode, direction, text and font stay.
  void Copy(SceneItem2D* src) override;
  // A new measurement (one reference, the caller's) with Copy(this).
  SceneItem2D* Replicate() override;
  // Dimension or leader lines and the text box; nothing for an invisible
  // item or a null render context.
  void Draw(RC2D* rc) override;

  // Once until the next Reformat: snaps the points to the networks of the
  // render context's model (Model2D::Snap; none without a model or rc) and
  // formats the text.
  void InitMeasurement(RC2D* rc);
  // p2 = p, three points, then UpdateDist(keepRatio).
  void SetTextLocation(const Point2D& p, bool keepRatio, RC2D* rc);
  // Offset, direction and (unless keepRatio) ratio from p2; in distance
  // mode only with three points. rc is not read.
  void UpdateDist(bool keepRatio, RC2D* rc);
  // m_rcText from m_rectText; nothing for a null rc.
  void UpdateGDIRectangle(RC2D* rc);
  // The pixel lies in m_rcText (left and top edges in, right and bottom out).
  bool IsInBox(const CPoint& pt) const;
  // The text in its box centred at centre, and the line from line[0] to
  // line[1] cut by the box.
  void DrawTextBox(RC2D* rc, const Point2D& centre, const Point2D line[2]);

  // ---- changes that make the text be formatted again
  // Point i (0 to 2); nothing for another index.
  void SetPoint(int i, const Point2D& p);
  void SetPointCount(int n);
  void SetMode(int mode);
  // The next draw snaps the points and formats the text again.
  void Reformat() { m_bInitialised = false; }

  // m_dir = (vx, vy) normalised; the next draw makes it perpendicular to
  // p1 - p0 on the same side.
  void SetDirection(double vx, double vy);
  // The single-precision value, stored as a double.
  void SetTextPosition(double ratio) { m_dTextRatio = static_cast<double>(static_cast<float>(ratio)); }

  // The IMeasurement_Tul part: QueryInterface answers IMeasurement_Tul and
  // hands other ids to the item; the count is the item's. Indices outside
  // the point count answer 0x8002000B, a point count other than 1 or 2
  // 0x8002000F; null out pointers are skipped.
  class XMeasurement_Tul : public IMeasurement_Tul {
   public:
    explicit XMeasurement_Tul(SceneItem2DMeasurement* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetPointCount(int* count) override;
    HRESULT STDMETHODCALLTYPE SetPointCount(int count) override;
    HRESULT STDMETHODCALLTYPE GetPoint(int index, double* x, double* y, double* z) override;
    HRESULT STDMETHODCALLTYPE SetPoint(int index, double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE GetText(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE SetText(char* text) override;
    HRESULT STDMETHODCALLTYPE GetDirection(double* vx, double* vy, double* vz) override;
    HRESULT STDMETHODCALLTYPE SetDirection(double vx, double vy, double vz) override;
    HRESULT STDMETHODCALLTYPE GetTextLocation(double* offset) override;
    HRESULT STDMETHODCALLTYPE SetTextLocation(double offset) override;
    HRESULT STDMETHODCALLTYPE GetTextPosition(double* ratio) override;
    HRESULT STDMETHODCALLTYPE SetTextPosition(double ratio) override;

   private:
    SceneItem2DMeasurement* m_pOwner;
  };

  // ---- fields, in declared order
  Point2D m_pts[3];
  int m_nPoints = 0;
  float m_fOffset = 1.0f;
  double m_dTextRatio = 0.5;
  float m_fExtension = 0.1f;
  int m_nSetting = 120;
  Rectangle m_rectText;
  CRect m_rcText;
  Point2D m_dir;
  bool m_bDirDirty = false;
  int m_nMode = eModeDistance;
  bool m_bInitialised = false;

  XMeasurement_Tul m_xMeasurement{this};
};

OVO_NAMESPACE_END
