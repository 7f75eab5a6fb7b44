// The GDI render context of the 2D scene: a view transform (RC2dBase) that
// draws lines and texts given in geometry coordinates on a device context,
// measures texts in geometry units, keeps the current font with a font
// cache, fills the background, draws the zoom window's rubber band and the
// freehand mouse stroke, handles the view's keys and carries the display
// settings that scene items and the owning 2D view read.
#pragma once

#include "platform/afxcoll.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "scene/render/RC2dBase.h"
#include "tulbl64/fonts.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class RC2D : public RC2dBase {
 public:
  // Where a window text goes; every location places the text the same way.
  enum EWindowLocation : int {
    eWindowTopLeft = 0,
    eWindowTopRight = 1,
    eWindowBottomRight = 2,
    eWindowBottomLeft = 3,
  };

  // Pen of the zoom window's rubber band: dashed, 1 pixel, light blue.
  static constexpr COLORREF kRubberBandColor = RGB(0xA0, 0xA0, 0xFF);
  // The band appears once the drag reaches this many pixels on an axis.
  static constexpr int kRubberBandMin = 4;

  RC2D();
  // Both take what Copy takes, as RC2dBase's copies do: a copy-constructed
  // context starts with the defaults of everything else, an assigned one
  // keeps its own.
  RC2D(const RC2D& other);
  RC2D& operator=(const RC2D& other);
  ~RC2D();

  // RC2dBase::Copy, the device context and the display settings (not the
  // font state, output mode, ruler range, range state, radius-label flag or
  // background colour).
  void Copy(const RC2D& other);
  // RC2dBase::CopyNoSettings, the device context, the fit-box flag, and the
  // view range while this object's range state is above 1.
  void CopyNoSettings(const RC2D& other);

  // --- Lines and fills (geometry coordinates) ------------------------------
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void MoveTo(const Point2D* p);
  void LineTo(const Point2D* p);
  void FillBackground(const BYTE rgb[3]);
  // The rubber band of the zoom window (state 4), in pixels.
  void Draw();
  // A list of CPoint* in pixels.
  void DrawMouseStroke(const CPtrList* points);

  // --- Texts and fonts -----------------------------------------------------
  void TextOutA(double x, double y, const CString& text);
  void TextOut(double x, double y, const CString& text) { TextOutA(x, y, text); }
  // The text in the lower-right corner of the viewport, 4 pixels above its
  // bottom edge, in the font selected in the device context.
  void DrawTextTul(const CString& text, EWindowLocation where);
  // Width and height of the text in geometry units; out unchanged without a
  // device context.
  void GetTextExtent(const CString& text, double out[2], bool unused = false);
  // GetTextExtent with the height cut to 0.841 of it, truncated to whole pixels.
  void GetTextExtentEstim(const CString& text, double out[2], bool unused = false);
  // The current font (the default one when none is) realised for the device
  // context; null without one.
  CFont* CreateFontA();
  CFont* CreateFont() { return CreateFontA(); }
  void SetCurrentFont(const FontSpecs& specs);
  // Makes specs current and selects its font; specs receives the previous
  // current specs. Returns the font selected before (null when no font is
  // current or there is no device context).
  CFont* SetFont(FontSpecs& specs);
  void RestoreFont(FontSpecs& specs, CFont* old);
  void SwapFont(FontSpecs& specs, bool select);

  // --- View ----------------------------------------------------------------
  // The base fit, starting from the fit box when m_bUseFitBox is set.
  void FitIntoWindow(const float f[2], const CRect* rc);
  void ResetView();
  void Reset() { m_nRangeState = 2; }

  // --- Rulers and gaps -----------------------------------------------------
  double GetBreakGap(float f) const;
  int GetMarginLeftPx(BYTE axis) const;
  void SetMarginLeftPx(int px, BYTE axis);
  BYTE GetLineWidth() const { return GetLineWidthParam(); }

  // --- Keys (the mouse handlers are those of RC2dBase) ---------------------
  void OnChar(UINT ch, UINT repeat, UINT flags);

  // --- Fields, in declared order -------------------------------------------
  CDC* m_pDC = nullptr;
  int m_nOutputMode = 0;
  RangeR12D m_rangeRulers;
  // The owning view's pending visible range and its axis (0 x, 1 y, 2 none).
  RangeR1 m_rangeRuler;
  BYTE m_nRangeState = 2;
  bool m_bUseFitBox = false;
  bool m_bAngleLabels = true;
  bool m_bRadiusLabels = true;
  bool m_bShowRulers = true;
  bool m_bGridMode = false;
  BYTE m_rgbBackground[3] = {255, 255, 255};
  BYTE m_rgbStroke[3] = {255, 125, 0};
  FontTul* m_pFont = nullptr;
  FontSpecs m_specsCurrent;
  FontTulCache m_cacheFonts;
  FontSpecs* m_pSpecsLabel = nullptr;
  // The owning view's ruler bytes, by ERulerByte.
  enum ERulerByte : int {
    eRulerAlignType = 0,            // alignment to a template view; 255 none
    eRulerMarginsWRTGeometry = 1,   // margins measured in geometry
    eRulerSetupHorAlignment = 2,    // horizontal alignment set up
    eRulerSetupVertAlignment = 3,   // vertical alignment set up
    eRulerShowAnnotIsolated = 4,    // annotation of isolated items shown
    eRulerWidening = 5,             // a metafile layout is being retried wider
  };
  BYTE m_abRuler[6] = {255, 0, 0, 0, 1, 0};
  bool m_bSkipPrimaryAngles = false;

 private:
  // Pixel size of the text in the current font: the output handle's extent,
  // the height replaced by the cell height without internal leading.
  bool GetTextExtentPx(const CString& text, SIZE& size);
  // Pen position of the last MoveTo/LineTo in unclamped pixels: a segment
  // with an end beyond the guard range is clipped to it, direction kept.
  double m_penX = 0.0;
  double m_penY = 0.0;
};

OVO_NAMESPACE_END
