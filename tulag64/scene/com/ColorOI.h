// The COM wrapper of a colour: IColor over a Color that the wrapper never
// frees. A wrapper embedded in a larger object may be given an owner, whose
// reference count then governs the wrapper, and a listener told about colour
// changes.
#pragma once

#include "geometry/base/Color.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// A notification: event code, the object concerned and its object type.
struct MessageTul {
  int nEvent = 0;
  void* pObject = nullptr;
  int nObjectType = 0;
};

// Told about changes of a wrapped object; the first method after IUnknown's
// receives the message.
struct IMessageListenerTul : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnMessage(const MessageTul& message) = 0;
};

class ColorOI : public RefObj {
  DECLARE_DYNAMIC(ColorOI)
 public:
  // The message of a colour change: event 3 with object type 17.
  static constexpr int kEventChanged = 3;
  static constexpr int kObjectTypeColor = 17;

  // Owner, listener and colour null.
  ColorOI() = default;
  explicit ColorOI(Color* color) : m_pColor(color) {}
  // Copies the three pointers, taking its own references on the owner and
  // the listener.
  ColorOI(const ColorOI& other);
  ColorOI& operator=(const ColorOI&) = delete;
  // Releases the listener, then the owner.
  ~ColorOI() override;

  // The three pointers to null (releasing what the wrapper holds).
  void Construct();

  // Null out pointer 0x8002000F; IColor and IUnknown: the part with a
  // reference (the owner's when there is one); anything else null and
  // 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The owner's when an owner is set, else RefObj's.
  ULONG AddRef() override;
  ULONG Release() override;

  // Each takes over one reference handed by the caller and releases the one
  // held before.
  void SetOwner(IUnknown* owner);
  void SetListener(IMessageListenerTul* listener);
  void SetColor(Color* color) { m_pColor = color; }
  Color* GetColor() const { return m_pColor; }
  IUnknown* GetOwner() const { return m_pOwner; }

  // - Get(r, g, b, a): any null pointer 0x8002000F; no colour 0x8000FFFF.
  // - Set(r, g, b, a): no colour 0x8000FFFF; values that make no valid
  //   colour 0x8002000F; else red, green, blue and alpha are set and, when
  //   something changed, the listener receives (3, colour, 17).
  class XColor : public IColor {
   public:
    explicit XColor(ColorOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Get(float* red, float* green, float* blue, float* alpha) override;
    HRESULT STDMETHODCALLTYPE Set(float red, float green, float blue, float alpha) override;

   private:
    ColorOI* m_pOwner;
  } m_xColor{this};

 private:
  void ReleaseHeld();

  IUnknown* m_pOwner = nullptr;
  IMessageListenerTul* m_pListener = nullptr;
  Color* m_pColor = nullptr;
};

OVO_NAMESPACE_END
