// DibVurmlek: a device-independent picture (32 bits per pixel, rows top
// down, bytes blue, green, red, unused) kept in memory, made from a GDI
// bitmap and turned back into one for a device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afxgdi.h"
#include "platform/gdi.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class DibVurmlek {
 public:
  DibVurmlek() = default;
  // A picture of width x height pixels from the given rows (width * 4 bytes
  // each, top down); an empty picture for a non-positive size.
  DibVurmlek(int width, int height, const uint8_t* bits);
  DibVurmlek(const DibVurmlek&) = delete;
  DibVurmlek& operator=(const DibVurmlek&) = delete;
  ~DibVurmlek() = default;

  // A new picture with the pixels of the bitmap, read through the device
  // context (the screen's when null); null for a null or unreadable bitmap.
  // The caller owns the result.
  static DibVurmlek* FromHandle(HBITMAP bitmap, CDC* dc);
  // A new GDI bitmap compatible with the device context, holding the
  // picture; the caller deletes it. Null for an empty picture or without a
  // device context.
  HBITMAP CreateBitmap(CDC* dc) const;

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  const std::vector<uint8_t>& GetBits() const { return m_bits; }

 private:
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<uint8_t> m_bits;
};

OVO_NAMESPACE_END
