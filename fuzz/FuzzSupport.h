// Shared by the fuzz targets: archives and XML documents in memory, the
// objects in a known state that loads go into, and the check that a failed
// load left its object's stored form as it was.
//
// Each target defines LLVMFuzzerTestOneInput. The same source is built with
// clang's libFuzzer by scripts/fuzz.sh and, with the normal compiler, into a
// replay program that runs it over its seeds and regression inputs (a test).
// A broken rule aborts with a message, so both report it as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tulbl64/persist.h"

namespace fuzz {

using Bytes = std::vector<BYTE>;

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::Fail(#cond, __FILE__, __LINE__))

inline Bytes StoreArchive(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetBytes();
}

// Loads from the bytes; false when the load raised a class-library
// exception (which is deleted). Other exceptions pass: they are findings.
inline bool LoadArchive(const std::uint8_t* data, std::size_t size, const std::function<void(CArchive&)>& read) {
  Bytes copy(data, data + size);
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    read(ar);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// Runs a geometric query on a loaded object. Geometric impossibilities
// (an arc whose curvature does not fit its chord) raise a class-library
// exception by design; they are not loader faults.
template <class F>
void Query(F f) {
  try {
    f();
  } catch (CException* e) {
    e->Delete();
  }
}

// The stored XML form of what persist writes under a fresh document.
inline std::string StoreXml(const std::function<void(Ovo::PCExBase&)>& persist) {
  XmlDocument doc;
  Ovo::PCExBase pc(doc, true);
  persist(pc);
  return doc.GetXml();
}

// Parses the input as an XML document; false when it is not one.
inline bool ParseXml(const std::uint8_t* data, std::size_t size, XmlDocument& doc) {
  return doc.LoadXml(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The XML loader target shape: `load` reads the document into the object
// and answers whether it succeeded; `store` writes the object. A failed
// load must leave the stored form unchanged. A successful one must give an
// object whose stored form loads back to the same stored form.
template <class Object, class Load, class StoreFn>
void CheckXmlLoader(const std::uint8_t* data, std::size_t size, Object& object, Load load, StoreFn store) {
  XmlDocument doc;
  if (!ParseXml(data, size, doc)) return;
  const std::string before = StoreXml([&](Ovo::PCExBase& pc) { store(object, pc); });
  bool ok = false;
  {
    Ovo::PCExBase pc(doc, false);
    ok = load(object, pc);
  }
  const std::string after = StoreXml([&](Ovo::PCExBase& pc) { store(object, pc); });
  if (!ok) {
    FUZZ_CHECK(after == before);
    return;
  }
  XmlDocument again;
  FUZZ_CHECK(again.LoadXml(after));
  Object copy;
  {
    Ovo::PCExBase pc(again, false);
    FUZZ_CHECK(load(copy, pc));
  }
  FUZZ_CHECK(StoreXml([&](Ovo::PCExBase& pc) { store(copy, pc); }) == after);
}

// The usual target: the subject's `member` loads and stores itself through
// its PersistXML; `load` runs that on loading and answers whether it loaded.
template <class Object, class Member, class Load>
void CheckXmlMember(const std::uint8_t* data, std::size_t size, Object& object, Member Object::*member, Load load) {
  CheckXmlLoader(
      data, size, object, [&](Object& o, Ovo::PCExBase& pc) { return load(o.*member, pc); },
      [&](Object& o, Ovo::PCExBase& pc) { (o.*member).PersistXML(pc); });
}

struct NoCheck {
  template <class Member>
  void operator()(Member&) const {}
};

// For a PersistXML that answers nothing: it loaded when the current element
// holds a child named `tag`. `after` runs on the member after each load,
// whether it loaded or not.
template <class Object, class Member, class After = NoCheck>
void CheckXmlChild(const std::uint8_t* data, std::size_t size, Object& object, Member Object::*member,
                   const char* tag, After after = {}) {
  CheckXmlMember(data, size, object, member, [&](Member& m, Ovo::PCExBase& pc) {
    const bool present = static_cast<bool>(pc.GetCurElem().GetFirstChild(tag));
    m.PersistXML(pc);
    after(m);
    return present;
  });
}

}  // namespace fuzz
