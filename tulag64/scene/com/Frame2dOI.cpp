// Frame2dOI: the frame wrapper, its object operations, and the IFrame2d_Ovo
// part with the conversions of points, vectors, frames and lines.
#include "scene/com/Frame2dOI.h"

#include <string>

#include "scene/com/Lineal2dOI.h"
#include "tulbl64/modules.h"
#include "tulbl64/wrappers.h"

// Serves a 2D frame over COM and uses it to convert points, vectors, lines and other frames
// between local and global coordinates. The interface part works directly on the wrapper's
// Frame2D, and the wrapper adds comparison, copying and cloning for the generic object protocol.
// Coordinates travel as Ovo2D records that are turned into Point2D for the work and written back.
// Other frames are reached through their native wrapper. Lines are first offered a dictionary
// exchange and only then treated as native ones.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Frame2dOI, ObjectOvo)

namespace {
// Vectors shorter than this are refused as axis directions.
constexpr double kZeroAxis = 1e-8;

// The dictionary protocol of line objects of other libraries.
constexpr char kOpGetOiType[] = "GetOiType";
constexpr char kItemOiType[] = "OiType";
constexpr char kKindForeignLine[] = "Geom2d_LineOI";
constexpr char kItemFrame[] = "Frame2D";
constexpr char kOpToGlobal[] = "ToGlobal";
constexpr char kOpToLocal[] = "ToLocal";
constexpr char kItemTolerance[] = "Tolerance";

// Asks a line object of another library to convert itself by the frame:
// true when it said it can (whatever the conversion answers), false when
// the object is no such line.
bool ConvertForeignLine(IObject_Ovo* object, Frame2D* frame, bool toGlobal) {
  // The exchange has two steps over one dictionary: the object names its kind, and only a matching
  // kind is sent the conversion command. Until the query succeeds nobody holds a reference, so the
  // failure path deletes the dictionary directly; afterwards Release disposes of it.
  auto* dict = new Dictionary;
  IDictionary_Ovo* id = nullptr;
  if (dict->QueryInterface(IID_IDictionary_Ovo, reinterpret_cast<void**>(&id)) != S_OK) {
    delete dict;
    return false;
  }
  bool handled = false;
  VARIANT_BOOL success = VARIANT_FALSE;
  // execute takes its operation name as a writable string.
  std::string op = kOpGetOiType;
  // The order matters: the kind is read from the dictionary only after execute has returned S_OK
  // and reported success.
  if (object->execute(op.data(), id, &success) == S_OK && success && dict->GetString(kItemOiType) == kKindForeignLine) {
    // The frame is lent as a bare pointer, and no ownership passes with it.
    dict->SetPointer(kItemFrame, frame);
    op = toGlobal ? kOpToGlobal : kOpToLocal;
    object->execute(op.data(), id, &success);
    handled = true;
  }
  id->Release();
  return handled;
}
}  // namespace

// A default wrapper always has a frame of its own; Clone depends on this when it copies into the
// new wrapper without a test.
Frame2dOI::Frame2dOI() : m_pFrame(new Frame2D), m_bOwns(true) {}

// An owned frame is duplicated and a borrowed one shared. Taking the flag from both conditions
// keeps the new wrapper from claiming a frame it did not make.
Frame2dOI::Frame2dOI(const Frame2dOI& other)
    : ObjectOvo(other),
      m_pFrame(other.m_bOwns && other.m_pFrame ? new Frame2D(*other.m_pFrame) : other.m_pFrame),
      m_bOwns(other.m_bOwns && other.m_pFrame) {}

Frame2dOI::~Frame2dOI() {
  if (m_bOwns) delete m_pFrame;
}

// The result is borrowed from the wrapper behind the interface and lives no longer than its owner
// allows. Null means either that no Frame2dOI was found or that it has no frame.
Frame2D* Frame2dOI::GetFrameOf(IUnknown* frame) {
  auto* w = static_cast<Frame2dOI*>(GetNativeObject(frame, RUNTIME_CLASS(Frame2dOI)));
  return w ? w->m_pFrame : nullptr;
}

HRESULT Frame2dOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IFrame2d_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IFrame2d_Ovo*>(&m_xFrame2d_Ovo);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_IObject_Ovo)) {
    auto* w = new ObjectOvoOI(this);
    const HRESULT hr = w->QueryInterface(IID_IObject_Ovo, ppv);
    // A failed query leaves the new helper without a holder, so it is freed here.
    if (hr != S_OK) delete w;
    return hr;
  }
  // The native object is the wrapper itself, not its frame, and carries no reference; GetFrameOf
  // relies on this to get back to the class.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  return kOiNoInterface;
}

// The answer has three values: unknownOvo when there is nothing to compare, such as another class
// or a missing frame on either side, and otherwise true or false within the tolerance.
int Frame2dOI::IsSame(ObjectOvo* other, Dictionary* filter) {
  if (!other || !m_pFrame) return unknownOvo;
  // Asked by class, not by a query and release: a query would delete an
  // object nobody holds a reference on yet.
  if (!other->IsKindOf(RUNTIME_CLASS(Frame2dOI))) return unknownOvo;
  const Frame2D* theirs = static_cast<Frame2dOI*>(other)->m_pFrame;
  if (!theirs) return unknownOvo;
  double tol = kDefaultSameTolerance;
  // Only an entry held as a double replaces the default tolerance.
  if (filter && filter->IsIn(kItemTolerance, eDictDouble)) tol = filter->GetDouble(kItemTolerance);
  return m_pFrame->IsSame(*theirs, tol) ? trueOvo : falseOvo;
}

void Frame2dOI::Copy(ObjectOvo* other, Dictionary* /*filter*/) {
  if (!other || !other->IsKindOf(RUNTIME_CLASS(Frame2dOI))) return;
  const Frame2D* theirs = static_cast<Frame2dOI*>(other)->m_pFrame;
  // Wrappers may share a frame, so the frames are compared and a copy onto itself is skipped.
  if (m_pFrame && theirs && theirs != m_pFrame) m_pFrame->Copy(*theirs);
}

// The clone owns its frame even when this wrapper only borrows one, which the copy constructor
// would share. Without a frame here, the clone keeps the default one.
ObjectOvo* Frame2dOI::Clone() {
  auto* w = new Frame2dOI;
  if (m_pFrame) w->m_pFrame->Copy(*m_pFrame);
  return w;
}

using XF = Frame2dOI::XFrame2d_Ovo;

HRESULT XF::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XF::AddRef() { return m_pOwner->AddRef(); }
ULONG XF::Release() { return m_pOwner->Release(); }

HRESULT XF::Init(Ovo2D* origin, Ovo2D* directionX) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!origin || !directionX) return kOiBadArgument;
  f->SetOrigin(ToPoint(*origin));
  Point2D d = ToPoint(*directionX);
  if (!d.Normalize()) return kOiBadArgument;
  f->m_dir.Copy(d, false);
  return S_OK;
}

HRESULT XF::GetOrigin(Ovo2D* origin) {
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!origin) return kOiBadArgument;
  ToRecord(f->GetOrigin(), *origin);
  return S_OK;
}

HRESULT XF::SetOrigin(Ovo2D* origin) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!origin) return kOiBadArgument;
  f->SetOrigin(ToPoint(*origin));
  return S_OK;
}

HRESULT XF::GetXDirection(Ovo2D* direction) {
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!direction) return kOiBadArgument;
  ToRecord(f->GetDirection(), *direction);
  return S_OK;
}

HRESULT XF::SetXDirection(Ovo2D* direction) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!direction) return kOiBadArgument;
  Point2D d = ToPoint(*direction);
  // The length test has to come first, because normalising would hide how short the vector was. So
  // (1e-9, 0) is refused, while (3, 4) becomes (0.6, 0.8).
  if (d.IsZero(kZeroAxis) || !d.Normalize()) return kOiBadArgument;
  f->m_dir.Copy(d, false);
  return S_OK;
}

HRESULT XF::GetYDirection(Ovo2D* direction) {
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!direction) return kOiBadArgument;
  Point2D y;
  f->GetYAxis(y);
  ToRecord(y, *direction);
  return S_OK;
}

HRESULT XF::SetYDirection(Ovo2D* direction) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!direction) return kOiBadArgument;
  const Point2D y = ToPoint(*direction);
  // The x axis is the y axis turned by -pi/2.
  Point2D x(y.m_y, -y.m_x);
  // The turn keeps the length, so the limit means the same as for an x direction. For example, y =
  // (0, 2) gives x = (2, 0), stored as (1, 0).
  if (x.IsZero(kZeroAxis) || !x.Normalize()) return kOiBadArgument;
  f->m_dir.Copy(x, false);
  return S_OK;
}

HRESULT XF::Translate(Ovo2D* vBy) {
  if (!vBy) return kOiBadArgument;
  if (!m_pOwner->m_pFrame) return kOiNoObject;
  return Translate1(vBy->x[0], vBy->x[1]);
}

HRESULT XF::Translate1(double Vx, double Vy) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  f->Translate(Point2D(Vx, Vy));
  return S_OK;
}

HRESULT XF::Rotate(double Angle) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  f->Rotate(Angle);
  return S_OK;
}

HRESULT XF::Reset() {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  f->SetOrigin(Point2D(0.0, 0.0));
  f->SetDirection(1.0, 0.0);
  return S_OK;
}

HRESULT XF::ResetOrientation() {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  // Only the direction goes back to (1, 0); the origin stays, unlike in Reset.
  f->SetDirection(1.0, 0.0);
  return S_OK;
}

HRESULT XF::Copy(IFrame2d_Ovo* frame) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  const Frame2D* theirs = Frame2dOI::GetFrameOf(frame);
  if (!theirs) return kOiBadArgument;
  if (theirs != f) f->Copy(*theirs);
  return S_OK;
}

HRESULT XF::Clone(IFrame2d_Ovo** newCopy) {
  // A null out pointer counts as success and is answered before the frame is looked at.
  if (!newCopy) return S_OK;
  *newCopy = nullptr;
  if (!m_pOwner->m_pFrame) return kOiNoObject;
  // The cast holds because Frame2dOI::Clone creates a Frame2dOI; an override returning another
  // class would break it.
  auto* w = static_cast<Frame2dOI*>(m_pOwner->Clone());
  const HRESULT hr = w->QueryInterface(IID_IFrame2d_Ovo, reinterpret_cast<void**>(newCopy));
  if (hr != S_OK) delete w;
  return hr;
}

// The shared body of the four record conversions. The caller picks the Frame2D method through a
// member pointer; the record is both input and output and is written only after the conversion is
// done.
HRESULT XF::ConvertRecord(Ovo2D* record, void (Frame2D::*convert)(Point2D&) const) {
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!record) return kOiBadArgument;
  Point2D p = ToPoint(*record);
  (f->*convert)(p);
  ToRecord(p, *record);
  return S_OK;
}

// Frame2D has overloads of ToLocal and ToGlobal for lines and frames as well; the parameter type
// of ConvertRecord selects the Point2D one.
HRESULT XF::ToLocal(Ovo2D* point2d) { return ConvertRecord(point2d, &Frame2D::ToLocal); }
HRESULT XF::ToGlobal(Ovo2D* point2d) { return ConvertRecord(point2d, &Frame2D::ToGlobal); }
HRESULT XF::ToLocalVector(Ovo2D* vector2d) { return ConvertRecord(vector2d, &Frame2D::ToLocalVector); }
HRESULT XF::ToGlobalVector(Ovo2D* vector2d) { return ConvertRecord(vector2d, &Frame2D::ToGlobalVector); }

HRESULT XF::ConvertLine(ILine2d_Ovo* ray, bool toGlobal) {
  Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  if (!ray) return kOiBadArgument;
  IObject_Ovo* object = nullptr;
  // An object without IObject_Ovo is no error here; it goes straight on to the native route below.
  if (ray->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(&object)) == S_OK) {
    if (!object) return kOiBadArgument;
    const bool handled = ConvertForeignLine(object, f, toGlobal);
    // Released before the result is looked at, so that both ways out give the reference back.
    object->Release();
    if (handled) return S_OK;
  }
  // Reached when the line did not take the dictionary exchange. The native line is changed in
  // place, so the caller sees the result through the same interface.
  Lineal2D* line = Lineal2dOI::GetLineOf(ray);
  if (!line) return kOiBadArgument;
  if (toGlobal)
    f->ToGlobal(*line);
  else
    f->ToLocal(*line);
  return S_OK;
}

HRESULT XF::ToLocalLine(ILine2d_Ovo* ray) { return ConvertLine(ray, false); }
HRESULT XF::ToGlobalLine(ILine2d_Ovo* ray) { return ConvertLine(ray, true); }

HRESULT XF::ConvertFrame(IFrame2d_Ovo* frame, bool toGlobal) {
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  Frame2D* theirs = Frame2dOI::GetFrameOf(frame);
  if (!theirs) return kOiBadArgument;
  // A frame converted by itself is converted from a copy.
  const Frame2D by(*f);
  // The target can be the converting frame even when the wrappers differ, since two may share one
  // frame. Working from the copy keeps origin and direction fixed while the target is overwritten.
  if (toGlobal)
    by.ToGlobal(*theirs);
  else
    by.ToLocal(*theirs);
  return S_OK;
}

HRESULT XF::ToLocalFrame(IFrame2d_Ovo* frame) { return ConvertFrame(frame, false); }
HRESULT XF::ToGlobalFrame(IFrame2d_Ovo* frame) { return ConvertFrame(frame, true); }

HRESULT XF::Invert() {
  if (!m_pOwner->m_pFrame) return kOiNoObject;
  return kOiNotImplemented;
}

HRESULT XF::IsIdentity(double tolerance, VARIANT_BOOL* result) {
  // As in Clone, a null result pointer gives S_OK even when there is no frame.
  if (!result) return S_OK;
  const Frame2D* f = m_pOwner->m_pFrame;
  if (!f) return kOiNoObject;
  *result = f->IsIdentity(tolerance) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

OVO_NAMESPACE_END
