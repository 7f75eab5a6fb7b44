// The class library's drawing classes as thin wrappers over platform/gdi.h:
// CPoint, CSize, CRect, the GDI objects CPen, CBrush, CFont, CBitmap and the
// device context CDC with an output handle (m_hDC) and an attribute handle
// (m_hAttribDC). Header only; independent of the class library's core.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi.h"

// Gives the GDI's C handles and structures a C++ face. The geometry classes add arithmetic to the
// structures they derive from and so can be passed straight to the C calls. An object wrapper
// takes a handle through Attach, which also enters it in a process-wide map, and selecting an
// object into a device context looks up that map to return the wrapper of the object it replaced.
// A device context may hold two different handles; the shared helpers and setters then act on
// both, and attach, detach and destruction treat the output handle as the owned one.
class CSize : public SIZE {
 public:
  // The base is a plain structure, so without this the members would start with indeterminate
  // values.
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  // Left implicit so that methods filling a plain SIZE can return it as a CSize.
  CSize(SIZE s) : SIZE(s) {}  // NOLINT(google-explicit-constructor)
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int px, int py) : POINT{px, py} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT(google-explicit-constructor)
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
  CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
  // The distance between two points is a size, while a point minus a size stays a point: (10,7) -
  // (4,2) gives cx 6, cy 5.
  CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT(google-explicit-constructor)
  // Right and bottom are corner plus extent, so Width() and Height() return the size given: corner
  // (10,20) with size (30,40) gives 10, 20, 40, 60.
  CRect(POINT tl, SIZE s) : RECT{tl.x, tl.y, tl.x + s.cx, tl.y + s.cy} {}
  // Negative when the edges are swapped; call NormalizeRect first where a positive width is
  // needed.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division drops the half toward zero: edges 1 and 4 give 2, edges -4 and -1 give -2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // The leading :: is required here and in the methods below; the bare name would find the member
  // itself.
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  // Swaps each axis on its own: 30, 5, 10, 20 becomes 10, 5, 30, 20. Useful after a conversion
  // through a mapping that flips an axis.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  operator LPRECT() { return this; }         // NOLINT(google-explicit-constructor)
  operator LPCRECT() const { return this; }  // NOLINT(google-explicit-constructor)
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A GDI object owned by its wrapper: the destructor deletes the handle.
class CGdiObject {
 public:
  CGdiObject() = default;
  // Not copyable, since two wrappers of one handle would both delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() { DeleteObject(); }

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return this ? m_hObject : nullptr; }
  // Takes ownership of the handle. A null handle, or a wrapper that already holds one, gives FALSE
  // and changes nothing, so reuse needs DeleteObject or Detach first.
  BOOL Attach(HGDIOBJ h) {
    if (!h || m_hObject) return FALSE;
    m_hObject = h;
    // emplace keeps an existing entry, so when two wrappers attach the same handle the first one
    // stays the registered one.
    Map().emplace(h, this);
    return TRUE;
  }
  // Hands the handle, and the duty to delete it, to the caller; null when the wrapper is empty.
  HGDIOBJ Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
      auto it = Map().find(h);
      // The entry may belong to another wrapper of the same handle, and that one must stay
      // registered.
      if (it != Map().end() && it->second == this) Map().erase(it);
    }
    m_hObject = nullptr;
    return h;
  }
  BOOL DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first removes the map entry before the handle is freed; otherwise a later object
    // given the same handle value would be looked up as this wrapper.
    return ::DeleteObject(Detach());
  }
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
  int GetObject(int size, LPVOID out) const { return ::GetObjectA(m_hObject, size, out); }

  // The wrapper of a handle: the object that owns it, or a lasting temporary
  // wrapper that does not delete the handle.
  template <class T>
  static T* FromHandleAs(HGDIOBJ h) {
    if (!h) return nullptr;
    auto it = Map().find(h);
    // A registered wrapper counts only if it really is a T; otherwise the search goes on to the
    // temporaries.
    if (it != Map().end())
      if (auto* t = dynamic_cast<T*>(it->second)) return t;
    auto& temps = Temps();
    // Creates an empty slot the first time a handle is asked for.
    auto& slot = temps[h];
    // Handle values can be reused for another kind of object, so a cached wrapper of the wrong
    // type is replaced. That destroys the old wrapper, and pointers to it end there.
    if (!slot || !dynamic_cast<T*>(slot.get())) {
      auto* t = new T;
      // Set directly rather than through Attach, which would register the temporary as the
      // handle's owner.
      t->m_hObject = h;
      t->m_bTemp = true;
      slot.reset(t);
    }
    return static_cast<T*>(slot.get());
  }

 protected:
  bool m_bTemp = false;
  // The wrapper's destructor deletes whatever handle it still holds, so the field is cleared
  // before the delete and DeleteObject returns at once.
  struct TempDeleter {
    void operator()(CGdiObject* o) const {
      o->m_hObject = nullptr;  // temporaries never own their handle
      delete o;
    }
  };
  // Maps a handle to its attached wrapper without owning it. The map is allocated once and not
  // destroyed, so wrappers with static lifetime can still detach while the program exits.
  static std::unordered_map<HGDIOBJ, CGdiObject*>& Map() {
    static auto* m = new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return *m;
  }
  // Owns the temporary wrappers, one per handle value. Entries are not erased, which is why a
  // returned pointer outlasts the call that made it.
  static std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject, TempDeleter>>& Temps() {
    static auto* m = new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject, TempDeleter>>;
    return *m;
  }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor has no result to return, so a failed creation shows as a null m_hObject.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT(google-explicit-constructor)
  static CPen* FromHandle(HPEN h) { return FromHandleAs<CPen>(h); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT(google-explicit-constructor)
  static CBrush* FromHandle(HBRUSH h) { return FromHandleAs<CBrush>(h); }
};

// The font and bitmap methods take a CDC, but the class is defined later; those that look inside
// it have their bodies at the end of the header.
class CDC;

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTA* lf) { return Attach(::CreateFontIndirectA(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // A font of pointSize tenths of a point for the device (the screen without
  // one): the height is converted through the device's resolution and mapping.
  inline BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
  // Here lfHeight is read as tenths of a point, not as logical units; the caller's structure is
  // left unchanged.
  inline BOOL CreatePointFontIndirect(const LOGFONTA* lf, CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* lf) const { return GetObject(sizeof(LOGFONTA), lf); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT(google-explicit-constructor)
  static CFont* FromHandle(HFONT h) { return FromHandleAs<CFont>(h); }
};

class CBitmap : public CGdiObject {
 public:
  inline BOOL CreateCompatibleBitmap(CDC* dc, int cx, int cy);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT(google-explicit-constructor)
  static CBitmap* FromHandle(HBITMAP h) { return FromHandleAs<CBitmap>(h); }
};

// Output goes to m_hDC; state changes go to both handles; queries are
// answered by m_hAttribDC.
class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() {
    // Only the output handle is deleted. A separate attribute handle stays with whoever supplied
    // it, and a borrowed output handle must be detached or released before destruction.
    if (m_hDC) ::DeleteDC(Detach());
  }

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  HDC GetSafeHdc() const { return this ? m_hDC : nullptr; }
  operator HDC() const { return m_hDC; }  // NOLINT(google-explicit-constructor)
  // Both roles start on the same handle; SetAttribDC or SetOutputDC splits them afterwards. FALSE
  // when an output handle is already held.
  BOOL Attach(HDC h) {
    if (!h || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = h;
    return TRUE;
  }
  // Clears both handles but returns just the output one, so a caller needing a separate attribute
  // handle must keep its own copy.
  HDC Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
  }
  // This and the three methods below only exchange the stored handle; the former one is not
  // deleted.
  void SetAttribDC(HDC h) { m_hAttribDC = h; }
  void SetOutputDC(HDC h) { m_hDC = h; }
  void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  void ReleaseOutputDC() { m_hDC = nullptr; }
  BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
  BOOL DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
  }

  // Objects.
  CPen* SelectObject(CPen* p) { return CPen::FromHandle(static_cast<HPEN>(Select(p ? p->m_hObject : nullptr))); }
  CBrush* SelectObject(CBrush* b) {
    return CBrush::FromHandle(static_cast<HBRUSH>(Select(b ? b->m_hObject : nullptr)));
  }
  CFont* SelectObject(CFont* f) { return CFont::FromHandle(static_cast<HFONT>(Select(f ? f->m_hObject : nullptr))); }
  CBitmap* SelectObject(CBitmap* b) {
    // A bitmap goes to the output handle alone, bypassing Select, because GDI lets a bitmap be
    // selected into only one device context at a time.
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, b ? b->m_hObject : nullptr)));
  }
  CGdiObject* SelectStockObject(int index) {
    HGDIOBJ old = Select(::GetStockObject(index));
    // The kind of the replaced object is not known here, so it comes back as the base class; a
    // registered wrapper is still returned as itself.
    return old ? CGdiObject::FromHandleAs<CGdiObject>(old) : nullptr;
  }

  // Lines and shapes.
  CPoint MoveTo(int x, int y) {
    POINT old{};
    // Keeps the attribute handle's position in step, because GetCurrentPosition reads it there.
    // The old position returned is the output handle's.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) {
    // The attribute handle draws nothing; it is just moved to the line's end, where the output
    // handle will also stand.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
  }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
  }
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, b ? static_cast<HBRUSH>(b->m_hObject) : nullptr); }
  void FillSolidRect(LPCRECT r, COLORREF c) {
    // The brush lives for this one fill and is passed directly, so the context's selected brush
    // and background colour stay as they were.
    HBRUSH b = ::CreateSolidBrush(c);
    ::FillRect(m_hDC, r, b);
    ::DeleteObject(b);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
  }
  // Reads the output handle although it is a query, since that is where the pixels are drawn.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  // Text.
  COLORREF SetTextColor(COLORREF c) {
    // With a single handle this call is skipped: setting the colour twice would make the second
    // call return the new colour as the old one. The setters below follow the same pattern.
    if (m_hDC && m_hDC != m_hAttribDC) ::SetTextColor(m_hDC, c);
    return ::SetTextColor(m_hAttribDC, c);
  }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
  COLORREF SetBkColor(COLORREF c) {
    if (m_hDC && m_hDC != m_hAttribDC) ::SetBkColor(m_hDC, c);
    return ::SetBkColor(m_hAttribDC, c);
  }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
  int SetBkMode(int mode) {
    if (m_hDC && m_hDC != m_hAttribDC) ::SetBkMode(m_hDC, mode);
    return ::SetBkMode(m_hAttribDC, mode);
  }
  int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
  UINT SetTextAlign(UINT a) {
    if (m_hDC && m_hDC != m_hAttribDC) ::SetTextAlign(m_hDC, a);
    return ::SetTextAlign(m_hAttribDC, a);
  }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
  BOOL TextOut(int x, int y, LPCSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
  // Any string class with GetString() and GetLength() (the class library's CString).
  template <class S>
    requires requires(const S& s) {
      s.GetString();
      s.GetLength();
    }
  BOOL TextOut(int x, int y, const S& s) {
    // The length comes from the object, not from a terminator.
    return ::TextOutA(m_hDC, x, y, s.GetString(), static_cast<int>(s.GetLength()));
  }
  CSize GetTextExtent(LPCSTR s, int n) const {
    SIZE sz{};
    ::GetTextExtentPoint32A(m_hAttribDC, s, n, &sz);
    return sz;
  }
  template <class S>
    requires requires(const S& s) {
      s.GetString();
      s.GetLength();
    }
  CSize GetTextExtent(const S& s) const {
    return GetTextExtent(s.GetString(), static_cast<int>(s.GetLength()));
  }
  // Measures with the output handle's font and mapping; the result can differ from GetTextExtent
  // when the two handles differ.
  CSize GetOutputTextExtent(LPCSTR s, int n) const {
    SIZE sz{};
    ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
    return sz;
  }
  BOOL GetTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hAttribDC, tm); }
  BOOL GetOutputTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }

  // Mapping.
  int SetMapMode(int mode) {
    if (m_hDC && m_hDC != m_hAttribDC) ::SetMapMode(m_hDC, mode);
    return ::SetMapMode(m_hAttribDC, mode);
  }
  int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
  // The template argument names the structure in which the C function returns the old value.
  CSize SetWindowExt(int x, int y) { return Both2<SIZE>(&::SetWindowExtEx, x, y); }
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize SetViewportExt(int x, int y) { return Both2<SIZE>(&::SetViewportExtEx, x, y); }
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CPoint SetWindowOrg(int x, int y) { return Both2<POINT>(&::SetWindowOrgEx, x, y); }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint SetViewportOrg(int x, int y) { return Both2<POINT>(&::SetViewportOrgEx, x, y); }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CSize GetWindowExt() const {
    SIZE s{};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return s;
  }
  CSize GetViewportExt() const {
    SIZE s{};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return s;
  }
  CPoint GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
  }
  CPoint GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
  }
  void LPtoDP(LPPOINT pts, int count = 1) const { ::LPtoDP(m_hAttribDC, pts, count); }
  // A RECT is four consecutive LONGs, so it converts as two points: left/top and right/bottom. A
  // flipped axis can leave the edges swapped.
  void LPtoDP(LPRECT r) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(r), 2); }
  // Sizes convert by the extents' magnitudes.
  void LPtoDP(LPSIZE s) const {
    // A size has no position, so the origins must not enter, and a negative extent must not change
    // its sign. With window extent 100 and viewport extent -200, a cx of 30 becomes 60.
    const CSize we = GetWindowExt(), ve = GetViewportExt();
    s->cx = MulDivAbs(s->cx, ve.cx, we.cx);
    s->cy = MulDivAbs(s->cy, ve.cy, we.cy);
  }
  void DPtoLP(LPPOINT pts, int count = 1) const { ::DPtoLP(m_hAttribDC, pts, count); }
  void DPtoLP(LPRECT r) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(r), 2); }
  void DPtoLP(LPSIZE s) const {
    // The inverse ratio: with the same extents, 60 becomes 30 again.
    const CSize we = GetWindowExt(), ve = GetViewportExt();
    s->cx = MulDivAbs(s->cx, we.cx, ve.cx);
    s->cy = MulDivAbs(s->cy, we.cy, ve.cy);
  }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

  // State.
  int SaveDC() {
    int r = 0;
    if (m_hAttribDC) r = ::SaveDC(m_hAttribDC);
    // Runs last, so with two handles the output handle's number is returned; 0 means there was no
    // handle or the save failed.
    if (m_hDC && m_hDC != m_hAttribDC) r = ::SaveDC(m_hDC);
    return r;
  }
  BOOL RestoreDC(int saved) {
    BOOL ok = TRUE;
    // The same number is applied to both handles, so their saves must be kept at equal depth by
    // pairing SaveDC and RestoreDC on this object.
    if (m_hDC && m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, saved);
    // The call stands before ok so that && cannot skip it when the output handle failed to
    // restore.
    if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, saved) && ok;
    return ok;
  }

  // Printing.
  int StartDoc(const DOCINFOA* di) { return ::StartDocA(m_hDC, di); }
  int StartDoc(LPCSTR name) {
    // Only the size and the document name are filled in; no output file or data type is named.
    DOCINFOA di{sizeof(DOCINFOA), name, nullptr, nullptr, 0};
    return ::StartDocA(m_hDC, &di);
  }
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }

 private:
  // Selects into both handles, or once when they are the same. The attribute handle's previous
  // object is returned when there is one, otherwise the output handle's.
  HGDIOBJ Select(HGDIOBJ h) {
    HGDIOBJ old = nullptr;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, h);
    if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, h);
    return old;
  }
  template <class T, class F>
  T Both2(F f, int x, int y) {
    T old{};
    // The output handle's old value is not asked for; the result comes from the attribute handle.
    if (m_hDC && m_hDC != m_hAttribDC) f(m_hDC, x, y, nullptr);
    f(m_hAttribDC, x, y, &old);
    return old;
  }
  // Scales v by |num| / |den| and keeps the sign of v; a zero extent gives 0 instead of a division
  // by zero.
  static LONG MulDivAbs(LONG v, LONG num, LONG den) {
    if (den == 0) return 0;
    const long long n = static_cast<long long>(v) * std::llabs(num), d = std::llabs(den);
    // Adding half the divisor in the direction of the sign rounds halves away from zero: 5 * 1 / 2
    // gives 3 and -5 * 1 / 2 gives -3. The 64-bit product avoids overflow before the division.
    const long long q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
    return static_cast<LONG>(q);
  }
};

inline BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lf, CDC* dc) {
  if (!lf) return FALSE;
  HDC h = dc ? dc->m_hAttribDC : nullptr;
  HDC screen = nullptr;
  // Without a device a temporary context supplies the resolution; screen stays null otherwise, so
  // the caller's context is not deleted below.
  if (!h) h = screen = ::OvoCreateRecordingDC(nullptr);
  // An inch has 720 tenths of a point, and adding 360 rounds to nearest: 100 (10 points) at 96 dpi
  // gives (9600 + 360) / 720 = 13 pixels.
  LOGFONTA l = *lf;
  // Tenths of a point to device pixels, then back to logical units.
  POINT pts[2] = {{0, 0}, {0, static_cast<LONG>((static_cast<long long>(l.lfHeight) * ::GetDeviceCaps(h, LOGPIXELSY) + 360) / 720)}};
  ::DPtoLP(h, pts, 2);
  // Subtracting the converted zero point cancels the mapping's origin, and abs removes the
  // direction of the y axis. The minus sign asks GDI for character height rather than cell height.
  l.lfHeight = -std::abs(pts[1].y - pts[0].y);
  if (screen) ::DeleteDC(screen);
  return CreateFontIndirect(&l);
}

inline BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  // Zeroing the structure also supplies the name's terminator: strncpy writes at most LF_FACESIZE
  // - 1 characters, so the last byte stays 0.
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // Carries tenths of a point until CreatePointFontIndirect replaces it with logical units.
  lf.lfHeight = pointSize;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

inline BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int cx, int cy) {
  // Compatibility is taken from the output handle, the one drawn on. The result is FALSE if
  // creation fails or the wrapper already holds a bitmap.
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, cx, cy));
}
