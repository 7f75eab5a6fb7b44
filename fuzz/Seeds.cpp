// Seed inputs: the archive and XML forms that the library writes.
#include "Seeds.h"

#include <functional>

#include "FuzzSupport.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/Color.h"
#include "geometry/base/Elemt.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Mesh2Df.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/records/RecordSet.h"

using namespace Ovo;

namespace fuzz {

namespace {

// Copies archive bytes into the element type that seeds use. The name is taken by value and moved,
// so callers can pass a literal or a temporary.
Seed FromBytes(std::string name, const Bytes& b) { return Seed{std::move(name), std::vector<std::uint8_t>(b.begin(), b.end())}; }

Seed FromText(std::string name, const std::string& text) {
  return Seed{std::move(name), std::vector<std::uint8_t>(text.begin(), text.end())};
}

// Puts the selector in front of the stored form, where the target reads it as data[0] and strips
// it before loading. The seed is a by-value copy, so the caller's record stays without a selector.
Seed WithSelector(std::uint8_t selector, Seed s) {
  s.bytes.insert(s.bytes.begin(), selector);
  return s;
}

// A line from (x0, y0) to (x1, y1) with ends of its own.
template <class Line>
std::unique_ptr<Line> Owning(double x0, double y0, double x1, double y1) {
  auto l = std::make_unique<Line>(eLineCreateOwned);
  l->SetP(x0, y0);
  l->SetQ(x1, y1);
  return l;
}

// Objects whose archive forms seed both archive targets.
std::vector<Seed> ObjectRecords() {
  // These records are written with the archive's object operator, which stores the class along
  // with the data, so a loader can create the right object. They carry no selector byte. The
  // archived objects live on the stack or in a unique_ptr, and the collections below merely point
  // at them.
  std::vector<Seed> out;
  Point2D a(1.0, 2.0), b(3.0, 2.0), c(3.0, 5.0);
  out.push_back(FromBytes("point", StoreArchive([&](CArchive& ar) { ar << &a; })));
  Elemt e;
  e.SetData(5);
  out.push_back(FromBytes("element", StoreArchive([&](CArchive& ar) { ar << &e; })));
  MLine line(&a, &b);
  out.push_back(FromBytes("line", StoreArchive([&](CArchive& ar) { ar << &line; })));
  auto owning = Owning<MLine>(0.0, 0.0, 1.0, 1.0);
  out.push_back(FromBytes("line_owning", StoreArchive([&](CArchive& ar) { ar << owning.get(); })));
  // Both ends are the same point, which covers a loaded line whose two end pointers may be equal
  // and must not be freed twice.
  MLine loop(&a, &a);
  out.push_back(FromBytes("line_one_point", StoreArchive([&](CArchive& ar) { ar << &loop; })));
  MArc arc(&b, &c);
  arc.SetR(2.0);
  out.push_back(FromBytes("arc", StoreArchive([&](CArchive& ar) { ar << &arc; })));
  auto arcOwning = Owning<MArc>(0.0, 0.0, 2.0, 0.0);
  arcOwning->SetR(-1.0);
  out.push_back(FromBytes("arc_owning", StoreArchive([&](CArchive& ar) { ar << arcOwning.get(); })));
  // The line runs from a to b and the arc from b to c, so b is reached twice within one archive.
  out.push_back(FromBytes("line_then_arc_sharing", StoreArchive([&](CArchive& ar) { ar << &line << &arc; })));
  // The list repeats objects on purpose: a is stored before the list, is an end of the line and is
  // an element too, while c is also an end of the arc. The null element checks that a list may
  // hold no object at a position.
  CObList list;
  list.AddTail(&line);
  list.AddTail(&arc);
  list.AddTail(&c);
  list.AddTail(&a);
  list.AddTail(static_cast<CObject*>(nullptr));
  out.push_back(FromBytes("list", StoreArchive([&](CArchive& ar) { ar << &a << &list; })));
  CObArray array;
  // The arc comes first here, so b is met as its end before it appears again as an element.
  array.Add(&arc);
  array.Add(&line);
  array.Add(&b);
  out.push_back(FromBytes("array", StoreArchive([&](CArchive& ar) { ar << &array; })));
  CStringList strings;
  strings.AddTail(CString("one"));
  strings.AddTail(CString("two"));
  out.push_back(FromBytes("string_list", StoreArchive([&](CArchive& ar) { ar << &strings; })));
  CStringArray stringArray;
  stringArray.Add(CString("three"));
  out.push_back(FromBytes("string_array", StoreArchive([&](CArchive& ar) { ar << &stringArray; })));
  return out;
}

// The in-place forms: what each subject's Serialize writes (the subject
// numbers of archive_inplace.cpp, with bit 7 set).
std::vector<Seed> InPlaceRecords() {
  // Serialize is called directly, so these bytes hold the contents without a leading class record
  // and load only into an object of the matching kind. The selector picks that object: 0x83 has
  // bit 7 set for in-place loading, and 0x83 & 0x7F is 3, the arc that owns its ends.
  std::vector<Seed> out;
  Point2D a(4.0, 5.0), b(6.0, 5.0);
  out.push_back(WithSelector(0x80, FromBytes("inplace_point", StoreArchive([&](CArchive& ar) { a.Serialize(ar); }))));
  auto owning = Owning<MLine>(0.0, 0.0, 1.0, 1.0);
  MLine shared(&a, &b);
  const Bytes ownLine = StoreArchive([&](CArchive& ar) { owning->Serialize(ar); });
  const Bytes sharedLine = StoreArchive([&](CArchive& ar) { shared.Serialize(ar); });
  // The owning line goes to subject 1 and the sharing line to subject 2, so each form meets a
  // target object with the same ownership. The arcs do likewise with 3 and 4.
  out.push_back(WithSelector(0x81, FromBytes("inplace_line_owning", ownLine)));
  out.push_back(WithSelector(0x82, FromBytes("inplace_line", sharedLine)));
  auto arc = Owning<MArc>(0.0, 0.0, 2.0, 0.0);
  arc->SetR(1.5);
  MArc sharedArc(&a, &b);
  sharedArc.SetR(-3.0);
  out.push_back(WithSelector(0x83, FromBytes("inplace_arc_owning", StoreArchive([&](CArchive& ar) { arc->Serialize(ar); }))));
  out.push_back(WithSelector(0x84, FromBytes("inplace_arc", StoreArchive([&](CArchive& ar) { sharedArc.Serialize(ar); }))));
  // The list holds a line, one of that line's own ends and an owning arc. It does not delete its
  // elements, so the arc stays with its unique_ptr.
  CObList list;
  list.AddTail(&shared);
  list.AddTail(&a);
  list.AddTail(arc.get());
  out.push_back(WithSelector(0x85, FromBytes("inplace_list", StoreArchive([&](CArchive& ar) { list.Serialize(ar); }))));
  CObArray array;
  array.Add(&b);
  array.Add(&sharedArc);
  out.push_back(WithSelector(0x86, FromBytes("inplace_array", StoreArchive([&](CArchive& ar) { array.Serialize(ar); }))));
  CStringList strings;
  strings.AddTail(CString("alpha"));
  out.push_back(WithSelector(0x87, FromBytes("inplace_strings", StoreArchive([&](CArchive& ar) { strings.Serialize(ar); }))));
  CStringArray stringArray;
  stringArray.Add(CString("beta"));
  stringArray.Add(CString("gamma"));
  out.push_back(WithSelector(0x88, FromBytes("inplace_string_array", StoreArchive([&](CArchive& ar) { stringArray.Serialize(ar); }))));
  Color color(0.9f, 0.1f, 0.5f, 0.25f);
  // A color is archived through a GLWriter wrapped around the archive, the same route that the
  // target's color subjects use to load it.
  out.push_back(WithSelector(0x89, FromBytes("inplace_color", StoreArchive([&](CArchive& ar) { GLWriter(&ar).Serialize(color); }))));
  ColorSet set;
  set.SetColor(0.3f, 0.3f, 0.9f, eColorSet1);
  out.push_back(WithSelector(0x8A, FromBytes("inplace_color_set", StoreArchive([&](CArchive& ar) { GLWriter(&ar).Serialize(set); }))));
  return out;
}

std::vector<Seed> ReadObjectRecords() {
  // The object records under the class each one is asked for with.
  const std::vector<Seed> objects = ObjectRecords();
  // Bit 7 is clear in these selectors, so the target calls ReadObject with the class of that
  // number. Both line records use 1 and both arc records 3, because 2 and 4 name the same classes.
  // The element has number 11, which has no in-place subject.
  const std::pair<const char*, std::uint8_t> asked[] = {
      {"point", 0}, {"line", 1}, {"line_owning", 1}, {"arc", 3}, {"arc_owning", 3}, {"element", 11},
  };
  std::vector<Seed> out;
  // Records are matched by name, and a name that ObjectRecords no longer produces is passed over
  // without an error. Renaming a record there means changing the table above as well.
  for (const auto& [name, selector] : asked)
    for (const Seed& s : objects)
      if (s.name == name) out.push_back(WithSelector(selector, Seed{std::string("read_") + name, s.bytes}));
  return out;
}

std::string StoreUnderRoot(const std::function<void(PCExBase&)>& persist) { return StoreXml(persist); }

// Record sets and tables: selector 0 a set in place, 1 a table in place,
// 2 an object record read as a record set.
std::vector<Seed> RecordSetRecords() {
  std::vector<Seed> out;
  // The by-value setting is made in the constructor, so it is in force before any field is
  // inserted.
  struct LocalSet : RecordSet {
    LocalSet() { SetByVal(true); }
  };
  // One field of each of four types and three records. The rows hold 0, 1.5 and 3 in the first
  // field and 0, -1 and -2 in the third, which is a short written through SetLongAt. The fourth
  // field is never given a value, so the seed also covers untouched cells.
  LocalSet set;
  set.InsertField(0, eDataTypeDouble);
  set.InsertField(1, eDataTypeString);
  set.InsertField(2, eDataTypeShort);
  set.InsertField(3, eDataTypeSingle);
  set.SetFieldDescription(1, "name");
  for (int r = 0; r < 3; ++r) {
    set.InsertRecordAt(r);
    set.SetDoubleAt(static_cast<unsigned>(r), 0, 1.5 * r);
    set.SetStringAt(static_cast<unsigned>(r), 1, "text");
    set.SetLongAt(static_cast<unsigned>(r), 2, -r);
  }
  out.push_back(WithSelector(0, FromBytes("set", StoreArchive([&](CArchive& ar) { set.Serialize(ar); }))));
  // The qualified call bypasses the override in RecordSet and writes just the DataSet part, which
  // is what selector 1 loads.
  out.push_back(WithSelector(1, FromBytes("table", StoreArchive([&](CArchive& ar) { set.DataSet::Serialize(ar); }))));
  // The cast selects the archive's object operator, so the class is stored too. LocalSet declares
  // no runtime class of its own, so the record goes out under the one it inherits.
  out.push_back(WithSelector(2, FromBytes("set_object", StoreArchive([&](CArchive& ar) { ar << static_cast<CObject*>(&set); }))));
  // No fields and no records: the smallest form a set can store.
  LocalSet empty;
  out.push_back(WithSelector(0, FromBytes("set_empty", StoreArchive([&](CArchive& ar) { empty.Serialize(ar); }))));
  LocalSet reference;
  reference.InsertField(0, eDataTypeDouble);
  reference.InsertField(1, eDataTypeString);
  // Turns the second field into a reference named "ref" before the record is added, so the field
  // information differs from that of the plain set above.
  reference.SetFieldInfoRef(1, FieldInfo::eTypeString, 0, 0, "ref");
  reference.InsertRecordAt(0);
  out.push_back(WithSelector(0, FromBytes("set_reference", StoreArchive([&](CArchive& ar) { reference.Serialize(ar); }))));
  return out;
}

// Maps a target name to the XML that its kind of object writes. An unknown name falls through
// every branch and gives an empty list, so a misspelt target shows up as missing seeds, not as an
// error.
std::vector<Seed> XmlSeeds(const std::string& target) {
  std::vector<Seed> out;
  if (target == "xml_elemt") {
    Elemt e;
    e.SetData(0xABCDEF);
    e.SetSelected(true);
    out.push_back(FromText("element", StoreUnderRoot([&](PCExBase& pc) { e.PersistXML(pc); })));
  } else if (target == "xml_point") {
    Point2D p(-0.5, 1e6);
    p.SetData(3);
    out.push_back(FromText("point", StoreUnderRoot([&](PCExBase& pc) { p.PersistXML(pc); })));
  } else if (target == "xml_color") {
    Color c(0.25f, 0.5f, 0.75f, 1.0f);
    out.push_back(FromText("color", StoreUnderRoot([&](PCExBase& pc) { c.PersistXML(pc); })));
  } else if (target == "xml_range") {
    RangeR12D r(0.0, 10.0, -5.0, 5.0);
    out.push_back(FromText("box", StoreUnderRoot([&](PCExBase& pc) { r.PersistXML(pc); })));
  } else if (target == "xml_arc") {
    auto shortArc = Owning<MArc>(0.0, 0.0, 1.0, 0.0);
    shortArc->SetR(2.0);
    out.push_back(FromText("arc", StoreUnderRoot([&](PCExBase& pc) { shortArc->PersistXML(pc); })));
    // The two arcs differ in the sign passed to SetR, and this one also goes through Init(false)
    // after its ends and that value are set.
    auto longArc = Owning<MArc>(0.0, 0.0, 1.0, 0.0);
    longArc->SetR(-1.0);
    longArc->Init(false);
    out.push_back(FromText("arc_long", StoreUnderRoot([&](PCExBase& pc) { longArc->PersistXML(pc); })));
  } else if (target == "xml_strip") {
    MLineStrip open;
    open.AddPoint(0.0, 0.0);
    open.AddPoint(2.0, 0.0);
    // This step is added as an arc, so the open strip mixes both segment types in one document.
    open.AddPoint(2.0, 2.0, MLine::eTypeArc);
    open.AddPoint(0.0, 3.0);
    out.push_back(FromText("strip_open", StoreUnderRoot([&](PCExBase& pc) { open.PersistXML(pc); })));
    // The XML text is already a separate copy in the seed. Clearing the strip before storing it
    // would leave nothing to write.
    open.ClearAll();
    MLineStrip closed;
    closed.AddPoint(0.0, 0.0);
    closed.AddPoint(1.0, 0.0);
    closed.AddPoint(0.0, 1.0);
    closed.CloseLoopEx(1);
    out.push_back(FromText("strip_closed", StoreUnderRoot([&](PCExBase& pc) { closed.PersistXML(pc); })));
    closed.ClearAll();
  } else if (target == "xml_mesh") {
    Mesh2Df rect;
    rect.CreateBasicRectangle();
    out.push_back(FromText("mesh_rectangle", StoreUnderRoot([&](PCExBase& pc) { rect.PersistXML(pc); })));
    Mesh2Df five;
    five.CreateVertexBuffer(5);
    // The vertices zigzag: (0, 0), (0.5, 1), (1, 0), (1.5, 1), (2, 0). Both buffers must be
    // created before their entries are set.
    for (int i = 0; i < 5; ++i) five.SetVertex(i, 0.5f * static_cast<float>(i), static_cast<float>(i % 2));
    five.CreateSimplexBufferAuto(3);
    five.SetSimplex(0, 0, 1, 2);
    // Neighbouring triangles share an edge. The middle one lists 1, 3, 2 rather than 1, 2, 3 so
    // that it turns the same way round as the other two.
    five.SetSimplex(1, 1, 3, 2);
    five.SetSimplex(2, 2, 3, 4);
    out.push_back(FromText("mesh_strip_of_three", StoreUnderRoot([&](PCExBase& pc) { five.PersistXML(pc); })));
  }
  return out;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. A new name also needs a branch in SeedsFor or XmlSeeds, or its target gets no seeds.
const std::vector<std::string>& TargetNames() {
  static const std::vector<std::string> names = {"archive_object", "archive_inplace", "xml_arc",   "xml_color",
                                                 "xml_elemt",      "xml_mesh",        "xml_point", "xml_range",
                                                 "xml_strip",      "record_set"};
  return names;
}

std::vector<Seed> SeedsFor(const std::string& target) {
  if (target == "archive_object") return ObjectRecords();
  if (target == "archive_inplace") {
    std::vector<Seed> out = InPlaceRecords();
    // The in-place seeds have bit 7 set and these have it clear, so together they reach both ways
    // of loading. Moving out of the temporary list is fine because the loop keeps it alive to its
    // end.
    for (Seed& s : ReadObjectRecords()) out.push_back(std::move(s));
    return out;
  }
  if (target == "record_set") return RecordSetRecords();
  // Names not handled above are left to XmlSeeds, which answers with an empty list when it does
  // not know them either.
  return XmlSeeds(target);
}

}  // namespace fuzz
