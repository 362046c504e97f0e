#include "platform/codec/XmlView.h"

#include <pugixml.hpp>

#include <cstring>

namespace platform {

std::string_view XmlAttribute::name() const { return pugi::xml_attribute(attr_).name(); }
std::string_view XmlAttribute::value() const { return pugi::xml_attribute(attr_).value(); }
XmlAttribute XmlAttribute::next() const { return XmlAttribute(pugi::xml_attribute(attr_).next_attribute().internal_object()); }

std::string_view XmlNode::name() const { return pugi::xml_node(node_).name(); }

std::optional<std::string_view> XmlNode::attribute(std::string_view attrName) const {
  // Compared in place: the names passed over are never measured.
  const size_t n = attrName.size();
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strncmp(name, attrName.data(), n) == 0 && name[n] == '\0') return std::string_view(a.value());
  }
  return std::nullopt;
}

XmlAttribute XmlNode::firstAttribute() const {
  return XmlAttribute(pugi::xml_node(node_).first_attribute().internal_object());
}

namespace {
pugi::xml_node elementFrom(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}
}  // namespace

XmlNode XmlNode::firstChild() const { return XmlNode(elementFrom(pugi::xml_node(node_).first_child()).internal_object()); }

XmlNode XmlNode::nextSibling() const {
  return XmlNode(elementFrom(pugi::xml_node(node_).next_sibling()).internal_object());
}

std::string_view XmlNode::text(std::string& storage) const {
  std::string_view only;
  int pieces = 0;
  for (auto c : pugi::xml_node(node_).children()) {
    if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) continue;
    std::string_view piece = c.value();
    if (++pieces == 1) {
      only = piece;
      continue;
    }
    if (pieces == 2) storage.assign(only);
    storage.append(piece);
  }
  return pieces <= 1 ? only : std::string_view(storage);
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view xml, int maxDepth) {
  XmlDocument out;
  auto result = out.doc_->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) return std::nullopt;
  pugi::xml_node root = out.doc_->document_element();
  if (!root) return std::nullopt;
  // Nesting is checked once here, by the library's own walk of the tree (no
  // recursion), so that neither a deep nor a wide document costs more than
  // the tree itself. The walk counts from 0 at the root element's children,
  // which are the second level.
  struct DepthCheck : pugi::xml_tree_walker {
    int maxDepth;
    explicit DepthCheck(int most) : maxDepth(most) {}
    // Text under an element at the deepest allowed level is one level
    // further down, so only elements are counted past the bound.
    bool for_each(pugi::xml_node& node) override {
      return depth() + 2 <= maxDepth || node.type() != pugi::node_element;
    }
  };
  if (maxDepth < 1) return std::nullopt;
  DepthCheck check(maxDepth);
  if (!root.traverse(check)) return std::nullopt;
  return out;
}

XmlNode XmlDocument::root() const { return XmlNode(doc_->document_element().internal_object()); }

}  // namespace platform
