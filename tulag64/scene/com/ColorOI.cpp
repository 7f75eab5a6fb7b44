// ColorOI: the colour wrapper, its listener and owner references, and the
// IColor part.
#include "scene/com/ColorOI.h"

// Gives COM access to a borrowed Color and reports changes to a listener. The IColor part forwards
// its reference counting to the wrapper, which passes it on to the owner when one is set. Owner
// and listener are held by reference and dropped together, while the colour is a plain pointer
// that must outlive its use here.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ColorOI, RefObj)

ColorOI::ColorOI(const ColorOI& other)
    : RefObj(other), m_pOwner(other.m_pOwner), m_pListener(other.m_pListener), m_pColor(other.m_pColor) {
  if (m_pListener) m_pListener->AddRef();
  if (m_pOwner) m_pOwner->AddRef();
}

ColorOI::~ColorOI() { ReleaseHeld(); }

// Both fields are cleared before either Release, so a call that comes back into this wrapper finds
// nulls and cannot release the same reference twice.
void ColorOI::ReleaseHeld() {
  IMessageListenerTul* listener = m_pListener;
  IUnknown* owner = m_pOwner;
  m_pListener = nullptr;
  m_pOwner = nullptr;
  if (listener) listener->Release();
  if (owner) owner->Release();
}

void ColorOI::Construct() {
  ReleaseHeld();
  m_pColor = nullptr;
}

HRESULT ColorOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_IColor) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IColor*>(&m_xColor);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

// The counter is chosen at each call, so a reference must be released under the same owner it was
// taken under.
ULONG ColorOI::AddRef() { return m_pOwner ? m_pOwner->AddRef() : RefObj::AddRef(); }
ULONG ColorOI::Release() { return m_pOwner ? m_pOwner->Release() : RefObj::Release(); }

void ColorOI::SetOwner(IUnknown* owner) {
  IUnknown* old = m_pOwner;
  m_pOwner = owner;
  if (old) old->Release();
}

void ColorOI::SetListener(IMessageListenerTul* listener) {
  IMessageListenerTul* old = m_pListener;
  m_pListener = listener;
  if (old) old->Release();
}

HRESULT ColorOI::XColor::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG ColorOI::XColor::AddRef() { return m_pOwner->AddRef(); }
ULONG ColorOI::XColor::Release() { return m_pOwner->Release(); }

HRESULT ColorOI::XColor::Get(float* red, float* green, float* blue, float* alpha) {
  if (!red || !green || !blue || !alpha) return kOiBadArgument;
  const Color* c = m_pOwner->m_pColor;
  if (!c) return kOiNoObject;
  c->GetColor(*red, *green, *blue);
  *alpha = c->GetAlpha();
  return S_OK;
}

HRESULT ColorOI::XColor::Set(float red, float green, float blue, float alpha) {
  Color* c = m_pOwner->m_pColor;
  if (!c) return kOiNoObject;
  // The four values are tried on a scratch colour first; a refused set leaves the real colour
  // untouched and sends no message.
  Color probe;
  probe.Set(red, green, blue, alpha);
  if (!probe.IsValid()) return kOiBadArgument;
  const bool rgbChanged = c->SetColor(red, green, blue);
  // Alpha is set in a statement of its own; calling both setters inside one || would skip it
  // whenever the rgb part had changed.
  const bool alphaChanged = c->SetAlpha(alpha);
  if ((rgbChanged || alphaChanged) && m_pOwner->m_pListener) {
    MessageTul message;
    message.nEvent = kEventChanged;
    message.pObject = c;
    message.nObjectType = kObjectTypeColor;
    m_pOwner->m_pListener->OnMessage(message);
  }
  return S_OK;
}

OVO_NAMESPACE_END
