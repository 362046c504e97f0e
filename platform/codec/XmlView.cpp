#include "platform/codec/XmlView.h"

#include <pugixml.hpp>

#include <bit>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {

// The library's node and attribute handles are one pointer each, made and
// read through calls into the library; they are converted here in place,
// so that a step through the tree costs one call.
static_assert(std::is_trivially_copyable_v<pugi::xml_node> && sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*));
static_assert(std::is_trivially_copyable_v<pugi::xml_attribute> &&
              sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct*));

pugi::xml_node handle(pugi::xml_node_struct* n) { return std::bit_cast<pugi::xml_node>(n); }
pugi::xml_attribute handle(pugi::xml_attribute_struct* a) { return std::bit_cast<pugi::xml_attribute>(a); }
pugi::xml_node_struct* raw(pugi::xml_node n) { return std::bit_cast<pugi::xml_node_struct*>(n); }
pugi::xml_attribute_struct* raw(pugi::xml_attribute a) { return std::bit_cast<pugi::xml_attribute_struct*>(a); }

// n, or its first following sibling that is an element (null when none).
pugi::xml_node_struct* elementFrom(pugi::xml_node n) {
  while (true) {
    const pugi::xml_node_type type = n.type();  // node_null for no node
    if (type == pugi::node_element || type == pugi::node_null) return raw(n);
    n = n.next_sibling();
  }
}

}  // namespace

std::string_view XmlAttribute::name() const { return handle(attr_).name(); }
std::string_view XmlAttribute::value() const { return handle(attr_).value(); }
XmlAttribute XmlAttribute::next() const { return XmlAttribute(raw(handle(attr_).next_attribute())); }

std::string_view XmlNode::name() const { return handle(node_).name(); }

std::optional<std::string_view> XmlNode::attribute(std::string_view attrName) const {
  // Compared in place: the names passed over are never measured.
  const size_t n = attrName.size();
  for (pugi::xml_attribute a = handle(node_).first_attribute(); raw(a); a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strncmp(name, attrName.data(), n) == 0 && name[n] == '\0') return std::string_view(a.value());
  }
  return std::nullopt;
}

XmlAttribute XmlNode::firstAttribute() const { return XmlAttribute(raw(handle(node_).first_attribute())); }

XmlNode XmlNode::firstChild() const { return XmlNode(elementFrom(handle(node_).first_child())); }

XmlNode XmlNode::nextSibling() const { return XmlNode(elementFrom(handle(node_).next_sibling())); }

std::string_view XmlNode::text(std::string& storage) const {
  std::string_view only;
  int pieces = 0;
  for (auto c : handle(node_).children()) {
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
