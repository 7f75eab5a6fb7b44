// The control library through a headless host: registration and its key
// set, the in-process server path, the type library registered from the
// control's own file, unregistration, class objects, start-up; and the host's
// container services driving a test control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/TestHost.h"
#include "tulbl64/modules.h"
#include "tulcom64/TalvoModule.h"
#include "tuldex64/DataExcModule.h"
#include "tulgme64/GeomModule.h"
#include "tulml64/MeshLibModule.h"

using namespace ovotest;

namespace {
// One registered class: its CLSID as braced text, just as it appears in the key names, and its
// ProgID.
struct ClassRow {
  const char* clsid;
  const char* progId;
};
// Kept apart from the other classes because it has more sub-keys when registered, and because part
// of its class key survives unregistration.
const ClassRow kControl = {"{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}", "TALVANE.TalvaneCtrl.1"};
// The order matters for the first row: the tests use kOthers[0] as the class that is available
// beside the control, and as the sample for the InprocServer32 text of the other classes.
const ClassRow kOthers[] = {
    {"{DA3EF301-E066-42EE-BCF4-4EAFCB41DCB5}", "TALVANE.TULAPI.1"},
    {"{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}", "TALVANE.Model.1"},
    {"{44886EA6-F4FC-420A-A27B-BF095946D608}", "TALVANE.Section3D.1"},
    {"{BF14B870-93AF-4822-89F3-A78ED9207483}", "TALVANE.SectionSOR.1"},
    {"{CBFE8FE5-5873-48B1-8F10-678D818E218E}", "TALVANE.VynObjGenerator.1"},
    {"{A6BA1ACE-E431-4400-9562-F6563E8B8071}", "TALVANE.TalvanePropPage.1"},
    {"{7ADF34BD-8B02-41D8-A52C-7EBA3A0E7FE1}", "Talvane.TalvoPropPageRender"},
};
// The registration test pairs each index with its description: the first is the scripting
// category, the second the one for initialising from persistent data.
const char* kCategories[] = {"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "{7DD95802-9882-11CF-9FA9-00AA006C42C4}"};
const char* kTypeLib = "TypeLib\\{11B9E887-5331-431E-9348-BA3F6C1CB487}";

// The key lists are compared as whole vectors, so the expected one has to be in the same order as
// what ClassesKeys returns. Case is folded for the comparison only; the keys keep their spelling,
// and a key in the wrong case still fails the test.
std::vector<std::string> Sorted(std::vector<std::string> keys) {
  const auto lower = [](std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  return keys;
}

// What unregistration leaves: the categories, and the control's class key
// holding the categories it implements (keys of the categories manager).
std::vector<std::string> KeysAfterUnregistration() {
  const std::string ctl = std::string("CLSID\\") + kControl.clsid;
  // Five fixed keys, and two more for each of the two categories: nine in all. The bare "CLSID"
  // and "TypeLib" parents stay although the entries below them are gone.
  std::vector<std::string> keys = {"CLSID", ctl, ctl + "\\Implemented Categories", "Component Categories",
                                   "TypeLib"};
  for (const char* cat : kCategories) {
    keys.push_back(ctl + "\\Implemented Categories\\" + cat);
    keys.push_back(std::string("Component Categories\\") + cat);
  }
  return Sorted(keys);
}

std::vector<std::string> KeysAfterRegistration() {
  // Starts from what unregistration leaves, since registration writes those keys as well. To the
  // nine come nine sub-keys of the control, three ProgID keys, five keys for each of the seven
  // other classes and six for the type library: 9 + 9 + 3 + 35 + 6 = 62. As the lists must be
  // equal, an extra key fails the test just as a missing one does.
  std::vector<std::string> keys = KeysAfterUnregistration();
  const std::string ctl = std::string("CLSID\\") + kControl.clsid;
  for (const char* sub : {"Control", "InprocServer32", "Insertable", "MiscStatus", "MiscStatus\\1", "ProgID",
                          "ToolboxBitmap32", "TypeLib", "Version"})
    keys.push_back(ctl + "\\" + sub);
  keys.push_back(kControl.progId);
  keys.push_back(std::string(kControl.progId) + "\\CLSID");
  keys.push_back(std::string(kControl.progId) + "\\Insertable");
  for (const ClassRow& row : kOthers) {
    const std::string key = std::string("CLSID\\") + row.clsid;
    // The other classes get a plain set: class key, server path, ProgID, and the ProgID's way back
    // to the CLSID. They have no version, type library or control keys.
    keys.insert(keys.end(), {key, key + "\\InprocServer32", key + "\\ProgID", row.progId,
                             std::string(row.progId) + "\\CLSID"});
  }
  const std::string lib = kTypeLib;
  keys.insert(keys.end(), {lib, lib + "\\1.3", lib + "\\1.3\\0", lib + "\\1.3\\0\\win64", lib + "\\1.3\\FLAGS",
                           lib + "\\1.3\\HELPDIR"});
  return Sorted(keys);
}

// Each test has its own sandbox, which holds the installed library, the registry and the log. The
// library runs in child processes, and the parent then reads what they left in the sandbox.
class Host : public ::testing::Test {
 protected:
  std::string LogText() const {
    return Sandbox::ReadAll(box.DriveC() + "/ProgramData/Quellmark/6.0/Quellmark.log");
  }
  // Loads the control from path in a child, runs the exports named in
  // calls (register, unregister) and reports their results.
  Report Run(const std::string& path, const std::vector<std::string>& calls) {
    // The calls run in order in one process with one load of the library. To run them in separate
    // processes, as an installer would, call Run once for each.
    return RunInChild([&](Report& r) {
      CoInitialize(nullptr);
      ControlLibrary lib;
      if (!LoadLibraryExports(path, lib)) {
        r["load"] = "failed";
        return;
      }
      for (std::size_t i = 0; i < calls.size(); ++i) {
        // Any word other than "register" unregisters, so a misspelt call does not show as an error
        // here.
        const HRESULT hr = calls[i] == "register" ? lib.registerServer() : lib.unregisterServer();
        // The position is part of the key, so {"register", "unregister"} reports "0register" and
        // "1unregister", and the same call can be made twice without one result replacing the
        // other.
        r[std::to_string(i) + calls[i]] = Hex(hr);
      }
    });
  }
  Sandbox box;
};

TEST_F(Host, RegistrationWritesTheExactKeySetAndUnregistrationLeavesTheCategories) {
  // The library is installed in the sandbox, but the registry holds the path as the library sees
  // it, under C:\Suite.
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  Report r = Run(path, {"register"});
  ASSERT_EQ(r["0register"], "0x00000000") << r["died"] << r["load"];
  EXPECT_EQ(ClassesKeys(), KeysAfterRegistration());
  const std::string ctl = std::string("CLSID\\") + kControl.clsid;
  EXPECT_EQ(ClassesText(ctl), "Ovo Kernel Control");
  EXPECT_EQ(ClassesText(ctl + "\\InprocServer32"), "C:\\Suite\\Osmeria.ocx");
  EXPECT_EQ(ClassesText(ctl + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesText(ctl + "\\MiscStatus\\1"), "131473");  // 0x20191
  EXPECT_EQ(ClassesText(ctl + "\\TypeLib"), "{11B9E887-5331-431E-9348-BA3F6C1CB487}");
  EXPECT_EQ(ClassesText(ctl + "\\Version"), "1.3");
  EXPECT_EQ(ClassesText(std::string(kTypeLib) + "\\1.3\\0\\win64"), "C:\\Suite\\Osmeria.ocx");
  EXPECT_EQ(ClassesText(std::string("Component Categories\\") + kCategories[0], "409"),
            "Controls that are safely scriptable");
  EXPECT_EQ(ClassesText(std::string("Component Categories\\") + kCategories[1], "409"),
            "Controls safely initializable from persistent data");
  // A registration that succeeds writes nothing to the log.
  EXPECT_EQ(LogText(), "");

  // A second child loads the library afresh, so unregistration works from the registry alone and
  // not from anything the first process kept in memory.
  r = Run(path, {"unregister"});
  ASSERT_EQ(r["0unregister"], "0x00000000") << r["died"];
  EXPECT_EQ(ClassesKeys(), KeysAfterUnregistration());
}

TEST_F(Host, InprocServerOfAPlainFolderStaysAsTheClassLibraryWroteIt) {
  // The returned path is not used: the test loads the same file by a spelling of its own.
  InstallLibrary(box, OSMERIA_OCX, "Tools", true);
  // Loaded by a path that the own path normalises: the class library
  // writes it as loaded, the rewrite would write it folded.
  const Report r = Run("C:\\Tools\\..\\Tools\\Osmeria.ocx", {"register"});
  // This test and the next differ in the dot in the folder's name. Without it the server path
  // keeps the "..", and with it the control's entry is written again in its folded form.
  ASSERT_EQ(r.at("0register"), "0x00000000");
  EXPECT_EQ(ClassesText(std::string("CLSID\\") + kControl.clsid + "\\InprocServer32"),
            "C:\\Tools\\..\\Tools\\Osmeria.ocx");
}

TEST_F(Host, InprocServerOfADottedFolderIsRewrittenWithTheLongPath) {
  InstallLibrary(box, OSMERIA_OCX, "Suite.2", true);
  const Report r = Run("C:\\Suite.2\\..\\Suite.2\\Osmeria.ocx", {"register"});
  ASSERT_EQ(r.at("0register"), "0x00000000");
  // The path that was loaded goes into Suite.2, out and in again; the entry has that detour
  // removed.
  EXPECT_EQ(ClassesText(std::string("CLSID\\") + kControl.clsid + "\\InprocServer32"), "C:\\Suite.2\\Osmeria.ocx");
  // The other classes keep what the class library wrote.
  EXPECT_EQ(ClassesText(std::string("CLSID\\") + kOthers[0].clsid + "\\InprocServer32"),
            "C:\\Suite.2\\..\\Suite.2\\Osmeria.ocx");
}

// The type library is the control's own resource: no file beside it needed.
TEST_F(Host, TypeLibraryIsRegisteredFromTheControlsOwnFile) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "NoTlb", false);
  Report r = Run(path, {"register"});
  ASSERT_EQ(r.at("0register"), "0x00000000") << r["died"] << LogText();
  // The registered library path is the control's own file, which is where a client will load the
  // type library from.
  EXPECT_EQ(ClassesText(std::string(kTypeLib) + "\\1.3\\0\\win64"), "C:\\NoTlb\\Osmeria.ocx");
  EXPECT_EQ(ClassesText(std::string(kTypeLib) + "\\1.3"), "Osmeria");
  EXPECT_EQ(LogText(), "");
}

TEST_F(Host, UnregistrationDeletesModelAndSectionKeysWithForeignSubKeys) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  ASSERT_EQ(Run(path, {"register"}).at("0register"), "0x00000000");
  // Two of the keys lie under class keys and two under ProgIDs, at different depths. They stand
  // for keys that registration did not write, so a deletion that removes only known or empty keys
  // would leave them behind.
  for (const char* foreign : {"CLSID\\{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}\\Written\\By\\Others",
                              "CLSID\\{44886EA6-F4FC-420A-A27B-BF095946D608}\\Others", "TALVANE.Model.1\\Others",
                              "TALVANE.SectionSOR.1\\Shell\\Open"}) {
    HKEY k = nullptr;
    // RegCreateKeyA also creates the levels in between, so one call makes the whole branch. The
    // handle is not needed after that.
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, foreign, &k), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  ASSERT_EQ(Run(path, {"unregister"}).at("0unregister"), "0x00000000");
  // Comparing the full set shows both that the foreign branches went with their parents and that
  // nothing else was lost.
  EXPECT_EQ(ClassesKeys(), KeysAfterUnregistration());
}

TEST_F(Host, CorruptRegistryFailsBothWaysAndIsLeftAsItWas) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  const std::string corrupt = "ovo-registry 1\nkey HKLM\n";  // cut short
  // Written before the child starts, so the library meets the damaged registry from its first
  // access.
  Sandbox::WriteAll(OvoRegistryFile(), corrupt);
  const Report r = Run(path, {"register", "unregister"});
  // The two ways fail with different codes: 0x80040201 is the self-registration error for classes,
  // 0x80040200 the one for the type library.
  EXPECT_EQ(r.at("0register"), "0x80040201");
  EXPECT_EQ(r.at("1unregister"), "0x80040200");
  // The file must be the same text as before. A failed call that saved an empty or partly read
  // registry over it would destroy what could still be recovered.
  EXPECT_EQ(Sandbox::ReadAll(OvoRegistryFile()), corrupt);
  EXPECT_NE(LogText().find("  264  0 0\r\n"), std::string::npos);
}

TEST_F(Host, UnregistrationWithoutARegisteredTypeLibraryFails) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  // Nothing was registered before, so there is no type library entry to remove, and unregistration
  // reports the type library error instead of success.
  const Report r = Run(path, {"unregister"});
  EXPECT_EQ(r.at("0unregister"), "0x80040200");
}

TEST_F(Host, ClassesOfLaterPartsAreNotAvailable) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  const Report r = RunInChild([&](Report& out) {
    CoInitialize(nullptr);
    ControlLibrary lib;
    if (!LoadLibraryExports(path, lib)) return;
    // The table is copied so that the control and a CLSID that no class has can go through the
    // same loop. The ProgID serves as the report key.
    std::vector<ClassRow> all(std::begin(kOthers), std::end(kOthers));
    all.push_back(kControl);
    all.push_back({"{00000000-0000-0000-0000-000000000001}", "unknown"});
    for (const ClassRow& row : all) {
      void* factory = reinterpret_cast<void*>(1);
      // The CLSID text is parsed and dereferenced without a check, so each row must hold a
      // well-formed GUID. The pointer starts as 1 to show that a refusal sets it to null.
      const HRESULT hr = lib.getClassObject(*GuidFromString(row.clsid), IID_IClassFactory, &factory);
      out[row.progId] = Hex(hr) + (factory == nullptr ? " null" : " set");
    }
    // The factories obtained above are still held at this point. The expected S_OK shows that a
    // class object by itself does not keep the library loaded; created objects do.
    out["canUnload"] = Hex(lib.canUnloadNow());
    out["about"] = std::to_string(lib.showAbout());
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // The control's and the global API object's classes are there; the
  // others come with their parts.
  EXPECT_EQ(r.at(kOthers[0].progId), "0x00000000 set");
  for (const ClassRow& row : kOthers) {
    // Compares addresses, not texts: the loop variable is a reference into kOthers, so this skips
    // exactly the first row.
    if (&row == &kOthers[0]) continue;
    EXPECT_EQ(r.at(row.progId), "0x80040111 null") << row.progId;
  }
  EXPECT_EQ(r.at(kControl.progId), "0x00000000 set");
  EXPECT_EQ(r.at("unknown"), "0x80040111 null");
  EXPECT_EQ(r.at("canUnload"), "0x00000000");
  EXPECT_EQ(r.at("about"), "0");
}

TEST_F(Host, StartUpStartsTheSuiteModulesInTheProcess) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite.2", true);
  const Report r = RunInChild([&](Report& out) {
    ControlLibrary lib;
    if (!LoadLibraryExports(path, lib)) return;
    using Ovo::DynaModule;
    // Nothing is called on the library before these look-ups, so each module that is found was
    // started by the load itself. The ids are looked up by address.
    out["view"] = DynaModule::FindModule(&Ovo::DMID_VIEW) != nullptr ? "started" : "missing";
    out["modeller"] = DynaModule::FindModule(&Ovo::DMID_MODELLER) != nullptr ? "started" : "missing";
    out["dataexc"] = DynaModule::FindModule(&Ovo::DMID_DATAEXC) != nullptr ? "started" : "missing";
    out["meshlib"] = DynaModule::FindModule(&Ovo::DMID_MESHLIB) != nullptr ? "started" : "missing";
    out["talvocom"] = DynaModule::FindModule(&Ovo::DMID_TALVOCOM) != nullptr ? "started" : "missing";
    out["geom"] = DynaModule::FindModule(&Ovo::DMID_GEOM) != nullptr ? "started" : "missing";
    // One user is expected: loading the library once has to take the geometry module once.
    out["geomUsers"] = std::to_string(Ovo::dynaModuleGeom.GetUserCount());
    out["hostPath"] = Ovo::theState.GetHostPath();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const char* m : {"view", "modeller", "dataexc", "meshlib", "talvocom", "geom"}) EXPECT_EQ(r.at(m), "started") << m;
  EXPECT_EQ(r.at("geomUsers"), "1");
  EXPECT_EQ(r.at("hostPath"), "C:\\Suite.2\\Osmeria.ocx");
  // 347 is the entry that the next test provokes with a geometry module that does not start; a
  // good start must not write it.
  EXPECT_EQ(LogText().find("347"), std::string::npos);
}

TEST_F(Host, GeometryModuleThatDoesNotStartLeavesAnEntryAndTheLibraryRuns) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", true);
  const Report r = RunInChild([&](Report& out) {
    // Another module holds the geometry module's id, so InitGeomDll fails.
    static Ovo::DynaModule squatter(&Ovo::DMID_GEOM, Ovo::DynaModule::eConfigSuite);
    // This has to come before the load, since the library starts its modules while it loads and
    // would otherwise get the id first.
    squatter.Start();
    ControlLibrary lib;
    if (!LoadLibraryExports(path, lib)) return;
    out["canUnload"] = Hex(lib.canUnloadNow());
  });
  EXPECT_EQ(r.at("canUnload"), "0x00000000");  // started: not E_FAIL
  EXPECT_NE(LogText().find("  347  0 0\r\n"), std::string::npos) << LogText();
}

// ---------------------------------------------------------------- the host's services
constexpr IID kHostTestEvents = {0x6F1E2A02, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
// The same GUID appears as text in the InprocServer32 check at the end of the test below, so the
// two must change together.
constexpr CLSID kHostTestCtrl = {0x6F1E2A00, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

// Looks up the id of one name. On failure it gives DISPID_UNKNOWN and not the 0 that id starts
// with, because 0 is DISPID_VALUE, a valid id for a default member, and Invoke could then reach
// the wrong one.
DISPID IdOf(IDispatch* d, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  return SUCCEEDED(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) ? id : DISPID_UNKNOWN;
}

TEST_F(Host, DrivesAControlThroughSiteBagSinkAndWindow) {
  const std::string path = InstallLibrary(box, HOST_TEST_CTRL, "Controls", false);
  const Report r = RunInChild([&](Report& out) {
    CoInitialize(nullptr);
    ControlLibrary lib;
    if (!LoadLibraryExports(path, lib)) return;
    out["register"] = Hex(lib.registerServer());
    IClassFactory* factory = nullptr;
    out["classObject"] = Hex(lib.getClassObject(kHostTestCtrl, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    if (factory == nullptr) return;
    IUnknown* control = nullptr;
    out["create"] = Hex(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control)));
    factory->Release();
    if (control == nullptr) return;
    {
      // The block ends the embedding's life before the library is asked whether it can unload.
      Embedding host;
      // Site, bag and sink are prepared before Embed, since the control may read them while it is
      // being embedded. UserMode false comes back as the second number of the event.
      host.site->userMode = false;
      VARIANT caption;
      VariantInit(&caption);
      caption.vt = VT_BSTR;
      caption.bstrVal = SysAllocStringUtf8("from the bag");
      host.bag->Set("Caption", caption);
      // The test gives up its own string at once, so the caption that is read later has to come
      // from what the bag kept.
      VariantClear(&caption);
      host.sink->answerParam1 = true;
      host.sink->param1Value = true;
      out["embed"] = host.Embed(control, kHostTestEvents, true) ? "ok" : Hex(host.lastHr);
      // The creation's reference is dropped whether or not embedding worked; from here the control
      // lives only by the references that host holds.
      control->Release();
      if (host.dispatch == nullptr) return;

      VARIANT value;
      VariantInit(&value);
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      // The name is in lower case here and "Caption" in the bag, so this read also covers a
      // look-up that ignores case.
      host.dispatch->Invoke(IdOf(host.dispatch, u"caption"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value,
                            nullptr, nullptr);
      out["caption"] = value.vt == VT_BSTR ? Utf16ToUtf8(BstrView(value.bstrVal)) : "?";
      // Frees the string and leaves the variant empty, ready to take the result of the next
      // Invoke.
      VariantClear(&value);

      VARIANT arg;
      VariantInit(&arg);
      arg.vt = VT_I4;
      arg.lVal = 5;
      DISPPARAMS one{&arg, nullptr, 1, 0};
      // The control's method fires an event with the argument and returns what the sink wrote into
      // param1. With 5 going in and the sink set to answer true, the result is 1.
      host.dispatch->Invoke(IdOf(host.dispatch, u"Ask"), IID_NULL, 0, DISPATCH_METHOD, &one, &value, nullptr, nullptr);
      out["answer"] = value.vt == VT_I4 ? std::to_string(value.lVal) : "?";
      out["events"] = std::to_string(host.sink->events.size());
      if (!host.sink->events.empty()) {
        const auto& e = host.sink->events[0];
        // -9 stands for an argument that did not arrive, so "1:5,0" is reached only when event 1
        // carries both numbers, and a missing second one cannot pass for a UserMode of 0.
        out["event"] = std::to_string(e.id) + ":" + std::to_string(e.ints.size() > 0 ? e.ints[0] : -9) + "," +
                       std::to_string(e.ints.size() > 1 ? e.ints[1] : -9);
      }
      out["window"] = IsWindow(host.parent) ? "parent" : "none";
      // Emptied first, so that the caption found after saving was written by the control and is
      // not left over from the test's own setting.
      host.bag->Clear();
      out["save"] = Hex(host.SaveToBag());
      const VARIANT* saved = host.bag->Get("Caption");
      out["saved"] = saved != nullptr && saved->vt == VT_BSTR ? Utf16ToUtf8(BstrView(saved->bstrVal)) : "?";
      // Taken out before the block ends and before canUnloadNow is asked, as a reference that
      // remained on the control would change that answer.
      host.Unembed();
    }
    out["canUnload"] = Hex(lib.canUnloadNow());
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("register"), "0x00000000");
  EXPECT_EQ(ClassesText("CLSID\\{6F1E2A00-3C4D-4E5F-8091-A2B3C4D5E6F7}\\InprocServer32"),
            "C:\\Controls\\HostTestCtrl.ocx");
  EXPECT_EQ(r.at("classObject"), "0x00000000");
  EXPECT_EQ(r.at("create"), "0x00000000");
  EXPECT_EQ(r.at("embed"), "ok");
  EXPECT_EQ(r.at("caption"), "from the bag");
  EXPECT_EQ(r.at("answer"), "1");            // the sink's answer through param1
  EXPECT_EQ(r.at("event"), "1:5,0");         // code 5, ambient UserMode false
  EXPECT_EQ(r.at("events"), "1");
  EXPECT_EQ(r.at("window"), "parent");
  EXPECT_EQ(r.at("save"), "0x00000000");
  EXPECT_EQ(r.at("saved"), "from the bag");
  EXPECT_EQ(r.at("canUnload"), "0x00000000");  // no object left
}
}  // namespace
