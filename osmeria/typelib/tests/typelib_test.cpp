// The type library: the generated header's interfaces, records and ids, and
// the binary type library that the IDL compiles to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/comimpl.h"
#include "talvane.h"

namespace {
// Checks the generated header and the compiled type library against fixed expectations: GUID text,
// enum values, the order of the debugger interface's methods, and the names stored in the binary
// file. The slot test calls a recording object through its interface pointer and compares the
// accumulated text. The binary test loads the whole file into memory and searches its raw bytes,
// so it needs no type library parser. A file that can't be opened gives an empty vector, which
// that test rejects by size.
std::vector<char> ReadTypeLibrary() {
  std::ifstream in(TALVANE_TLB_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plain byte search: case counts, and a longer name containing the text is also a match.
bool Contains(const std::vector<char>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A debugger that records which slot was called, reached only through the
// interface pointer, so a method out of place shows up as the wrong record.
class RecordingDebugger : public ComObject<I3DBugger64, IID_I3DBugger64> {
 public:
  // Records each argument, so swapped parameters show up too. A null section is written as 1, and
  // no semicolon follows the closing bracket, unlike the entries made through Note.
  HRESULT STDMETHODCALLTYPE ShowSection(ISection* section, LONG id, LONG option, LONG reserved) override {
    calls += "show(" + std::to_string(section == nullptr) + "," + std::to_string(id) + "," + std::to_string(option) +
             "," + std::to_string(reserved) + ")";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Dump() override { return Note("dump"); }
  HRESULT STDMETHODCALLTYPE SetStream(BSTR name) override { return Note("stream=" + Utf16ToUtf8(BstrView(name))); }
  // The string is allocated here and passes to the caller, who must free it with SysFreeString.
  HRESULT STDMETHODCALLTYPE GetStream(BSTR* name) override {
    *name = SysAllocString(u"Dump2D");
    return Note("get");
  }
  HRESULT STDMETHODCALLTYPE BeginSession() override { return Note("session"); }
  HRESULT STDMETHODCALLTYPE BeginDump() override { return Note("begin"); }

  std::string calls;

 private:
  HRESULT Note(const std::string& what) {
    calls += what + ";";
    return S_OK;
  }
};
}  // namespace

TEST(TypeLibrary, HeaderCarriesInterfaceIds) {
  struct Case {
    const GUID& id;
    const char* text;
  };
  // The two model class ids differ only in the case of their names and must carry the same GUID.
  const Case cases[] = {
      {LIBID_TALVANELib, "{11B9E887-5331-431E-9348-BA3F6C1CB487}"},
      {IID_I3DBugger64, "{4F7A88F8-1417-4782-A3E3-8D43339CDBE7}"},
      {IID_IModelEx, "{5BD94CBB-BD54-44BB-B384-4440836D4665}"},
      {IID_IModel, "{6B0C8DF3-2B3E-47BC-B0C3-A882A7C033E7}"},
      {IID_IVynObjGenerator, "{CB56DAAC-0DDE-4D62-8367-9722582281F5}"},
      {IID_IObjectGenerator_Ovo, "{2AD64E57-8FD9-4C76-A305-2AD75FDFF229}"},
      {IID_ISection, "{A66D0B80-9A5A-4FCE-835F-F3E0619DE947}"},
      {IID_IArray2, "{183F9350-6DE4-4546-8117-0E0E81242D26}"},
      {CLSID_model, "{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}"},
      {CLSID_Model, "{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}"},
      {CLSID_VynObjGenerator, "{CBFE8FE5-5873-48B1-8F10-678D818E218E}"},
  };
  for (const Case& c : cases) EXPECT_EQ(GuidToString(c.id), c.text);
}

TEST(TypeLibrary, ObjectTypeValues) {
  EXPECT_EQ(eObjTypePointSet, 8);
  EXPECT_EQ(eObjTypeLineStrip, 9);
  EXPECT_EQ(eObjTypeMeasurement, 25);
  EXPECT_EQ(eObjTypeSurfacePointArray, 50);
}

TEST(TypeLibrary, DebuggerSlotsInOrder) {
  auto* fake = new RecordingDebugger;
  I3DBugger64* dbg = nullptr;
  // The query adds a reference, so the object then has two: one behind fake and one behind dbg.
  ASSERT_EQ(fake->QueryInterface(IID_I3DBugger64, reinterpret_cast<void**>(&dbg)), S_OK);
  BSTR stream = SysAllocString(u"Dump");
  dbg->ShowSection(nullptr, 0x1234, -1, 0);
  dbg->Dump();
  dbg->SetStream(stream);
  BSTR got = nullptr;
  dbg->GetStream(&got);
  dbg->BeginSession();
  dbg->BeginDump();
  // A single comparison covers order, arguments and number of calls; 0x1234 appears as decimal
  // 4660.
  EXPECT_EQ(fake->calls, "show(1,4660,-1,0)dump;stream=Dump;get;session;begin;");
  EXPECT_EQ(BstrView(got), u"Dump2D");
  SysFreeString(got);
  SysFreeString(stream);
  dbg->Release();
  // Releasing dbg must leave just the creator's reference, which the last Release gives up.
  EXPECT_EQ(fake->RefCount(), 1u);
  fake->Release();
}

TEST(TypeLibrary, BinaryTypeLibraryNamesTheLibrary) {
  const std::vector<char> bytes = ReadTypeLibrary();
  // Must stop the test on failure, because the next check reads four bytes from the buffer.
  ASSERT_GE(bytes.size(), 4u);
  // "MSFT" magic of the binary type library format.
  EXPECT_EQ(std::string(bytes.data(), 4), "MSFT");
  for (const char* name : {"TALVANELib", "IModelEx", "I3DBugger", "VynObjGenerator", "EObjectType",
                           "Talvane Vesk ActiveX Control module"})
    EXPECT_TRUE(Contains(bytes, name)) << name;
}
