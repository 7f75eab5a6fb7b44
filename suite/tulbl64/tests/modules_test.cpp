// DynaModule, dictionaries and the base library's start and state.
#include <gtest/gtest.h>

#include "platform/com.h"
#include "tulbl64/modules.h"

namespace {
using namespace Ovo;

// The three fake ids differ only in their last byte, so a lookup that compared less than the whole
// GUID would mix them up.
const GUID DMID_FAKE_A = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
const GUID DMID_FAKE_B = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
const GUID DMID_UNKNOWN = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};
const IID IID_FAKE = {0xAAAAAAAA, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

// A serving module: hands out a fixed object for IID_FAKE and answers the
// command "Construct" by leaving an object under "Return".
class FakeServer : public DynaModule {
 public:
  explicit FakeServer(const GUID* id) : DynaModule(id, 3) {}
  int m_nCalls = 0;
  int m_object = 42;

  HRESULT GetInterface(QC& q) override {
    // Requests for another id go to the base class, which does the routing. Only requests meant
    // for this module are answered and counted here.
    if (!IsOwnId(q.m_pModuleId)) return DynaModule::GetInterface(q);
    ++m_nCalls;
    if (!IsEqualGUID(q.m_iid, IID_FAKE)) return E_NOINTERFACE;
    // The output points at a member, so it is valid only as long as the server lives.
    q.m_pOutput = &m_object;
    return S_OK;
  }
  bool Execute(const GUID* id, const char* command, Dictionary* dict) override {
    if (!IsOwnId(id)) return DynaModule::Execute(id, command, dict);
    // The call is counted before the command is checked, so a refused command counts too.
    ++m_nCalls;
    if (!dict || std::string(command) != "Construct") return false;
    dict->SetPointer("Return", &m_object);
    return true;
  }
  bool Execute(QC& q) override {
    if (!IsOwnId(q.m_pModuleId)) return DynaModule::Execute(q);
    ++m_nCalls;
    // The reply travels back in the request object itself; code plus one lets the test see that
    // this very object reached the server.
    q.m_nTag = q.m_nCode + 1;
    q.ReturnFound(true);
    return true;
  }
  using DynaModule::Execute;
};
}  // namespace

TEST(DynaModule, RoutesRequestsToTheRegisteredModule) {
  FakeServer server(&DMID_FAKE_A);
  DynaModule sender(&DMID_ANGEO, 2);  // never started: a sender only
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(DynaModule::FindModule(&DMID_FAKE_A), &server);
  // Constructing a module does not register it; Start does. The sender can still route requests
  // without being registered.
  EXPECT_EQ(DynaModule::FindModule(&DMID_ANGEO), nullptr);

  // An id equal by value, at another address, reaches the module too.
  GUID copy = DMID_FAKE_A;
  QC q(&copy, IID_FAKE);
  EXPECT_EQ(sender.GetInterface(q), S_OK);
  EXPECT_EQ(q.m_pOutput, &server.m_object);

  // The server is found and refuses the interface itself, so this request also adds to its call
  // count.
  QC other(&DMID_FAKE_A, IID_IUnknown);
  EXPECT_EQ(sender.GetInterface(other), E_NOINTERFACE);
  EXPECT_EQ(other.m_pOutput, nullptr);

  Dictionary d;
  EXPECT_TRUE(sender.Execute(&DMID_FAKE_A, "Construct", &d));
  EXPECT_EQ(d.GetPointer("Return"), &server.m_object);

  QC cmd(&DMID_FAKE_A);
  cmd.m_nCode = 25;
  EXPECT_TRUE(sender.Execute(cmd));
  EXPECT_EQ(cmd.m_nTag, 26);
  EXPECT_TRUE(cmd.IsFound());
  // Four requests reached the server: the interface it gave, the one it refused, the Construct
  // command and the request with code 25.
  EXPECT_EQ(server.m_nCalls, 4);
}

TEST(DynaModule, UnknownTargetFailsWithoutOutput) {
  DynaModule sender(&DMID_ANGEO, 2);
  QC q(&DMID_UNKNOWN, IID_FAKE);
  // An unknown module gives the same result code as a known module that lacks the interface.
  EXPECT_EQ(sender.GetInterface(q), E_NOINTERFACE);
  EXPECT_EQ(q.m_pOutput, nullptr);
  QC e(&DMID_UNKNOWN);
  EXPECT_FALSE(sender.Execute(e));
  EXPECT_EQ(e.m_hr, E_FAIL);
  EXPECT_EQ(e.m_pOutput, nullptr);
  Dictionary d;
  EXPECT_FALSE(sender.Execute(&DMID_UNKNOWN, "Construct", &d));
  // A command that finds no module leaves the dictionary as it was.
  EXPECT_EQ(d.GetCount(), 0);
  OpC op(&DMID_UNKNOWN);
  EXPECT_FALSE(sender.Execute(op));
  // A request without a target id fails in the same way instead of reaching some module.
  QC none;
  EXPECT_EQ(sender.GetInterface(none), E_NOINTERFACE);
  // A request to the sender's own id is not routed back to itself.
  QC self(&DMID_ANGEO, IID_FAKE);
  EXPECT_EQ(sender.GetInterface(self), E_NOINTERFACE);
}

TEST(DynaModule, RegistrationLifetime) {
  {
    FakeServer a(&DMID_FAKE_B);
    // Two modules may share an id as long as only one of them is started at a time.
    FakeServer b(&DMID_FAKE_B);
    EXPECT_TRUE(a.Start());
    EXPECT_TRUE(a.Start());   // again: harmless
    EXPECT_FALSE(b.Start());  // the id is taken
    EXPECT_EQ(DynaModule::FindModule(&DMID_FAKE_B), &a);
    // Stopping a frees the id, which lets b start below. b is left running so that its destructor
    // has to take it out of the registry.
    a.Stop();
    EXPECT_EQ(DynaModule::FindModule(&DMID_FAKE_B), nullptr);
    EXPECT_TRUE(b.Start());
  }
  // Destroyed modules are gone from the registry.
  EXPECT_EQ(DynaModule::FindModule(&DMID_FAKE_B), nullptr);
  DynaModule sender(&DMID_ANGEO, 2);
  QC q(&DMID_FAKE_B, IID_FAKE);
  EXPECT_EQ(sender.GetInterface(q), E_NOINTERFACE);
}

TEST(DynaModule, Users) {
  FakeServer server(&DMID_FAKE_A);
  // The user is on the heap so that it can be destroyed before the server. Its destructor must
  // remove it from the server's list, or the server would keep a dangling pointer.
  auto* user = new DynaModule(&DMID_TRIANGULATION, 3);
  EXPECT_TRUE(server.AddUser(user));
  EXPECT_FALSE(server.AddUser(user));  // once
  EXPECT_TRUE(user->IsRegisteredAsUser());
  EXPECT_EQ(server.GetUserCount(), 1);
  delete user;  // leaves the server's user list
  EXPECT_EQ(server.GetUserCount(), 0);
}

TEST(Dictionary, TypedValues) {
  Dictionary d;
  d.SetDouble("Tolerance", 1e-6);
  d.SetInt("N", 4);
  d.SetString("OiType", "Geom2d_LineOI");
  d.SetBool("B", false);
  int x = 0;
  d.SetPointer("P", &x);
  EXPECT_TRUE(d.IsIn("Tolerance", eDictDouble));
  // The type can also be given as a plain number: 2 matches the double here and not the int under
  // "N".
  EXPECT_TRUE(d.IsIn("Tolerance", 2));
  EXPECT_FALSE(d.IsIn("N", 2));
  EXPECT_TRUE(d.IsIn("N"));
  EXPECT_DOUBLE_EQ(d.GetDouble("Tolerance"), 1e-6);
  // A missing double reads as 1e307 and not as 0, so a caller can tell it from a stored zero.
  EXPECT_EQ(d.GetDouble("Missing"), 1e307);
  int n = -1;
  EXPECT_TRUE(d.GetInt("N", n));
  EXPECT_EQ(n, 4);
  // A value of another type is not converted: the read fails and n keeps its 4.
  EXPECT_FALSE(d.GetInt("OiType", n));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(d.GetString("OiType"), "Geom2d_LineOI");
  EXPECT_EQ(d.GetString("N"), "");
  EXPECT_EQ(d.GetPointer("P"), &x);
  EXPECT_EQ(d.GetPointer("N"), nullptr);
  EXPECT_EQ(d.GetBool2("B"), eTriNo);
  // GetBool2 also accepts an int, and 4 reads as yes. A missing key gives the third state, so it
  // is not mistaken for no.
  EXPECT_EQ(d.GetBool2("N"), eTriYes);
  EXPECT_EQ(d.GetBool2("Missing"), eTriUndef);
  d.SetInt("N", 5);  // replaces
  // Setting "N" again replaces its value, so the five keys Tolerance, N, OiType, B and P remain
  // five.
  EXPECT_EQ(d.GetCount(), 5);
  EXPECT_TRUE(d.Remove("N"));
  EXPECT_FALSE(d.IsIn("N"));
}

TEST(BaseLib, StateAndInit) {
  EXPECT_TRUE(InitBaseLibDll());
  // Initialising a second time succeeds as well, so callers need not check first.
  EXPECT_TRUE(InitBaseLibDll());
  EXPECT_TRUE(IsBaseLibInitialised());
  EXPECT_FALSE(StateBaseLib::IsNet());
  StateBaseLib::SetNet(true);
  EXPECT_TRUE(StateBaseLib::IsNet());
  // The flag is static and shared by the whole process, so it is put back for the tests that
  // follow.
  StateBaseLib::SetNet(false);
  EXPECT_EQ(QC::EObjectTypeToQc(9), 1009);
  EXPECT_NE(QC::EObjectTypeToQc(8), QC::EObjectTypeToQc(9));
  EXPECT_FALSE(IsEqualGUID(DMID_GEOM, DMID_TALVANE));
}
