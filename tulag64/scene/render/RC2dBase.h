// The view transform of the 2D view: geometry coordinates (y up) to pixel
// coordinates of a device (y down) and back, over a geometry window (the
// view range) shown in a viewport rectangle. It also holds the interaction
// state of the 2D view (zoom drag, pan drag, zoom window, measuring) and the
// drawing colour and line width that scene items draw with.
//
// A plain value class: no base, no virtual operations, all members public.
//
// Copies carry the view, never an interaction in progress. The copy
// constructor and assignment both take exactly what Copy takes (settings,
// viewport, the three boxes, colours, line width, measuring sub-state and the
// scene): a copy-constructed object starts idle with the default pan and
// zoom flags and points, an assigned object keeps its own. So a print copy,
// a template copy or a pushed attribute set never resumes a drag it did not
// start, and copy construction and assignment give the same view.
#pragma once

#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2D;
class Model2D;

class RC2dBase {
 public:
  // How SetGeomLengthPerPixel changes the axis range.
  enum EScaleType : int {
    eScaleKeepCenter = 0,  // the centre stays
    eScaleKeepStart = 1,   // the minimum stays
  };

  // Interaction states (m_nState).
  enum EState : int {
    eStatePan = 0,
    eStateZoomDrag = 1,
    eStateIdle = 2,
    eStateZoomWindow = 4,
    eStateMeasure = 5,
    eStateStroke = 6,  // set by the owner while it records a freehand stroke
  };
  // Measuring sub-states (m_nSubState).
  enum ESubState : int {
    eSubStatePoint = 1,
    eSubStatePlain = 2,
    eSubStateEdit = 3,
  };

  // Mouse message flags, as the window system passes them.
  static constexpr UINT kFlagLButton = 0x0001;
  static constexpr UINT kFlagRButton = 0x0002;
  static constexpr UINT kFlagShift = 0x0004;

  // Pixel coordinates are clamped into [-kPixelGuard, kPixelGuard] before
  // they become int: far geometry (or 1e307, "not set") lands far outside
  // any device instead of overflowing, and sums of a few such values still
  // fit an int.
  static constexpr double kPixelGuard = 268435456.0;  // 2^28

  // Margin ratio used for negative ratios and by ResetView.
  static float m_fDefaultMarginRatio;

  RC2dBase();
  // Defaults, then Copy.
  RC2dBase(const RC2dBase& other);
  // Copy: the interaction state, pan and zoom flags and points stay.
  RC2dBase& operator=(const RC2dBase& other);
  ~RC2dBase() = default;

  // The defaults of every field.
  void Construct();
  // Settings and boxes; not the interaction state, pan/zoom flags or points.
  void Copy(const RC2dBase& other);
  // Isotropy flag, viewport, scene and fit boxes (not the view range).
  void CopyNoSettings(const RC2dBase& other);

  // --- Transform -----------------------------------------------------------
  // Pixel of a geometry coordinate on an axis (0 x, 1 y); 0 when the viewport
  // has no positive extent there.
  int VDtoGDI(double v, BYTE axis) const;
  // Both axes; an axis without positive extent gives 0.
  void VDtoGDI(double x, double y, int out[2]) const;
  void VDtoGDI(const double xy[2], int out[2]) const { VDtoGDI(xy[0], xy[1], out); }
  // Nothing for a null point.
  void VDtoGDI(const Point2D* p, int out[2]) const;
  // The same conversion without rounding or clamping, in double pixels.
  double VDtoGDIExact(double v, BYTE axis) const;
  // Pixel length of a geometry length, with the y scale.
  int VDtoGDIVect(double d) const;
  void VDtoGDIVect(double dx, double dy, int out[2]) const;
  double GDItoVD(int px, BYTE axis) const;
  void GDItoVD(const CPoint& pt, double& x, double& y) const;
  // Geometry length of px pixels; 1e307 when the viewport has no positive extent.
  double GDItoVDVect(int px, BYTE axis, bool unused = false) const;
  // 1e307 when the viewport extent is below 1.
  double GetGeomLengthPerPixel(BYTE axis) const;
  double GetResolution() const { return GDItoVDVect(m_nResolutionPx, 0); }
  double GetDistOther(double d, BYTE axis) const;
  void LandscapeSwap(double& a, double& b) const;

  // --- Sizes ---------------------------------------------------------------
  int GetViewPortMinDim() const;
  int GetViewPortMaxDim() const;
  double GetViewPortRatio() const;
  static int GetRectSize(const CRect& rc);
  double GetWindowSizeGeom(BYTE axis) const;
  double GetClipBoxMinDim() const { return m_rangeView.GetMinDim(); }
  bool IsIsotropic(double tol) const;
  double GetMargin(double ratio) const;

  // --- View changes --------------------------------------------------------
  void SetClipRect(const CRect* rc);
  void MakeIsotropic(bool keep);
  void MakeIsotropic2(BYTE axis);
  void FitIntoWindow(const float f[2], const CRect* rc);
  void ResetView();
  void AddMargin(double ratio);
  void Center();
  void IncludeSceneBounds();
  void SetGeomLengthPerPixel(BYTE axis, double len, EScaleType type);
  void Zoom(CPoint from, CPoint to);
  void Pan(CPoint from, CPoint to);

  // --- Parameters ----------------------------------------------------------
  void SetColor(const BYTE rgb[3]);
  void SwapColor(BYTE rgb[3]);
  void SetLineWidthParam(BYTE n) { m_nLineWidth = n; }
  BYTE GetLineWidthParam() const { return m_nLineWidth; }

  // --- Mouse and keys ------------------------------------------------------
  void OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonUp(UINT flags, CPoint pt);
  void OnRButtonDown(UINT flags, CPoint pt);
  void OnRButtonUp(UINT flags, CPoint pt);
  // 0: nothing to redraw; 1: zoomed (or a zoom window being drawn); -1: panned.
  ETri OnMouseMove(UINT flags, CPoint pt);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void ResetState();

  // Guarded conversion of a double pixel coordinate to int: truncated toward
  // zero and clamped into the guard range; NaN gives `nan`.
  static int GuardPixel(double p, int nan = 0);

  // --- Fields, in declared order -------------------------------------------
  int m_nState;
  CRect m_rcClip;
  RangeR12D m_rangeView;
  RangeR12D m_rangeScene;
  RangeR12D m_rangeFit;
  bool m_bIsotropic;
  int m_nSubState;
  bool m_bLandscape;
  BYTE m_rgbLabel[3];
  BYTE m_rgbCurrent[3];
  bool m_bPanX;
  bool m_bPanY;
  bool m_bZoom;
  CPoint m_ptPress;
  CPoint m_ptLast;
  CPoint m_ptRightPress;
  int m_nResolutionPx;
  Model2D* m_pModel;
  BYTE m_nLineWidth;

 private:
  void ApplyZoomWindow();
};

OVO_NAMESPACE_END
