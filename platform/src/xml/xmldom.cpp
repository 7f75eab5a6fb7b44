// The XML DOM over pugixml: elements (names, attributes, text, children) and
// documents (parse, load, save).
#include "platform/xmldom.h"

#include <pugixml.hpp>

#include <sstream>

namespace {
// An XmlElement holds only the raw pugixml node pointer, and this turns it back into a usable
// node. A pugi::xml_node does not own what it points to, so the pointer is good only while the
// document still contains that node.
pugi::xml_node Node(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
void* Handle(pugi::xml_node n) { return n.internal_object(); }

// Text, comments and other non-element nodes fail here even when name is null, so a null name
// means any element. Names are compared whole and case-sensitively.
bool NameMatches(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && (name == nullptr || std::string_view(n.name()) == name);
}
}  // namespace

// ---------------------------------------------------------------- XmlElement
bool XmlElement::IsValidName(const char* name) {
  // The accepted names are an ASCII subset: "a-1" and "x:y" pass, while "1a", "-a" and names
  // containing bytes above 0x7F are refused.
  if (!name || !*name) return false;
  auto ok = [](char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':') return true;
    if (first) return false;
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
  };
  for (const char* p = name; *p; ++p)
    if (!ok(*p, p == name)) return false;
  return true;
}

std::string XmlElement::GetName() const { return m_node ? Node(m_node).name() : std::string(); }

bool XmlElement::HasAttribute(const char* name) const {
  return m_node && name && Node(m_node).attribute(name);
}

// On false, out keeps its previous value, so a caller can preset a default. An attribute that is
// present but empty returns true with an empty string.
bool XmlElement::GetAttribute(const char* name, std::string& out) const {
  if (!m_node || !name) return false;
  pugi::xml_attribute a = Node(m_node).attribute(name);
  if (!a) return false;
  out = a.value();
  return true;
}

bool XmlElement::SetAttribute(const char* name, std::string_view value) {
  if (!m_node || !IsValidName(name)) return false;
  pugi::xml_node n = Node(m_node);
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  // set_value needs a terminated string, which a string_view does not guarantee, hence the copy.
  std::string v(value);
  return a.set_value(v.c_str());
}

bool XmlElement::RemoveAttribute(const char* name) { return m_node && name && Node(m_node).remove_attribute(name); }

int XmlElement::GetAttributeCount() const {
  if (!m_node) return 0;
  int c = 0;
  for (pugi::xml_attribute a = Node(m_node).first_attribute(); a; a = a.next_attribute()) ++c;
  return c;
}

// pugixml takes the first text or CDATA child only: <a>x<b/>y</a> gives "x".
std::string XmlElement::GetText() const { return m_node ? Node(m_node).text().get() : std::string(); }

// Replaces the node that GetText reads, or appends a text node if there is none. Child elements
// stay in place.
bool XmlElement::SetText(std::string_view text) {
  if (!m_node) return false;
  std::string v(text);
  return Node(m_node).text().set(v.c_str());
}

XmlElement XmlElement::GetFirstChild(const char* name) const {
  if (!m_node) return {};
  for (pugi::xml_node c = Node(m_node).first_child(); c; c = c.next_sibling())
    if (NameMatches(c, name)) return XmlElement(Handle(c));
  return {};
}

// To walk the children, start with GetFirstChild and pass the same name here until an empty
// element comes back.
XmlElement XmlElement::GetNextSibling(const char* name) const {
  if (!m_node) return {};
  for (pugi::xml_node c = Node(m_node).next_sibling(); c; c = c.next_sibling())
    if (NameMatches(c, name)) return XmlElement(Handle(c));
  return {};
}

XmlElement XmlElement::GetParent() const {
  if (!m_node) return {};
  pugi::xml_node p = Node(m_node).parent();
  // The root's parent in pugixml is the document node, which is not an element, so climbing from
  // the root ends with an empty element.
  if (!p || p.type() != pugi::node_element) return {};
  return XmlElement(Handle(p));
}

int XmlElement::GetChildCount() const {
  if (!m_node) return 0;
  int c = 0;
  for (pugi::xml_node n = Node(m_node).first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) ++c;
  return c;
}

XmlElement XmlElement::AppendChild(const char* name) {
  if (!m_node || !IsValidName(name)) return {};
  pugi::xml_node n = Node(m_node).append_child(name);
  return n ? XmlElement(Handle(n)) : XmlElement();
}

bool XmlElement::RemoveChild(XmlElement& child) {
  if (!m_node || !child.m_node) return false;
  pugi::xml_node c = Node(child.m_node);
  // Only a direct child may be removed. Removal frees the whole subtree, so child is cleared, and
  // other handles to that node or its descendants must not be used afterwards.
  if (c.parent() != Node(m_node)) return false;
  if (!Node(m_node).remove_child(c)) return false;
  child.m_node = nullptr;
  return true;
}

// Any child node counts here, including text, whereas GetChildCount counts elements only.
bool XmlElement::HasContent() const {
  if (!m_node) return false;
  pugi::xml_node n = Node(m_node);
  return n.first_attribute() || n.first_child();
}

// ---------------------------------------------------------------- XmlDocument
struct XmlDocument::Impl {
  pugi::xml_document doc;
  std::string error;
};

XmlDocument::XmlDocument() : m_impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
// A moved-from document has lost its Impl, which the other methods dereference unchecked, so it
// may only be assigned to or destroyed.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// pugixml copies the buffer, so text need not outlive the call. Loading discards the previous tree
// and with it every element handle taken from it. parse_default drops comments, processing
// instructions and the declaration, so they do not survive a load followed by a save.
bool XmlDocument::LoadXml(std::string_view text) {
  pugi::xml_parse_result r = m_impl->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    // A failed parse can leave a partial tree; the reset makes failure leave an empty document.
    m_impl->doc.reset();
    m_impl->error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return false;
  }
  m_impl->error.clear();
  return true;
}

bool XmlDocument::Load(const char* path) {
  // A null path returns before anything is touched, so the old tree and error text remain. A
  // missing file, by contrast, empties the document and sets the error.
  if (!path) return false;
  pugi::xml_parse_result r = m_impl->doc.load_file(path, pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    m_impl->doc.reset();
    m_impl->error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return false;
  }
  m_impl->error.clear();
  return true;
}

bool XmlDocument::Save(const char* path) const {
  if (!path) return false;
  return m_impl->doc.save_file(path, "  ", pugi::format_default, pugi::encoding_utf8);
}

// Uses the same indent, format and encoding as Save, so the string matches what Save writes.
std::string XmlDocument::GetXml() const {
  std::ostringstream os;
  m_impl->doc.save(os, "  ", pugi::format_default, pugi::encoding_utf8);
  return os.str();
}

std::string XmlDocument::GetParseError() const { return m_impl->error; }

XmlElement XmlDocument::GetDocumentElement() const {
  pugi::xml_node n = m_impl->doc.document_element();
  return n ? XmlElement(Handle(n)) : XmlElement();
}

XmlElement XmlDocument::CreateDocumentElement(const char* name) {
  if (!XmlElement::IsValidName(name)) return {};
  pugi::xml_node old = m_impl->doc.document_element();
  // The old root goes only after the new name has passed the check, so a bad name leaves the
  // document unchanged. Handles into the old root become invalid.
  if (old) m_impl->doc.remove_child(old);
  pugi::xml_node n = m_impl->doc.append_child(name);
  return n ? XmlElement(Handle(n)) : XmlElement();
}

// Frees all nodes, so elements obtained earlier must not be used after this.
void XmlDocument::Clear() {
  m_impl->doc.reset();
  m_impl->error.clear();
}
