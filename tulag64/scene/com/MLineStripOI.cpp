// MLineStripOI: the strip wrapper and its parts; the strip's own IStrip part
// and its query for strip wrappers (declared in interfaces/WrapperFactory.h).
#include "scene/com/MLineStripOI.h"

#include "geometry/base/Elemt.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/LineElem.h"
#include "interfaces/WrapperFactory.h"
#include "scene/com/MLineOI.h"
#include "scene/com/Point2DOI.h"
#include "tulbl64/modules.h"
#include "tulbl64/wrappers.h"

// Lets COM callers build, read and edit a line strip through small interface parts that sit inside
// one wrapper object. Each part forwards QueryInterface, AddRef and Release to its wrapper, so all
// parts share one count, and the working methods fetch the strip from the wrapper on each call
// because Construct may have dropped it. Points and segments go out as fresh wrappers made through
// HandOut, which also settles who frees them when a query fails. The strip's own IStrip part, at
// the top, works on the strip directly and additionally ties its point wrappers to the strip.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(MLineStripOI, RefObj)

namespace {
constexpr double kLocationTolerance = 1e-10;

// VARIANT_TRUE is -1, so an argument of 1 does not count as true here and gives a line, not an
// arc.
int SegmentType(VARIANT_BOOL arc) { return arc == VARIANT_TRUE ? MLine::eTypeArc : MLine::eTypeLine; }

// A new wrapper queried for iid into out; the wrapper is freed when the
// query fails.
template <class W>
HRESULT HandOut(W* wrapper, REFIID iid, void** out) {
  // A new wrapper starts with count 0 and a successful query raises it to 1, which is the caller's
  // reference. After a failed query nobody holds it, so plain delete is right and Release would
  // count below zero.
  const HRESULT hr = wrapper->QueryInterface(iid, out);
  if (hr != S_OK) delete wrapper;
  return hr;
}
}  // namespace

// The wrapper takes its own reference on the strip and does not own it. If the query fails,
// deleting the wrapper gives that reference back and leaves the strip's contents alone.
HRESULT QueryStripWrapper(MLineStrip* strip, REFIID iid, void** ppv) {
  return HandOut(new MLineStripOI(strip), iid, ppv);
}

// ---------------------------------------------------------------- the strip's IStrip part
using XSP = MLineStrip::XStrip;

// Here m_pOwner is the strip itself, not a wrapper, so these methods need no test for a missing
// strip.
HRESULT XSP::GetJointCount(int* count) {
  if (!count) return kOiBadArgument;
  *count = m_pOwner->GetConnectorCount();
  return S_OK;
}

HRESULT XSP::GetElement(int index, VARIANT_BOOL segment, IElement** element) {
  if (index < 0) return kOiBadIndex;
  const auto count = m_pOwner->GetCount();
  auto* out = reinterpret_cast<void**>(element);
  if (segment != 0) {
    // The count is that of the segments: with 3 of them, indexes 0 to 2 are accepted.
    if (index >= count) return kOiBadIndex;
    MLine* line = m_pOwner->GetElement(index);
    if (!line) return kOiNoObject;
    return HandOut(new MLineOI(line), IID_IElement, out);
  }
  // One index more than for segments is let through, because an open chain of 3 segments has 4
  // joints, 0 to 3. Whether a joint really exists at the last index is settled by the null test
  // below.
  if (index > count) return kOiBadIndex;
  Point2D* point = m_pOwner->GetConnector(index);
  if (!point) return kOiNoObject;
  auto* wrapper = new Point2DOI(point);
  // The query comes before the strip is attached because a failure deletes the wrapper; the raw
  // pointer may be used further only after success.
  const HRESULT hr = HandOut(wrapper, IID_IElement, out);
  if (hr != S_OK) return hr;
  void* intern = nullptr;
  // From here the caller's pointer already holds the one reference, so giving up means Release and
  // a nulled out pointer, not delete. Attaching the strip is what lets it check later moves of the
  // point; the same call on a strip wrapper (XStrip) leaves this out.
  if (m_pOwner->QueryInterface(IID_IStripIntern, &intern) != S_OK || !intern) {
    (*element)->Release();
    *element = nullptr;
    return kOiNoObject;
  }
  wrapper->AttachStrip(static_cast<IStripIntern*>(intern));
  return S_OK;
}

HRESULT XSP::IsClosed(VARIANT_BOOL* closed) {
  if (!closed) return kOiBadArgument;
  *closed = m_pOwner->IsClosed() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---------------------------------------------------------------- MLineStripOI
MLineStripOI::MLineStripOI(MLineStrip* strip) : m_pStrip(strip) {
  if (m_pStrip) m_pStrip->AddRef();
}

// No AddRef here, unlike the constructor above: a new strip already starts with the one reference
// this wrapper will release. An extra one would keep the strip alive for good.
MLineStripOI::MLineStripOI(bool create, bool own) : m_pStrip(create ? new MLineStrip() : nullptr), m_bOwns(own) {}

MLineStripOI::~MLineStripOI() { Construct(); }

// The strip is cleared before the release, since the release may be the one that destroys it.
// Anyone else still holding a strip that this wrapper owned is left with an empty one. Nulling the
// pointer makes a second call harmless, which matters because the destructor calls this again
// after an explicit call.
void MLineStripOI::Construct() {
  if (m_pStrip) {
    if (m_bOwns) m_pStrip->ClearAll();
    m_pStrip->Release();
  }
  m_pStrip = nullptr;
  m_bOwns = false;
}

HRESULT MLineStripOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  // IUnknown is answered with the same part whichever part was asked, as COM requires for
  // comparing object identity. Each part is cast to its interface before it becomes a void
  // pointer, so that the caller reads the right method table.
  if (IsEqualIID(iid, IID_IStrip) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IStrip*>(&m_xStrip);
  } else if (IsEqualIID(iid, IID_IStripTopol)) {
    *ppv = static_cast<IStripTopol*>(&m_xStripTopol);
  } else if (IsEqualIID(iid, IID_IStripArcLine_Tul)) {
    *ppv = static_cast<IStripArcLine_Tul*>(&m_xStripArcLine_Tul);
  } else if (IsEqualIID(iid, IID_IElement)) {
    // The mode is read at each query, so one identifier can yield different method tables; the
    // caller must expect the form that fits the current mode.
    if (StateBaseLib::IsNet())
      *ppv = static_cast<IElementNet*>(&m_xElementNet);
    else
      *ppv = static_cast<IElementStd*>(&m_xElement);
  } else if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    // Returns before the AddRef below: the caller borrows the wrapper and must not release it.
    return S_OK;
  } else {
    return kOiNoInterface;
  }
  AddRef();
  return S_OK;
}

// ---------------------------------------------------------------- XStripArcLine_Tul
using XA = MLineStripOI::XStripArcLine_Tul;

HRESULT XA::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XA::AddRef() { return m_pOwner->AddRef(); }
ULONG XA::Release() { return m_pOwner->Release(); }

HRESULT XA::AddPoint(double x, double y, VARIANT_BOOL arc, VARIANT_BOOL head, IElement** point) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // The point joins the strip before any wrapper is made, so it stays there even if the query for
  // its wrapper fails. As with the arc flag, a head value of 1 is not VARIANT_TRUE and adds at the
  // tail.
  Point2D* p = strip->AddPoint(x, y, SegmentType(arc), head == VARIANT_TRUE);
  if (!p) return kOiNoObject;
  if (!point) return S_OK;
  return HandOut(new Point2DOI(p), IID_IElement, reinterpret_cast<void**>(point));
}

HRESULT XA::CloseStrip(VARIANT_BOOL arc, ILine2D** link) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  MLine* closing = strip->CloseLoopEx(SegmentType(arc));
  // The line wrapper does not own its line, so a failed query frees the wrapper only and the loop
  // stays closed.
  if (closing && link) return HandOut(new MLineOI(closing), IID_ILine2D, reinterpret_cast<void**>(link));
  if (link) *link = nullptr;
  return S_OK;
}

HRESULT XA::Clear() {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  strip->ClearAll();
  return S_OK;
}

HRESULT XA::DeletePoint(IElement* point) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // The runtime class is handed over so that a foreign object or another kind of wrapper comes
  // back as null; the static_cast relies on this.
  auto* wrapper = static_cast<Point2DOI*>(GetNativeObject(point, RUNTIME_CLASS(Point2DOI)));
  if (!wrapper || !wrapper->GetPoint()) return kOiBadArgument;
  strip->DeleteConnector(wrapper->GetPoint());
  return S_OK;
}

HRESULT XA::DeleteLine(ILine2D* line) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  auto* wrapper = static_cast<MLineOI*>(GetNativeObject(line, RUNTIME_CLASS(MLineOI)));
  if (!wrapper || !wrapper->GetLine()) return kOiBadArgument;
  strip->Delete(wrapper->GetLine());
  return S_OK;
}

HRESULT XA::GetLength(double* length) {
  // The out pointer is tested before the strip, so a null pointer gives success even on a wrapper
  // without a strip. GetOrientation, GetPointLocation and Sample keep the same order.
  if (!length) return S_OK;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  *length = strip->GetLength();
  return S_OK;
}

HRESULT XA::GetDistPoint(double x, double y, Tul2D* pointThis, double* dist) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  Point2D nearest;
  const double d = strip->Dist(Point2D(x, y), &nearest);
  if (dist) *dist = d;
  if (pointThis) {
    pointThis->x[0] = nearest.m_x;
    pointThis->x[1] = nearest.m_y;
  }
  return S_OK;
}

// The strip's result is converted by number, so its orientation values must stay equal to those of
// Tul3State. GetPointLocation depends on EPointLocation2D in the same way.
HRESULT XA::GetOrientation(Tul3State* ccw) {
  if (!ccw) return S_OK;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // A loop that crosses itself has no orientation; the exception stays on
  // this side of the interface.
  try {
    *ccw = static_cast<Tul3State>(strip->GetOrientation());
  } catch (const GeometryException&) {
    *ccw = tulUnknown;
  }
  return S_OK;
}

HRESULT XA::GetPointLocation(double x, double y, EPointLocation2D* location) {
  if (!location) return S_OK;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  *location = static_cast<EPointLocation2D>(
      strip->GetPointLocation(Point2D(x, y), false, nullptr, kLocationTolerance));
  return S_OK;
}

HRESULT XA::Reverse() {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  strip->Reverse(true);
  return S_OK;
}

HRESULT XA::Sample(double deviation, IArrayNum** points) {
  if (!points) return S_OK;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // The array is filled while only this method knows it, then handed out; a failed query deletes
  // it through HandOut.
  auto* array = new NumArrayOI(true);
  strip->Sample(deviation, *array->GetArray());
  return HandOut(array, IID_IArrayNum, reinterpret_cast<void**>(points));
}

// ---------------------------------------------------------------- XStrip
using XS = MLineStripOI::XStrip;

HRESULT XS::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XS::AddRef() { return m_pOwner->AddRef(); }
ULONG XS::Release() { return m_pOwner->Release(); }

HRESULT XS::GetJointCount(int* count) {
  // A null pointer counts as success here, whereas the strip's own GetJointCount refuses it with
  // kOiBadArgument.
  if (!count) return S_OK;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  *count = strip->GetConnectorCount();
  return S_OK;
}

// Only the upper bound is tested here. A negative index goes on to the strip, whose null answer
// becomes kOiNoObject, while the strip's own part answers kOiBadIndex.
HRESULT XS::GetElement(int index, VARIANT_BOOL segment, IElement** element) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  const auto count = strip->GetCount();
  auto* out = reinterpret_cast<void**>(element);
  if (segment != 0) {
    if (index >= count) return kOiBadIndex;
    MLine* line = strip->GetElement(index);
    if (!line) return kOiNoObject;
    return HandOut(new MLineOI(line), IID_IElement, out);
  }
  if (index > count) return kOiBadIndex;
  Point2D* point = strip->GetConnector(index);
  if (!point) return kOiNoObject;
  return HandOut(new Point2DOI(point), IID_IElement, out);
}

HRESULT XS::IsClosed(VARIANT_BOOL* closed) {
  if (!closed) return kOiBadArgument;
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  *closed = strip->IsClosed() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---------------------------------------------------------------- XStripTopol
using XT = MLineStripOI::XStripTopol;

HRESULT XT::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XT::AddRef() { return m_pOwner->AddRef(); }
ULONG XT::Release() { return m_pOwner->Release(); }

HRESULT XT::Break(int index) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  if (index < 0 || index >= strip->GetCount()) return kOiBadIndex;
  // 0.5 is the fraction along the segment at which it is split, hence the middle.
  strip->BreakSegm(index, 0.5);
  return S_OK;
}

// The strip's lookup does the range check: null means a bad index. Removal goes by pointer, and
// indexes read before the call may name other items afterwards.
HRESULT XT::Delete(int index, VARIANT_BOOL segment) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  if (segment != 0) {
    MLine* line = strip->GetElement(index);
    if (!line) return kOiBadIndex;
    strip->Delete(line);
  } else {
    Point2D* point = strip->GetConnector(index);
    if (!point) return kOiBadIndex;
    strip->DeleteConnector(point);
  }
  return S_OK;
}

HRESULT XT::SetType(int index, ::ESegmentType type) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  MLine* line = strip->GetElement(index);
  if (!line) return kOiBadIndex;
  // The interface's global enumeration is cast to the library's own of the same name, so their
  // numbers must agree.
  CRuntimeClass* cls = LineElem::GetRTClass(static_cast<ESegmentType>(type));
  if (!cls) return kOiBadArgument;
  Elemt* changed = Elemt::ChangeClass(line, cls);
  if (!changed) return kOiBadArgument;
  auto* replacement = static_cast<MLine*>(changed);
  // The class test comes first, so ReplaceElement never sees an object that is not an MLine. Until
  // the strip accepts the replacement it belongs to this method, which is why a refusal deletes
  // it.
  if (!changed->IsKindOf(RUNTIME_CLASS(MLine)) || !strip->ReplaceElement(line, replacement)) {
    delete changed;
    return kOiBadArgument;
  }
  return S_OK;
}

HRESULT XT::CloseLoop() {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // Success is returned without saying whether a closing line was added; a caller who needs to
  // know can use CloseStrip and look at its link.
  strip->CloseLoop(false);
  return S_OK;
}

HRESULT XT::Add(double x, double y, VARIANT_BOOL tail) {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  // Any non-zero value means the tail, so both 1 and -1 add there; zero is turned into the strip's
  // head flag.
  return strip->AddPoint(x, y, MLine::eTypeLine, tail == 0) ? S_OK : kOiChangeRefused;
}

HRESULT XT::DeleteAll() {
  MLineStrip* strip = m_pOwner->m_pStrip;
  if (!strip) return kOiNoObject;
  strip->ClearAll();
  return S_OK;
}

// ---------------------------------------------------------------- XElement, XElementNet
using XE = MLineStripOI::XElement;

HRESULT XE::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XE::AddRef() { return m_pOwner->AddRef(); }
ULONG XE::Release() { return m_pOwner->Release(); }
// The arguments are neither read nor written in these stubs, so a caller's output variables keep
// their old values and only the result code tells.
HRESULT XE::GetParamCount(int*) { return kOiCallNotImplemented; }
HRESULT XE::GetParam(int, double*) { return kOiCallNotImplemented; }
HRESULT XE::SetParam(int, double) { return kOiCallNotImplemented; }
HRESULT XE::GetNamedParam(const char*, double*) { return kOiCallNotImplemented; }
HRESULT XE::SetNamedParam(const char*, double) { return kOiCallNotImplemented; }
HRESULT XE::GetParamName(int, char*) { return kOiCallNotImplemented; }
HRESULT XE::GetParamId(const char*, int*) { return kOiCallNotImplemented; }
HRESULT XE::GetElemClassName(char*) { return kOiCallNotImplemented; }

using XN = MLineStripOI::XElementNet;

// The same stubs for .NET callers, kept as a separate class because the name methods take a BSTR
// pointer in place of a character buffer.
HRESULT XN::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XN::AddRef() { return m_pOwner->AddRef(); }
ULONG XN::Release() { return m_pOwner->Release(); }
HRESULT XN::GetParamCount(int*) { return kOiCallNotImplemented; }
HRESULT XN::GetParam(int, double*) { return kOiCallNotImplemented; }
HRESULT XN::SetParam(int, double) { return kOiCallNotImplemented; }
HRESULT XN::GetNamedParam(const char*, double*) { return kOiCallNotImplemented; }
HRESULT XN::SetNamedParam(const char*, double) { return kOiCallNotImplemented; }
HRESULT XN::GetParamName(int, BSTR*) { return kOiCallNotImplemented; }
HRESULT XN::GetParamId(const char*, int*) { return kOiCallNotImplemented; }
HRESULT XN::GetElemClassName(BSTR*) { return kOiCallNotImplemented; }

OVO_NAMESPACE_END
