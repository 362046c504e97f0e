#pragma once
// A parsed XML document read in place: its nodes and attributes are views
// into the document, valid while the document lives, so nothing is copied
// into strings of our own. Parsing never throws; bad input answers nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
}  // namespace pugi

namespace platform {

class XmlAttribute {
 public:
  explicit XmlAttribute(pugi::xml_attribute_struct* a = nullptr) : attr_(a) {}
  explicit operator bool() const { return attr_ != nullptr; }
  bool operator==(const XmlAttribute&) const = default;
  std::string_view name() const;
  std::string_view value() const;
  // The element's next attribute in document order (false when none).
  XmlAttribute next() const;

 private:
  pugi::xml_attribute_struct* attr_;
};

// One element of the document.
class XmlNode {
 public:
  explicit XmlNode(pugi::xml_node_struct* n = nullptr) : node_(n) {}
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlNode&) const = default;
  std::string_view name() const;
  // The first attribute of that name, or nothing.
  std::optional<std::string_view> attribute(std::string_view attrName) const;
  XmlAttribute firstAttribute() const;
  bool hasAttributes() const { return static_cast<bool>(firstAttribute()); }
  // The first child element, the next sibling element (false when none).
  XmlNode firstChild() const;
  XmlNode nextSibling() const;
  // The element's own character data (text and CDATA) in document order: a
  // view into the document when it is one piece, else joined in storage.
  std::string_view text(std::string& storage) const;

  // for (XmlNode child : node.children()) and for (XmlAttribute a : node.attributes())
  template <class T>
  struct Range {
    T first;
    struct Iterator {
      T at;
      T operator*() const { return at; }
      Iterator& operator++() {
        at = at.next();
        return *this;
      }
      bool operator!=(const Iterator& other) const { return !(at == other.at); }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {T()}; }
  };
  Range<XmlNode> children() const { return {firstChild()}; }
  Range<XmlAttribute> attributes() const { return {firstAttribute()}; }
  // Sibling elements, for Range.
  XmlNode next() const { return nextSibling(); }

 private:
  pugi::xml_node_struct* node_;
};

class XmlDocument {
 public:
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  // The document, or nothing when the text is not well-formed, has no
  // element or nests deeper than maxDepth elements.
  static std::optional<XmlDocument> parse(std::string_view xml, int maxDepth = 256);
  XmlNode root() const;

 private:
  XmlDocument();
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace platform
