// FrameOI: the COM wrapper of a Frame, with the parts XFrame (IFrame, and
// I3DObject as its base) and XFrame2 (IFrame2).
//
// Wrapper rules of the kernel: a wrapper made with new has the count 0; its
// creator's first QueryInterface makes it 1 and hands that reference on;
// the last Release deletes it. A wrapper over a given frame never frees it
// and must not outlive it unless Detach ran; one made without a frame holds
// its own (the global frame at first).
//
// Results: a null out pointer or record 0x8002000F; an axis index outside
// 0 to 2 0x8002000B; a direction the frame refuses (null, or an x or y
// parallel to z) 0x8002000F with the frame unchanged; IFrame2::Rotate with
// an axis outside 0 to 2 0x8002000B. Update does nothing (S_OK).
#pragma once

#include <string>

#include "platform/com.h"
#include "talvane.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class FrameOI : public RefObj {
  DECLARE_DYNAMIC(FrameOI)
 public:
  // Over the given frame (not owned), or over an own global frame.
  explicit FrameOI(Frame* frame = nullptr);
  FrameOI(const FrameOI&) = delete;
  FrameOI& operator=(const FrameOI&) = delete;
  ~FrameOI() override = default;

  // A new wrapper over an own frame (a copy of the given one, else the
  // global frame), handed out as IFrame with one reference; null when out
  // of memory.
  static IFrame* Create(const Frame* initial = nullptr);
  // The wrapper behind an interface of this class; null for null or for
  // another implementation.
  static FrameOI* GetInverse(IUnknown* unknown);

  // IFrame, I3DObject and IUnknown: XFrame; IFrame2: XFrame2;
  // IID_NativeObject: this wrapper without a reference.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  Frame& GetFrame() { return *m_pFrame; }
  // For the holder of the given frame before the frame goes: the wrapper
  // takes a copy of it and refers to that from now on, so that clients still
  // holding the wrapper read the last state instead of freed memory.
  void Detach();
  const std::string& GetName() const { return m_strName; }
  bool IsVisible() const { return m_bVisible; }

  class XFrame : public IFrame {
   public:
    explicit XFrame(FrameOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
    HRESULT STDMETHODCALLTYPE IsVisible(VARIANT_BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE SetVisible(VARIANT_BOOL visible) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE SetOrigin(double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE GetOrigin(double* x, double* y, double* z) override;
    HRESULT STDMETHODCALLTYPE SetAxis(int axis, double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE GetAxis(int axis, double* x, double* y, double* z) override;

   private:
    FrameOI* m_pOwner;
  } m_xFrame{this};

  class XFrame2 : public IFrame2 {
   public:
    explicit XFrame2(FrameOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetFrame(Frame_Tul* frame) override;
    HRESULT STDMETHODCALLTYPE SetFrame(Frame_Tul* frame) override;
    HRESULT STDMETHODCALLTYPE ToGlobal(VynPoint* point) override;
    HRESULT STDMETHODCALLTYPE ToLocal(VynPoint* point) override;
    HRESULT STDMETHODCALLTYPE Rotate(double angle, int axis) override;

   private:
    FrameOI* m_pOwner;
  } m_xFrame2{this};

 private:
  Frame m_own;
  Frame* m_pFrame;
  std::string m_strName;
  bool m_bVisible = true;
};

OVO_NAMESPACE_END
