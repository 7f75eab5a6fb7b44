// The XML DOM: documents loaded from and saved to text or files, elements
// with attributes, text and child elements. Text is UTF-8.
//
// XmlElement is a light handle into its document: it is copied freely, is
// null when it names no element, and is valid only while its document lives
// and the element has not been removed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class XmlDocument;

class XmlElement {
 public:
  XmlElement() = default;

  bool IsNull() const { return m_node == nullptr; }
  explicit operator bool() const { return m_node != nullptr; }
  bool operator==(const XmlElement& o) const { return m_node == o.m_node; }
  bool operator!=(const XmlElement& o) const { return m_node != o.m_node; }

  // The tag name; empty for a null element.
  std::string GetName() const;

  bool HasAttribute(const char* name) const;
  // False (out unchanged) when the attribute is absent.
  bool GetAttribute(const char* name, std::string& out) const;
  // Adds or replaces; false for a null element or a name that is not a
  // valid XML name.
  bool SetAttribute(const char* name, std::string_view value);
  bool RemoveAttribute(const char* name);
  int GetAttributeCount() const;

  // The text of the element (its first text or CDATA child); empty when none.
  std::string GetText() const;
  // Replaces the element's text (the element keeps its child elements).
  bool SetText(std::string_view text);

  // The first child element with that name (any name when null); null when none.
  XmlElement GetFirstChild(const char* name = nullptr) const;
  // The next sibling element with that name (any name when null).
  XmlElement GetNextSibling(const char* name = nullptr) const;
  // Parent element; null for the document element.
  XmlElement GetParent() const;
  int GetChildCount() const;
  // A new last child element; null for a null element or an invalid name.
  XmlElement AppendChild(const char* name);
  // Removes a child element (and everything in it); the handle becomes null.
  bool RemoveChild(XmlElement& child);
  // Attributes, child elements or text present.
  bool HasContent() const;

  // A valid XML element or attribute name (ASCII letters, digits, '_', '-',
  // '.', ':'; not starting with a digit, '-' or '.').
  static bool IsValidName(const char* name);

 private:
  friend class XmlDocument;
  explicit XmlElement(void* node) : m_node(node) {}
  void* m_node = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Parses a text; on a syntax error the document is left empty, false is
  // answered and GetParseError tells why.
  bool LoadXml(std::string_view text);
  bool Load(const char* path);
  // Writes the document with an XML declaration (UTF-8), indented.
  bool Save(const char* path) const;
  std::string GetXml() const;
  std::string GetParseError() const;

  XmlElement GetDocumentElement() const;
  // Makes a new document element (the old one and its content are dropped).
  XmlElement CreateDocumentElement(const char* name);
  void Clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
