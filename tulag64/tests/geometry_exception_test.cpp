// The library's exception and the reference manager.
#include <gtest/gtest.h>

#include <string>

#include "geometry/base/GeometryException.h"
#include "geometry/base/RefManager.h"

using namespace Ovo;

TEST(GeometryException, ErrorMessageIsCutToTheBuffer) {
  GeometryException e("Invalid Arc", "MArc", "GetPoint");
  // The filler has no zero byte, so the string comparison passes only if the call writes its own
  // terminator: four characters of text plus the zero fill the five bytes.
  char buf[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf));
  EXPECT_STREQ(buf, "Inva");

  char big[64];
  EXPECT_TRUE(e.GetErrorMessage(big, sizeof big));
  EXPECT_STREQ(big, "Invalid Arc");
}

TEST(GeometryException, NullBufferOrZeroSizeWritesNothing) {
  GeometryException e("Invalid Arc");
  EXPECT_FALSE(e.GetErrorMessage(nullptr, 10));
  char one = 'z';
  EXPECT_FALSE(e.GetErrorMessage(&one, 0));
  EXPECT_EQ(one, 'z');
  char term = 'z';
  // One byte has room for the terminator alone, which still counts as success: the call returns
  // true with an empty text.
  EXPECT_TRUE(e.GetErrorMessage(&term, 1));
  EXPECT_EQ(term, '\0');
}

TEST(GeometryException, LongMessageKeepsItsFirst259Characters) {
  const std::string msg(300, 'a');
  GeometryException e(msg.c_str());
  EXPECT_EQ(e.GetMessageA(), std::string(259, 'a'));
  // A null message clears the stored text instead of leaving the previous 259 characters in place.
  e.SetMessage(nullptr);
  EXPECT_EQ(e.GetMessageA(), "");
}

TEST(GeometryException, SameKindClassAndMethodIsTheSame) {
  using E = GeometryException;
  E a(E::eTypeSelfIntersection, "self intersecting loop", "MLineStrip", "GetOrientation()");
  // Differs from the first exception in its text alone, which the comparison ignores; the next two
  // each change one field that does count.
  E otherMessage(E::eTypeSelfIntersection, "other text", "MLineStrip", "GetOrientation()");
  E otherMethod(E::eTypeSelfIntersection, "self intersecting loop", "MLineStrip", "Reverse()");
  E otherKind(E::eTypeGeneral, "self intersecting loop", "MLineStrip", "GetOrientation()");
  EXPECT_TRUE(a.IsTheSameAs(&otherMessage));
  EXPECT_FALSE(a.IsTheSameAs(&otherMethod));
  EXPECT_FALSE(a.IsTheSameAs(&otherKind));
  EXPECT_FALSE(a.IsTheSameAs(nullptr));
}

TEST(GeometryException, CodeConstructorKeepsKindZero) {
  GeometryException e(GeometryException::eTypeSelfIntersection, 42u, "msg");
  EXPECT_EQ(e.GetType(), GeometryException::eTypeGeneral);
  EXPECT_EQ(e.GetCode(), 42u);
  EXPECT_EQ(e.GetMessageA(), "msg");
}

TEST(GeometryException, ThrownByPointerAndCaughtAsClassLibraryException) {
  bool caught = false;
  try {
    throw new GeometryException("Zero radius Circle2D", "Circle2D", "Init");
  } catch (CException* e) {
    // The result is kept in a flag checked after the handler, so the test also fails if nothing is
    // thrown.
    caught = e->IsKindOf(RUNTIME_CLASS(GeometryException));
    char buf[64];
    e->GetErrorMessage(buf, sizeof buf);
    EXPECT_STREQ(buf, "Zero radius Circle2D");
    // The exception was thrown as a heap pointer, so the handler must free it, and only after its
    // last use.
    e->Delete();
  }
  EXPECT_TRUE(caught);
}

namespace {
// A client that counts its references and what it was told.
struct CountingClient : IClientIntern {
  // Starts at one for the test's own hold on the object, so a client listed once reads 2. Release
  // only counts down and never deletes, because the clients live on the stack.
  int refs = 1;
  int notices = 0;
  void* last = nullptr;
  RefManager* removeFrom = nullptr;  // removes itself while told, when set

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClientIntern)) {
      *ppv = this;
      // By the COM rule, a pointer handed out carries its own reference, which the caller must
      // release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  HRESULT STDMETHODCALLTYPE OnNotify(LONG code, void* object) override {
    EXPECT_EQ(code, IClientIntern::kDeleting);
    ++notices;
    last = object;
    // Changes the manager's list from inside the manager's own notification loop.
    if (removeFrom != nullptr) removeFrom->RemoveClient(this);
    return S_OK;
  }
};
}  // namespace

TEST(RefManager, ClientsAreListedOnceWithOneReference) {
  RefManager m;
  CountingClient a, b;
  m.AddClient(&a);
  // Adding a listed client again takes no second reference: the count stays at 1 + 1 = 2.
  m.AddClient(&a);
  m.AddClient(&b);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(a.refs, 2);
  EXPECT_EQ(m.Find(&b), 1);
  m.RemoveClient(&a);
  EXPECT_EQ(a.refs, 1);
  EXPECT_EQ(m.Find(&a), -1);
  EXPECT_EQ(m.Find(&b), 0);  // later clients move up
  CountingClient stranger;
  // Removing a client that was never listed must not release it, or its count would drop to 0.
  m.RemoveClient(&stranger);
  EXPECT_EQ(stranger.refs, 1);
  m.RemoveClient(&b);
}

TEST(RefManager, NotifiesEveryClientInOrderAndCopiesTakeReferences) {
  RefManager m;
  m.NotifyDeleting(nullptr);  // no clients: nothing happens
  CountingClient a, b;
  m.AddClient(&a);
  m.AddClient(&b);
  int element = 0;
  m.NotifyDeleting(&element);
  EXPECT_EQ(a.notices, 1);
  EXPECT_EQ(b.notices, 1);
  EXPECT_EQ(b.last, &element);
  {
    RefManager copy(m);
    // One own reference, one from the manager and one from the copy; the assignment below adds the
    // fourth.
    EXPECT_EQ(a.refs, 3);
    RefManager assigned;
    assigned = m;
    EXPECT_EQ(b.refs, 4);
  }
  // Destruction does not release the clients.
  EXPECT_EQ(a.refs, 4);
}

TEST(RefManager, ClientMayRemoveItselfWhileTold) {
  RefManager m;
  CountingClient a, b;
  a.removeFrom = &m;
  m.AddClient(&a);
  m.AddClient(&b);
  // Removing the first client moves the second from index 1 to 0 during the loop. A loop that
  // simply stepped on to index 1 would skip it, so its single notice shows that both were told.
  m.NotifyDeleting(&m);
  EXPECT_EQ(a.notices, 1);
  EXPECT_EQ(b.notices, 1);
  EXPECT_EQ(m.size(), 1u);
  m.RemoveClient(&b);
}
