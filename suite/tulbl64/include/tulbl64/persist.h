// XML persistence context: one code path stores and loads an object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xmldom.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// PCExBase walks a DOM document: it keeps a current element, into which
// values are written when storing and from which they are read when
// loading. Each persisted class opens its own child element with
// PersistElement, persists its values and closes it with PopElement.
//
// Encoding (the one form of every value):
// - Values are attributes of the current element, named by the item name.
// - bool: "1" or "0" ("true" and "false" are accepted on loading).
// - int: decimal.
// - double and float: the shortest decimal text that reads back to the same
//   value (so every finite value round-trips exactly, -0 and denormals
//   included); "inf", "-inf", "nan" for the special values.
// - Lists (PersistData, PersistArrayInt, PersistColor4): the values
//   separated by single spaces in one attribute. PersistColor4 stores four
//   floats red, green, blue, alpha.
// - PushInt writes a child element whose text is the decimal integer.
// - Strings: the attribute value as it stands.
//
// Loading: an absent item, or one whose text does not parse completely (or
// has the wrong number of values), leaves the variable unchanged and
// answers false. Storing answers false only without a current element.
class PCExBase {
 public:
  // Over a document. Storing: the document element is created with rootName
  // when the document has none. Loading: the document element (none for an
  // empty document: every element then reads as absent).
  PCExBase(XmlDocument& doc, bool storing, const char* rootName = "Ovo");
  // Under an existing element.
  PCExBase(XmlElement current, bool storing);
  virtual ~PCExBase() = default;
  PCExBase(const PCExBase&) = delete;
  PCExBase& operator=(const PCExBase&) = delete;

  bool IsStoring() const { return m_bStoring; }
  bool IsLoading() const { return !m_bStoring; }
  XmlElement GetCurElem() const { return m_stack.empty() ? XmlElement() : m_stack.back(); }
  // Number of elements opened and not yet popped.
  int GetDepth() const { return static_cast<int>(m_stack.size()) - 1; }

  // Opens the child `name` of the current element, which becomes current.
  // Storing: a new child is appended (with create false an existing child is
  // taken instead, null when there is none). Loading: the first child of
  // that name, null when there is none. Null leaves the current element as
  // it was.
  XmlElement PersistElement(const char* name, bool create = true);
  // Loading: the next PersistElement takes the index-th child of the name it
  // asks for (0 the first) instead of the first one, so that a list of
  // children with one name can be read back in order. The index serves that
  // one call; storing ignores it. The context remembers where the last
  // indexed child of each parent and name was found, so reading children
  // 0, 1, 2 ... in order costs constant time per child (other orders walk
  // from the nearest remembered child before it, or from the first). The
  // document must not change while a loading context reads it.
  void SetChildIndex(int index) { m_nChildIndex = index; }
  // Closes the current element (its parent becomes current again). With
  // removeIfEmpty, a stored element without attributes, children or text is
  // removed from the document. False when no element is open.
  bool PopElement(bool removeIfEmpty = false);

  bool PersistBool(const char* name, bool& v);
  bool PersistInt(const char* name, int& v);
  bool PersistDouble(const char* name, double& v);
  bool PersistFloat(const char* name, float& v);
  bool PersistString(const char* name, std::string& v);
  // count values (count >= 1). Loading needs exactly count values when
  // exactCount is set; otherwise 1 to count values are read into the first
  // entries.
  bool PersistData(const char* name, double* v, int count, bool exactCount = true);
  bool PersistData(const char* name, float* v, int count, bool exactCount = true);
  // The vector takes the stored number of values on loading.
  bool PersistArrayInt(const char* name, std::vector<int>& v);
  // Exactly count values.
  bool PersistArrayInt(const char* name, int* v, int count);
  bool PersistColor4(const char* name, float rgba[4]);
  bool PersistColor4(float rgba[4]) { return PersistColor4("Clr", rgba); }

  // Storing: appends the child element `name` with the decimal text of v
  // and answers it (it does not become current). Loading: nothing, null.
  XmlElement PushInt(const char* name, int v);
  // Reads the decimal text of the first child element `name` of the current
  // element; false (v unchanged) when absent or malformed.
  bool ReadChildInt(const char* name, int& v) const;

  // The text forms.
  static std::string FormatDouble(double v);
  static std::string FormatFloat(float v);
  static bool ParseDouble(std::string_view s, double& v);
  static bool ParseFloat(std::string_view s, float& v);
  static bool ParseInt(std::string_view s, int& v);
  static bool ParseBool(std::string_view s, bool& v);

 private:
  bool Write(const char* name, const std::string& text);
  bool Read(const char* name, std::string& text) const;

  // The index-th child `name` of parent, through the cursors.
  XmlElement FindIndexedChild(const XmlElement& parent, const char* name, int index);

  // Where an indexed child was found last, for one parent and name.
  struct ChildCursor {
    XmlElement parent;
    std::string name;
    int index = 0;
    XmlElement child;
  };
  // Parents read by index at once: a strip's points and its lines of two
  // names need three.
  static constexpr size_t kCursors = 4;

  bool m_bStoring;
  std::vector<XmlElement> m_stack;  // [0] the base element, back() current
  int m_nChildIndex = -1;            // SetChildIndex, for the next element
  std::vector<ChildCursor> m_cursors;  // most recently used last
};

OVO_NAMESPACE_END
