// DibVurmlek: the picture's construction, its reading from a GDI bitmap and
// its conversion back into one.
#include "tulgd64/DibVurmlek.h"

#include <cstring>

// Copies a GDI bitmap into a top-down picture of 4 bytes per pixel and turns such a picture back
// into a device bitmap. FromHandle and CreateBitmap both describe the bytes with OvoTopDownDib32,
// so rows keep the same order both ways.
OVO_NAMESPACE_BEGIN

DibVurmlek::DibVurmlek(int width, int height, const uint8_t* bits) {
  if (width <= 0 || height <= 0 || bits == nullptr) return;
  m_nWidth = width;
  m_nHeight = height;
  m_bits.assign(bits, bits + static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
}

DibVurmlek* DibVurmlek::FromHandle(HBITMAP bitmap, CDC* dc) {
  if (bitmap == nullptr) return nullptr;
  // Without a DC a memory DC of the screen reads the bitmap.
  HDC own = dc == nullptr ? ::CreateCompatibleDC(nullptr) : nullptr;
  HDC hdc = dc != nullptr ? dc->GetSafeHdc() : own;
  DibVurmlek* result = nullptr;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no buffer and a zero bit count, GetDIBits fills in just the header, which gives the size
  // needed for the second call.
  if (hdc != nullptr && ::GetDIBits(hdc, bitmap, 0, 0, nullptr, &bmi, DIB_RGB_COLORS) != 0 &&
      bmi.bmiHeader.biWidth > 0 && bmi.bmiHeader.biHeight != 0) {
    const int width = bmi.bmiHeader.biWidth;
    // A negative height marks a top-down bitmap: -48 means 48 rows.
    const int height = bmi.bmiHeader.biHeight < 0 ? -bmi.bmiHeader.biHeight : bmi.bmiHeader.biHeight;
    std::vector<uint8_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    bmi = OvoTopDownDib32(width, height);
    // A partial read counts as failure and gives null.
    if (::GetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), bits.data(), &bmi, DIB_RGB_COLORS) == height)
      result = new DibVurmlek(width, height, bits.data());
  }
  if (own != nullptr) ::DeleteDC(own);
  return result;
}

HBITMAP DibVurmlek::CreateBitmap(CDC* dc) const {
  HDC hdc = dc != nullptr ? dc->GetSafeHdc() : nullptr;
  // Unlike FromHandle, this makes no DC of its own: a null dc gives null. The caller owns the
  // bitmap returned.
  if (hdc == nullptr || m_nWidth <= 0 || m_nHeight <= 0) return nullptr;
  HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, m_nWidth, m_nHeight);
  if (bitmap == nullptr) return nullptr;
  const BITMAPINFO bmi = OvoTopDownDib32(m_nWidth, m_nHeight);
  if (::SetDIBits(hdc, bitmap, 0, static_cast<UINT>(m_nHeight), m_bits.data(), &bmi, DIB_RGB_COLORS) != m_nHeight) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

OVO_NAMESPACE_END
