// Global memory blocks and byte safe arrays, also as VARIANT values.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"
#include "platform/oleauto.h"

namespace {
// Reads one block's whole life in order: each GlobalLock adds to a count and returns the same
// address, so two locks need two unlocks before the block is free to go.
TEST(GlobalMemory, ZeroFilledBlockCountsLocksAndRefusesStaleHandles) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));   // one lock left
  EXPECT_FALSE(GlobalUnlock(h));  // the last
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Both the last valid unlock and a surplus one return FALSE. Only the last error separates them:
  // ERROR_SUCCESS for a count that just reached zero, ERROR_NOT_LOCKED for one already there.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(h), nullptr);
  // GlobalFree reports failure by handing the handle back, the reverse of the null it gives on
  // success.
  EXPECT_EQ(GlobalFree(h), h);
  // The address of a stack variable was never handed out by GlobalAlloc and must be refused too.
  int local = 0;
  EXPECT_EQ(GlobalSize(&local), 0u);
}

TEST(GlobalMemory, EmptyBlocksAreDistinctHandles) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalSize(a), 0u);
  GlobalFree(a);
  GlobalFree(b);
}

TEST(SafeArray, ByteVectorBoundsAccessAndLockedDestroy) {
  // Lower bound 3 and 5 elements give the upper bound 3 + 5 - 1 = 7.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 3, 5);
  ASSERT_NE(sa, nullptr);
  LONG lo = 0, hi = 0;
  ASSERT_EQ(SafeArrayGetLBound(sa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(sa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 7);
  // Dimensions count from 1, so 2 is already past a vector's single one.
  EXPECT_EQ(SafeArrayGetUBound(sa, 2, &hi), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetElemsize(sa), 1u);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(sa, &vt), S_OK);
  EXPECT_EQ(vt, VT_UI1);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(sa, &data), S_OK);
  std::memcpy(data, "abcde", 5);
  // The refused destroy leaves the array whole, which the copy below relies on.
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(sa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(sa), E_UNEXPECTED);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  EXPECT_EQ(std::memcmp(copy->pvData, "abcde", 5), 0);
  EXPECT_NE(copy->pvData, sa->pvData);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, UnsupportedShapesGiveNull) {
  EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 2), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 2), nullptr);
  SAFEARRAYBOUND two[2] = {{2, 0}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, two), nullptr);
  // 0x7FFFFFFF elements of 8 bytes need almost 16 GiB, more than a 32-bit size can hold.
  EXPECT_EQ(SafeArrayCreateVector(VT_R8, 0, 0x7FFFFFFF), nullptr);
}

TEST(SafeArray, VariantOwnsItsArrayThroughCopyAndClear) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  static_cast<BYTE*>(v.parray->pvData)[2] = 9;
  VARIANT w;
  VariantInit(&w);
  ASSERT_EQ(VariantCopy(&w, &v), S_OK);
  // Separate arrays let each variant destroy its own when cleared.
  ASSERT_NE(w.parray, v.parray);
  EXPECT_EQ(static_cast<BYTE*>(w.parray->pvData)[2], 9);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(&w), S_OK);
}
}  // namespace
