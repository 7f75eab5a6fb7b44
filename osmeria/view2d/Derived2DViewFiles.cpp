// Derived2DViewCtxt: the view written as an enhanced metafile (EMF) or a
// Windows metafile (WMF), straight or fitted to a physical size.
#include <algorithm>
#include <string>
#include <vector>

#include "Derived2DViewCtxt.h"
#include "common/VynPath.h"

namespace Ovo {

namespace {
// The metafile description: application, NUL, picture, NUL, NUL.
std::string Description() {
  // The NULs are pushed one at a time because appending a C string stops at its terminator. The
  // result must live in a named string while data() is in use, as both callers arrange.
  std::string d = Derived2DViewCtxt::kMetafileApp;
  d.push_back('\0');
  d += Derived2DViewCtxt::kMetafilePicture;
  d.push_back('\0');
  d.push_back('\0');
  return d;
}

// The enhanced metafile converted to a Windows metafile written to path.
bool WriteWmf(HENHMETAFILE emf, CDC* ref, const char* path) {
  HDC refDC = ref != nullptr ? ref->GetSafeHdc() : nullptr;
  // The first call has no buffer and only asks for the size; the second must fill exactly that
  // many bytes or the conversion counts as failed.
  const UINT n = ::GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, refDC);
  if (n == 0) return false;
  std::vector<BYTE> bits(n);
  if (::GetWinMetaFileBits(emf, n, bits.data(), MM_ANISOTROPIC, refDC) != n) return false;
  HMETAFILE wmf = ::SetMetaFileBitsEx(n, bits.data());
  if (wmf == nullptr) return false;
  // CopyMetaFile writes the file and returns a handle to it; deleting that handle leaves the file
  // on disk.
  HMETAFILE written = ::CopyMetaFile(wmf, path);
  ::DeleteMetaFile(wmf);
  if (written == nullptr) return false;
  ::DeleteMetaFile(written);
  return true;
}
}  // namespace

// Records the view by pointing m_rc at the metafile DC for one Paint. A layout that is already
// prepared is reused, so the window rectangle and ranges stay the screen's.
bool Derived2DViewCtxt::RenderToMetafile(CDC* ref, const char* path) {
  const std::string description = Description();
  HDC meta = ::CreateEnhMetaFile(ref != nullptr ? ref->GetSafeHdc() : nullptr, path, nullptr, description.data());
  if (meta == nullptr) return false;
  CDC dc;
  dc.Attach(meta);
  const int oldMode = m_rc.m_nOutputMode;
  CDC* oldDC = m_rc.m_pDC;
  // In mode 1 a layout started by Paint does not create the off-screen DC.
  m_rc.m_nOutputMode = 1;
  m_rc.m_pDC = &dc;
  Paint(&m_rc, false);
  // The file is written when the metafile is closed: a path that cannot
  // be written shows there.
  HENHMETAFILE written = ::CloseEnhMetaFile(dc.Detach());
  // Restored ahead of both returns below, since m_pDC points at the local dc.
  m_rc.m_nOutputMode = oldMode;
  m_rc.m_pDC = oldDC;
  if (written == nullptr) return false;
  ::DeleteEnhMetaFile(written);
  return true;
}

HENHMETAFILE Derived2DViewCtxt::RenderToFile(CDC* ref, const char* path, RECT* rc, float* size) {
  if (path == nullptr) return nullptr;
  const bool emf = VynPath::HasExtension(path, "emf");
  if (!emf && !VynPath::HasExtension(path, "wmf")) return nullptr;
  if (rc == nullptr && size == nullptr) return nullptr;
  const std::string description = Description();
  HDC refDC = ref != nullptr ? ref->GetSafeHdc() : nullptr;
  // A WMF is first recorded as an EMF in memory (null path); WriteWmf converts it once recording
  // is closed.
  HDC meta = ::CreateEnhMetaFile(refDC, emf ? path : nullptr, nullptr, description.data());
  if (meta == nullptr) return nullptr;
  CDC dc;
  dc.Attach(meta);
  if (refDC != nullptr) dc.SetAttribDC(refDC);

  if (size == nullptr) {
    // The screen's state comes back afterwards; the layout is redone for
    // the metafile's window and again for the screen.
    const int oldMode = m_rc.m_nOutputMode;
    CDC* oldDC = m_rc.m_pDC;
    const CRect oldClip = m_rc.m_rcClip;
    const BYTE oldWidening = m_rc.m_abRuler[RC2D::eRulerWidening];
    m_rc.m_nOutputMode = 1;
    m_rc.m_pDC = &dc;
    m_rc.m_rcClip = *rc;
    if (m_pTemplate == nullptr) m_rc.MakeIsotropic(true);
    InvalidateLayout();
    // A failed layout gets a retry in a wider window, the gain capped at twice the right edge:
    // with right 400 and 1000 wanted, 800 is added and right becomes 1200. If that fails too,
    // Paint tries again and then draws at most the background bitmap.
    if (!UpdateLayout() && m_rulers.GetExtraWidth() > 0) {
      const int extra = std::min(m_rulers.GetExtraWidth(), 2 * m_rc.m_rcClip.right);
      m_rc.m_rcClip.right += extra;
      m_rc.m_abRuler[RC2D::eRulerWidening] = 1;
      InvalidateLayout();
      UpdateLayout();
    }
    Paint(&m_rc, false);
    m_rc.m_nOutputMode = oldMode;
    m_rc.m_pDC = oldDC;
    m_rc.m_rcClip = oldClip;
    m_rc.m_abRuler[RC2D::eRulerWidening] = oldWidening;
    InvalidateLayout();
  } else {
    // Fitting changes a copy, so m_rc needs no restoring in this branch.
    RC2D copy(m_rc);
    copy.m_nOutputMode = 1;
    copy.m_pDC = &dc;
    const CRect fit = rc != nullptr ? CRect(*rc) : CRect();
    copy.FitIntoWindow(size, rc != nullptr ? &fit : nullptr);
    ResetItems();
    Paint(&copy, false);
    // size works both ways: it brings the target size in and takes back the window size of the
    // fitted copy.
    size[0] = static_cast<float>(copy.GetWindowSizeGeom(0));
    size[1] = static_cast<float>(copy.GetWindowSizeGeom(1));
    ResetItems();
  }

  dc.ReleaseAttribDC();
  HENHMETAFILE result = ::CloseEnhMetaFile(dc.Detach());
  // For a WMF the caller still receives the EMF handle. When writing fails it is deleted here,
  // because a null result leaves the caller nothing to delete.
  if (result != nullptr && !emf && !WriteWmf(result, ref, path)) {
    ::DeleteEnhMetaFile(result);
    return nullptr;
  }
  return result;
}

HENHMETAFILE Derived2DViewCtxt::RenderToFileEx(CDC* ref, const char* path, RECT r, const PrintContext_Tul* pc) {
  float size[2] = {0.0f, 0.0f};
  bool useSize = false;
  bool landscape = false;
  if (pc != nullptr) {
    const bool scale = pc->validScale != VARIANT_FALSE && pc->scale > 1e-10f;
    // Margins 0.2 and 0.15 without a scale give size {0.2, 0.15}; a valid scale gives {0.1, 0.1}
    // whatever the margins. If neither test passes, RenderToFile gets no size and lays the view
    // out for r.
    if ((pc->validMargin != VARIANT_FALSE && pc->marginHorizontal > 1e-4f && pc->marginVertical > 1e-4f) || scale) {
      useSize = true;
      size[0] = scale ? 0.1f : pc->marginHorizontal;
      size[1] = scale ? 0.1f : pc->marginVertical;
    }
    landscape = pc->validOrientation != VARIANT_FALSE && pc->orientation == eOrientLandscape;
  }
  const bool oldLandscape = m_rc.m_bLandscape;
  m_rc.m_bLandscape = landscape;
  if (m_pTemplate != nullptr) {
    const CRect given(r);
    const CRect& t = m_pTemplate->m_rc.m_rcClip;
    // The shared side comes from the template and the other keeps the proportions of r. For r of
    // 300 x 200, type 0 with a template height of 500 gives 750 x 500; other types with a template
    // width of 600 give 600 x 400.
    if (m_rc.m_abRuler[RC2D::eRulerAlignType] == 0) {
      const int h = t.Height();
      const int w = given.Height() != 0 ? static_cast<int>(static_cast<double>(given.Width()) / given.Height() * h) : 0;
      r = CRect(0, 0, w, h);
    } else {
      const int w = t.Width();
      const int h = given.Width() != 0 ? static_cast<int>(static_cast<double>(given.Height()) / given.Width() * w) : 0;
      r = CRect(0, 0, w, h);
    }
  }
  HENHMETAFILE result = RenderToFile(ref, path, &r, useSize ? size : nullptr);
  m_rc.m_bLandscape = oldLandscape;
  return result;
}

}  // namespace Ovo
