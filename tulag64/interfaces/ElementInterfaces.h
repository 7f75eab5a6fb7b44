// The private element and strip interfaces of the 2D library's wrappers.
//
// The element interfaces come in two flavours that differ only in how they
// return names: the Std flavour writes into the caller's buffer (parameter
// names up to 10 characters, class names up to 7, each with a terminator),
// the Net flavour returns a new BSTR. A wrapper asked for IID_IElement or
// IID_IElem hands out the Net part when StateBaseLib::IsNet() is true and the
// Std part otherwise, deciding at every query.
//   IElementStd: the type library's IElement.
//   IElementNet: IElement's methods with BSTR names (no id of its own).
//   IElemStd:    IElem's methods with buffer names (IID_IElemStd).
//   IElemNet:    the type library's IElem.
// In IElem's forms, SetParam and SetNamedParam report -1 rejected, 0 no
// change, 1 accepted.
#pragma once

#include "platform/afx.h"
#include "platform/com.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/vynstring.h"

OVO_NAMESPACE_BEGIN

class MLine;
class RangeMulti;
class Point2D;

using IElementStd = IElement;
using IElemNet = IElem;

struct IElementNet : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParamCount(int* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(int index, double value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParamName(int index, BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetElemClassName(BSTR* name) = 0;
};

// The Net flavour's names: a name the Std flavour wrote into a buffer,
// handed out as a new BSTR; a failure passes unchanged.
inline HRESULT ElementNameToBstr(HRESULT hr, const char* text, BSTR* out) {
  if (hr != S_OK) return hr;
  *out = VynString::CStringToBSTR(text);
  return S_OK;
}

inline constexpr IID IID_IElemStd = {0x9FA0B14A, 0x1903, 0x4196, {0x81, 0x19, 0x40, 0x34, 0x18, 0x8B, 0xA5, 0xAD}};

struct IElemStd : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParamCount(int* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParam(int index, double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(int index, double value, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNamedParam(const char* name, double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetNamedParam(const char* name, double value, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParamName(int index, char* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParamId(const char* name, int* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetElemClassName(char* buffer) = 0;
};

inline constexpr IID IID_IStripIntern = {0xD6F912C9, 0x60D0, 0x477A, {0xBC, 0x11, 0x7B, 0xB3, 0xA5, 0x3D, 0x42, 0x0F}};

// What a strip tells the wrappers of its elements and connectors.
struct IStripIntern : public IUnknown {
  // The line's position in the strip; null when it is not an element.
  virtual POSITION STDMETHODCALLTYPE FindElement(MLine* line) = 0;
  // The point's position in the connector list; null when absent.
  virtual POSITION STDMETHODCALLTYPE FindConnector(Point2D* point) = 0;
  // Answers true.
  virtual bool STDMETHODCALLTYPE IsStripIntern() = 0;
  // Does nothing.
  virtual void STDMETHODCALLTYPE Reserved() = 0;
  // The point is an end connector (false for null).
  virtual bool STDMETHODCALLTYPE IsEnd(Point2D* point) = 0;
  virtual bool STDMETHODCALLTYPE IsValid() = 0;
  // Re-initialises the elements around a connector that has just moved;
  // false when the strip cannot accept the new position (false for null).
  virtual bool STDMETHODCALLTYPE Init(Point2D* point) = 0;
  // The parameter range of the elements meeting at the connector (nothing
  // for null).
  virtual void STDMETHODCALLTYPE GetConnectorRange(Point2D* point, RangeMulti& range) = 0;
  // Moves the connector with the strip's connector modification; its result
  // (-1 refused, 0 unchanged, 1 changed).
  virtual int STDMETHODCALLTYPE ModifyConnector(Point2D* connector, const Point2D& position) = 0;
};

OVO_NAMESPACE_END
