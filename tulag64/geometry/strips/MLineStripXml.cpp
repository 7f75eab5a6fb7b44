// The line strip's XML form and its debug dump.
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/DumpSection.h"
#include "geometry/base/LibState.h"
#include "geometry/strips/MLineStrip.h"

// Strips are stored as a closed flag, a point list and, if elements exist, a list of element kinds
// followed by the elements. Loading rebuilds this in a scratch strip and replaces the current
// content only after the result has passed validation. Dumping turns a strip into a section for
// the viewer; strips with infinite points or without elements are first replicated and completed,
// so the original is not altered by being shown.
OVO_NAMESPACE_BEGIN

namespace {
bool IsArc(const MLine* e) { return e->IsKindOf(RUNTIME_CLASS(MArc)); }

// Clears a scratch strip on every way out.
struct ScratchStrip {
  MLineStrip strip;
  // Early returns and exceptions in the code below rely on this destructor to clear whatever the
  // strip holds by then.
  ~ScratchStrip() { strip.ClearAll(); }
};

int CountChildren(const XmlElement& parent, const char* name) {
  int n = 0;
  for (XmlElement c = parent.GetFirstChild(name); c; c = c.GetNextSibling(name)) ++n;
  return n;
}
}  // namespace

// ---- persistence

bool MLineStrip::PersistXML(PCExBase& pc) {
  if (!pc.IsStoring()) return LoadXml(pc);
  StoreXml(pc);
  return true;
}

void MLineStrip::StoreXml(PCExBase& pc) {
  bool closed = IsClosed();
  if (!pc.PersistElement("MLS", true)) return;
  pc.PersistBool("Cl", closed);
  if (pc.PersistElement("LsP", true)) {
    for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) m_lstConnectors.GetNext(p)->PersistXML(pc);
    pc.PopElement();
  }
  if (GetCount() > 0 && pc.PersistElement("Lns", true)) {
    // The kinds go out before the elements because loading must know whether to create an arc or a
    // line before it can read one. Line, arc, line is written as 0, 1, 0.
    std::vector<int> kinds;
    kinds.reserve(static_cast<size_t>(GetCount()));
    for (POSITION p = GetHeadPosition(); p != nullptr;) kinds.push_back(IsArc(GetNext(p)) ? 1 : 0);
    pc.PersistArrayInt("T", kinds);
    for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->PersistXML(pc);
    pc.PopElement();
  }
  m_nClosed = closed ? eTriYes : eTriNo;
  pc.PopElement();
}

bool MLineStrip::LoadXml(PCExBase& pc) {
  if (!pc.PersistElement("MLS", false)) return false;
  struct Pop {
    PCExBase& pc;
    ~Pop() { pc.PopElement(); }
  } popMls{pc};

  // The current state serves as the starting value for the flag that is read.
  bool closed = IsClosed();
  pc.PersistBool("Cl", closed);

  ScratchStrip scratch;
  MLineStrip& tmp = scratch.strip;
  XmlElement points = pc.PersistElement("LsP", false);
  if (!points) return false;
  const int m = CountChildren(points, "P2D");
  std::vector<Point2D*> pts;
  pts.reserve(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    auto* p = new Point2D;
    // The point joins the scratch strip before it is read, so the strip already holds it if
    // reading fails.
    tmp.m_lstConnectors.AddTail(p);
    pts.push_back(p);
    pc.SetChildIndex(i);
    p->PersistXML(pc);
    p->SetModifiedNow();
  }
  pc.PopElement();
  if (m == 0) return false;

  if (pc.PersistElement("Lns", false)) {
    struct PopLns {
      PCExBase& pc;
      ~PopLns() { pc.PopElement(); }
    } popLns{pc};
    // A closed strip has as many elements as points, an open one has one fewer: four points give
    // four or three elements.
    const int n = closed ? m : m - 1;
    if (n > 0) {
      std::vector<int> kinds;
      // A missing or short kind list rejects the load, since the loop below reads n entries;
      // surplus entries are ignored.
      if (!pc.PersistArrayInt("T", kinds) || static_cast<int>(kinds.size()) < n) return false;
      MLine* before = nullptr;
      for (int i = 0; i < n; ++i) {
        MLine* e = kinds[static_cast<size_t>(i)] != 0 ? new MArc : new MLine;
        e->SetP(pts[static_cast<size_t>(i)]);
        // Neighbouring elements share one point object: the end of the previous element is the
        // start of this one. Other code compares these pointers, so equal coordinates would not be
        // enough.
        if (before != nullptr) before->SetQ(e->GetP());
        tmp.AddTail(e);
        e->SetModifiedNow();
        before = e;
      }
      // The last element has no successor to set its end. With points A, B, C, a closed strip ends
      // with C to A, an open one with B to C.
      before->SetQ(closed ? pts.front() : pts.back());
      // Lines and arcs are children of different names; each kind is read
      // back in its own order.
      int lines = 0;
      int arcs = 0;
      for (POSITION p = tmp.GetHeadPosition(); p != nullptr;) {
        MLine* e = tmp.GetNext(p);
        pc.SetChildIndex(IsArc(e) ? arcs++ : lines++);
        e->PersistXML(pc);
      }
    }
  }
  tmp.m_nClosed = closed ? eTriYes : eTriNo;
  // Up to here only the scratch strip has changed, so a failed load leaves the current strip as it
  // was.
  if (!tmp.IsValidMin(false)) return false;

  ClearAll();
  CopyElements(tmp);
  m_nClosed = tmp.m_nClosed;
  // The scratch list is emptied before the destructor's ClearAll runs, so the elements passed to
  // this strip are no longer in it.
  tmp.RemoveAll();
  return true;
}

// ---- debug dump

ISection* MLineStrip::CreateDump() {
  if (!IsInfinite()) return CreateDumpCore();
  ScratchStrip copy;
  // ConstructFinitePresentation moves points and clears their infinite flags, so it works on a
  // copy.
  copy.strip.Replicate(*this);
  copy.strip.ConstructFinitePresentation();
  return copy.strip.CreateDumpCore();
}

ISection* MLineStrip::CreateDumpCore() {
  if (GetCount() == 0 && m_lstConnectors.GetCount() >= 2) {
    ScratchStrip copy;
    copy.strip.Replicate(*this);
    copy.strip.CreateLines2();
    // The element count is tested before the recursive call. With elements present, the copy does
    // not enter this branch again, so the recursion goes one level deep.
    return copy.strip.GetCount() > 0 ? copy.strip.CreateDumpCore() : nullptr;
  }
  DumpSection d(eObjTypeLineStrip);
  if (!d.IsValid()) return nullptr;
  std::vector<DumpSection::Xyz> xyz;
  if (m_lstConnectors.GetCount() > 0) {
    for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
      const Point2D* c = m_lstConnectors.GetNext(p);
      xyz.push_back({c->m_x, c->m_y, 0.0});
    }
  } else {
    VynPtrListBase2<Point2D> list;
    ListPoints(list);
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
      const Point2D* c = list.GetNext(p);
      xyz.push_back({c->m_x, c->m_y, 0.0});
    }
    list.RemoveAll();
  }
  if (!d.SetPoints(xyz)) return nullptr;
  bool arcs = false;
  for (POSITION p = GetHeadPosition(); p != nullptr && !arcs;) arcs = IsArc(GetNext(p));
  if (arcs) {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
      MLine* e = GetNext(p);
      // GetNext has already advanced p, so null here means that e is the last element. An element
      // without a section is skipped and the rest are still added.
      ISection* sub = e->CreateDump(p == nullptr);
      if (sub == nullptr) continue;
      d.AddChild(sub);  // a viewer without sub-sections keeps the points
      sub->Release();
    }
    if (!d.SetColorRow(0, 1.0, 0.0, 0.0)) return nullptr;
    return d.Detach();
  }
  std::vector<int> index;
  for (int i = 0; i < static_cast<int>(xyz.size()); ++i) index.push_back(i);
  // Repeating index 0 closes the drawn line: four points give 0, 1, 2, 3, 0.
  if (IsClosed() && !index.empty()) index.push_back(0);
  if (!d.AppendIndices(index) || !d.SetColorPerVertex(true)) return nullptr;
  for (int i = 0; i < static_cast<int>(xyz.size()); ++i) {
    // The last point gets a different colour row from the others, which shows the strip's
    // direction in the viewer.
    const bool last = i + 1 == static_cast<int>(xyz.size());
    if (!d.SetColorRow(i, 0.0, 0.0, last ? 1.0 : 0.0)) return nullptr;
  }
  return d.Detach();
}

void MLineStrip::Dump(const char* text, const void* id) {
  // The section returned is owned here and released after it has been shown; a strip that yields
  // none is silently not shown.
  ISection* s = CreateDump();
  if (s == nullptr) return;
  BSTR name = SysAllocStringUtf8(text != nullptr ? text : "");
  s->SetName(name);
  SysFreeString(name);
  theStateAnGeo.ShowSection(s, id, 1);
  s->Release();
}

void MLineStrip::Dp() { Dump(DumpSectionName("MLineStrip", this).c_str(), this); }

OVO_NAMESPACE_END
