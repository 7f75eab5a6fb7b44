// COM apartments and the process's class table.
#include <gtest/gtest.h>

#include <thread>

#include "platform/com.h"
#include "platform/comimpl.h"

namespace {
// The three ids differ in their first field only. CLSID_Nothing stays unregistered, for the
// lookups that must fail.
constexpr IID IID_IWidget = {0x5e1f0c2a, 0x7d3b, 0x4a9e, {0x9c, 0x11, 0x2f, 0x40, 0x6b, 0x8d, 0x13, 0x57}};
constexpr CLSID CLSID_Widget = {0x5e1f0c2b, 0x7d3b, 0x4a9e, {0x9c, 0x11, 0x2f, 0x40, 0x6b, 0x8d, 0x13, 0x57}};
constexpr CLSID CLSID_Nothing = {0x5e1f0c2c, 0x7d3b, 0x4a9e, {0x9c, 0x11, 0x2f, 0x40, 0x6b, 0x8d, 0x13, 0x57}};

// The protected destructor prevents deleting through the interface, so the object has to be given
// up with Release.
struct IWidget : IUnknown {
  virtual int STDMETHODCALLTYPE Answer() = 0;

 protected:
  ~IWidget() = default;
};
class Widget : public ComObject<IWidget, IID_IWidget> {
 public:
  int STDMETHODCALLTYPE Answer() override { return 42; }
};

class WidgetFactory : public ComObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    // Counts before the aggregation check, so created rises even for a refused call. A count of 0
    // therefore proves that the factory was not reached at all.
    ++created;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* w = new Widget;
    // The new object starts with one reference and a successful query adds the caller's. Release
    // then drops the first one, which leaves the caller with 1, or destroys the object when the
    // query failed.
    const HRESULT hr = w->QueryInterface(riid, ppv);
    w->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
  int created = 0;
};

// Initialises the thread for one test and undoes it.
struct Initialised {
  Initialised() { EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  ~Initialised() { CoUninitialize(); }
};
}  // namespace

TEST(Apartment, CountsPerThread) {
  EXPECT_EQ(CoGetInitializeCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE means the thread was initialised already. The call still counts and needs its own
  // CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoGetInitializeCount(), 3);
  // A thread can't change its model, and the refused call leaves the count at 3, so it must not be
  // paired with CoUninitialize.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(CoGetInitializeCount(), 3);
  // The count and the model belong to the thread, so a new one starts at 0 and may choose the
  // other model.
  std::thread([] {
    EXPECT_EQ(CoGetInitializeCount(), 0);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
  }).join();
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoGetInitializeCount(), 0);
  CoUninitialize();  // unmatched: stays at 0
  EXPECT_EQ(CoGetInitializeCount(), 0);
  // S_OK, not S_FALSE, shows that the unmatched call left no negative count behind.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(ClassTable, CreatesThroughRegisteredFactoryWithBalancedCounts) {
  Initialised init;
  auto* factory = new WidgetFactory;
  ASSERT_EQ(CoRegisterClassFactory(CLSID_Widget, factory), S_OK);
  // One reference is the test's own and the other the table's. The refused second registration
  // must not add a third.
  EXPECT_EQ(factory->RefCount(), 2u);
  EXPECT_EQ(CoRegisterClassFactory(CLSID_Widget, factory), CO_E_OBJISREG);
  EXPECT_EQ(factory->RefCount(), 2u);

  IWidget* w = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_INPROC_SERVER, IID_IWidget, reinterpret_cast<void**>(&w)),
            S_OK);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Answer(), 42);
  // RefCount belongs to the implementing class and not to the interface, hence the cast.
  EXPECT_EQ(static_cast<Widget*>(w)->RefCount(), 1u);  // the caller holds the only one
  w->Release();
  EXPECT_EQ(factory->RefCount(), 2u);

  IClassFactory* cf = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&cf)),
            S_OK);
  EXPECT_EQ(cf, factory);
  EXPECT_EQ(factory->RefCount(), 3u);
  cf->Release();

  // Starts as a non-null value, so the null afterwards shows that a failing call clears the
  // result.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_INPROC_SERVER, nullptr, IID_IWidget, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(factory->RefCount(), 2u);

  ASSERT_EQ(CoRevokeClassFactory(CLSID_Widget), S_OK);
  // Revoking gives up the table's reference, and the one left is released at the end of the test.
  EXPECT_EQ(factory->RefCount(), 1u);
  EXPECT_EQ(CoRevokeClassFactory(CLSID_Widget), REGDB_E_CLASSNOTREG);
  // Fetching the class object makes no instance, so the one CoCreateInstance is all that was
  // counted.
  EXPECT_EQ(factory->created, 1);
  factory->Release();
}

TEST(ClassTable, RefusesUnknownClassesAggregationAndOtherContexts) {
  Initialised init;
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoGetClassObject(CLSID_Nothing, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_Nothing, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);

  auto* factory = new WidgetFactory;
  ASSERT_EQ(CoRegisterClassFactory(CLSID_Widget, factory), S_OK);
  auto* outer = new Widget;
  EXPECT_EQ(CoCreateInstance(CLSID_Widget, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  // CreateInstance would have counted the call, so the refusal came before the factory was asked.
  EXPECT_EQ(factory->created, 0);
  // The class is registered, but a request for a local server alone is not served from this table.
  EXPECT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(factory->RefCount(), 2u);
  outer->Release();
  CoRevokeClassFactory(CLSID_Widget);
  factory->Release();
}

TEST(ClassTable, NeedsAnInitialisedThread) {
  auto* factory = new WidgetFactory;
  // Registering works here without initialising the thread first. Getting the class object and
  // creating an instance don't.
  ASSERT_EQ(CoRegisterClassFactory(CLSID_Widget, factory), S_OK);
  std::thread([] {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &p),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_INPROC_SERVER, IID_IWidget, &p), CO_E_NOTINITIALIZED);
    // Once initialised the same thread may create.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // The factory was registered on another thread, so the table is shared by the whole process
    // while initialisation is per thread.
    ASSERT_EQ(CoCreateInstance(CLSID_Widget, nullptr, CLSCTX_INPROC_SERVER, IID_IWidget, &p), S_OK);
    static_cast<IWidget*>(p)->Release();
    CoUninitialize();
  }).join();
  // The thread has been joined, so its references are settled and the count is back to the test's
  // and the table's.
  EXPECT_EQ(factory->RefCount(), 2u);
  CoRevokeClassFactory(CLSID_Widget);
  factory->Release();
}
