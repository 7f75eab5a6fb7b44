// PCExBase: XML persistence of elements, scalars, strings, data, arrays and
// colours, in one text form per value.
#include "tulbl64/persist.h"

#include <charconv>
#include <climits>

// Moves values between variables and XML attributes, with one set of calls for both directions:
// m_bStoring decides whether a Persist method formats and writes or reads and parses. The top of
// m_stack is the element being worked on; PersistElement pushes a child and PopElement leaves it
// again. Numbers go through the Format and Parse helpers, which accept a text as a whole or not at
// all. Reading repeated children by index is sped up by a small list of remembered positions.
OVO_NAMESPACE_BEGIN

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  // Trimming here and after each cut means runs of blanks never yield empty parts.
  s = Trim(s);
  while (!s.empty()) {
    size_t sp = s.find_first_of(" \t\r\n");
    // When no blank is left sp is npos, and substr then takes the whole rest.
    out.push_back(s.substr(0, sp));
    if (sp == std::string_view::npos) break;
    s = Trim(s.substr(sp));
  }
  return out;
}

template <class T>
bool ParseFloating(std::string_view s, T& v) {
  s = Trim(s);
  if (s.empty()) return false;
  // from_chars takes no leading '+'.
  T r{};
  auto res = std::from_chars(s.data(), s.data() + s.size(), r);
  // The number must use up the whole text: "1.5x" fails, and v keeps its old value.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  v = r;
  return true;
}

template <class T>
std::string FormatFloating(T v) {
  char buf[64];
  // Without a precision to_chars writes the shortest text that reads back to the same value of
  // type T, so a float 0.1 is stored as "0.1" and not with the digits of its double.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

template <class T, class ParseFn>
bool ParseList(std::string_view text, T* v, int count, bool exact, ParseFn parse) {
  std::vector<std::string_view> parts = Split(text);
  int n = static_cast<int>(parts.size());
  // Without exact a shorter list is accepted and the tail of v stays as it was; a list longer than
  // count is refused in both modes, since v has no room for it.
  if (n == 0 || n > count || (exact && n != count)) return false;
  // Parsing goes into a temporary so that a bad item in the middle leaves v untouched.
  std::vector<T> tmp(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (!parse(parts[static_cast<size_t>(i)], tmp[static_cast<size_t>(i)])) return false;
  for (int i = 0; i < n; ++i) v[i] = tmp[static_cast<size_t>(i)];
  return true;
}
}  // namespace

PCExBase::PCExBase(XmlDocument& doc, bool storing, const char* rootName) : m_bStoring(storing) {
  XmlElement root = doc.GetDocumentElement();
  if (!root && storing) root = doc.CreateDocumentElement(rootName);
  // When loading a document that has no root, an empty element is pushed, so the stack is never
  // without an entry and the later calls simply fail.
  m_stack.push_back(root);
}

PCExBase::PCExBase(XmlElement current, bool storing) : m_bStoring(storing) { m_stack.push_back(current); }

XmlElement PCExBase::PersistElement(const char* name, bool create) {
  const int index = m_nChildIndex;
  // The index applies to one call. It is cleared before the early return, so a failed call cannot
  // pass it on to the next one.
  m_nChildIndex = -1;
  XmlElement cur = GetCurElem();
  if (!cur || !name) return {};
  XmlElement child;
  // Storing with create appends a new child even if one of that name exists, which is how repeated
  // elements are written. Loading with an index above 0 takes that sibling; the remaining cases
  // use the first child.
  if (m_bStoring && create) child = cur.AppendChild(name);
  else if (!m_bStoring && index > 0) child = FindIndexedChild(cur, name, index);
  else child = cur.GetFirstChild(name);
  // The child becomes current only if it was found, so PopElement must be called only after a
  // non-empty result.
  if (child) m_stack.push_back(child);
  return child;
}

// Finds the child of the given name at a zero-based index by walking siblings from a remembered
// position. With a cursor at index 4, asking for 5 takes one step instead of five, so reading a
// list in order stays linear. An index below the cursor restarts from the first child.
XmlElement PCExBase::FindIndexedChild(const XmlElement& parent, const char* name, int index) {
  auto it = m_cursors.begin();
  while (it != m_cursors.end() && (it->parent != parent || it->name != name)) ++it;
  XmlElement child;
  int at = 0;
  if (it != m_cursors.end() && it->index <= index) {
    child = it->child;
    at = it->index;
  } else {
    child = parent.GetFirstChild(name);
  }
  for (; at < index && child; ++at) child = child.GetNextSibling(name);
  // A miss leaves the cursors as they are, so the last good position is still usable.
  if (!child) return child;
  ChildCursor c{parent, name, index, child};
  // The old cursor of this list is replaced, or else the front one is dropped when the list is
  // full. New entries go to the back, so the front is the one that was least recently used.
  if (it != m_cursors.end()) m_cursors.erase(it);
  else if (m_cursors.size() >= kCursors) m_cursors.erase(m_cursors.begin());
  m_cursors.push_back(std::move(c));
  return child;
}

bool PCExBase::PopElement(bool removeIfEmpty) {
  // The bottom entry is the root given at construction and is never popped.
  if (m_stack.size() <= 1) return false;
  XmlElement closed = m_stack.back();
  m_stack.pop_back();
  // Must run after the pop, because the new top of the stack is the parent to remove from.
  if (removeIfEmpty && m_bStoring && !closed.HasContent()) {
    XmlElement parent = m_stack.back();
    parent.RemoveChild(closed);
  }
  return true;
}

bool PCExBase::Write(const char* name, const std::string& text) {
  XmlElement cur = GetCurElem();
  return cur && cur.SetAttribute(name, text);
}

bool PCExBase::Read(const char* name, std::string& text) const {
  XmlElement cur = GetCurElem();
  return cur && cur.GetAttribute(name, text);
}

bool PCExBase::PersistBool(const char* name, bool& v) {
  if (m_bStoring) return Write(name, v ? "1" : "0");
  std::string t;
  return Read(name, t) && ParseBool(t, v);
}

bool PCExBase::PersistInt(const char* name, int& v) {
  if (m_bStoring) return Write(name, std::to_string(v));
  std::string t;
  // A missing or malformed attribute returns false and keeps v, so callers can preset a default.
  return Read(name, t) && ParseInt(t, v);
}

bool PCExBase::PersistDouble(const char* name, double& v) {
  if (m_bStoring) return Write(name, FormatDouble(v));
  std::string t;
  return Read(name, t) && ParseDouble(t, v);
}

bool PCExBase::PersistFloat(const char* name, float& v) {
  if (m_bStoring) return Write(name, FormatFloat(v));
  std::string t;
  return Read(name, t) && ParseFloat(t, v);
}

bool PCExBase::PersistString(const char* name, std::string& v) {
  if (m_bStoring) return Write(name, v);
  return Read(name, v);
}

// Stores count values separated by blanks. On loading, exactCount false lets a text of three
// numbers fill the first three of four places.
bool PCExBase::PersistData(const char* name, double* v, int count, bool exactCount) {
  if (!v || count < 1) return false;
  if (m_bStoring) {
    std::string t;
    for (int i = 0; i < count; ++i) {
      if (i) t += ' ';
      t += FormatDouble(v[i]);
    }
    return Write(name, t);
  }
  std::string t;
  return Read(name, t) && ParseList(t, v, count, exactCount, ParseDouble);
}

bool PCExBase::PersistData(const char* name, float* v, int count, bool exactCount) {
  if (!v || count < 1) return false;
  if (m_bStoring) {
    std::string t;
    for (int i = 0; i < count; ++i) {
      if (i) t += ' ';
      t += FormatFloat(v[i]);
    }
    return Write(name, t);
  }
  std::string t;
  return Read(name, t) && ParseList(t, v, count, exactCount, ParseFloat);
}

bool PCExBase::PersistArrayInt(const char* name, std::vector<int>& v) {
  if (m_bStoring) {
    std::string t;
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) t += ' ';
      t += std::to_string(v[i]);
    }
    return Write(name, t);
  }
  std::string t;
  if (!Read(name, t)) return false;
  std::vector<std::string_view> parts = Split(t);
  // The text sets the size here, and a blank attribute loads as an empty array, whereas ParseList
  // refuses an empty list.
  std::vector<int> tmp(parts.size());
  for (size_t i = 0; i < parts.size(); ++i)
    if (!ParseInt(parts[i], tmp[i])) return false;
  v.swap(tmp);
  return true;
}

bool PCExBase::PersistArrayInt(const char* name, int* v, int count) {
  if (!v || count < 1) return false;
  if (m_bStoring) {
    std::vector<int> tmp(v, v + count);
    return PersistArrayInt(name, tmp);
  }
  std::string t;
  // A fixed array has to match in number exactly.
  return Read(name, t) && ParseList(t, v, count, true, ParseInt);
}

bool PCExBase::PersistColor4(const char* name, float rgba[4]) { return PersistData(name, rgba, 4, true); }

XmlElement PCExBase::PushInt(const char* name, int v) {
  if (!m_bStoring) return {};
  XmlElement cur = GetCurElem();
  if (!cur) return {};
  XmlElement child = cur.AppendChild(name);
  // The child is filled but not pushed, so the current element stays the same and no PopElement is
  // due.
  if (child) child.SetText(std::to_string(v));
  return child;
}

bool PCExBase::ReadChildInt(const char* name, int& v) const {
  XmlElement child = GetCurElem().GetFirstChild(name);
  return child && ParseInt(child.GetText(), v);
}

std::string PCExBase::FormatDouble(double v) { return FormatFloating(v); }
std::string PCExBase::FormatFloat(float v) { return FormatFloating(v); }
bool PCExBase::ParseDouble(std::string_view s, double& v) { return ParseFloating(s, v); }
bool PCExBase::ParseFloat(std::string_view s, float& v) { return ParseFloating(s, v); }

bool PCExBase::ParseInt(std::string_view s, int& v) {
  s = Trim(s);
  // from_chars does not accept a plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int r = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), r);
  // A number beyond the range of int also ends here, through res.ec.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  v = r;
  return true;
}

bool PCExBase::ParseBool(std::string_view s, bool& v) {
  s = Trim(s);
  // The spelling is matched exactly: "True" or "yes" fails and leaves v alone.
  if (s == "1" || s == "true") {
    v = true;
    return true;
  }
  if (s == "0" || s == "false") {
    v = false;
    return true;
  }
  return false;
}

OVO_NAMESPACE_END
