#include "platform/codec/XmlElement.h"

#include <pugixml.hpp>

namespace platform {

const std::string* XmlElement::attribute(std::string_view attrName) const {
  for (const auto& [k, v] : attributes)
    if (k == attrName) return &v;
  return nullptr;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
  for (const auto& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

namespace {

// Copies node into out; children are walked with an explicit stack so deep
// documents cannot exhaust the call stack.
bool convert(const pugi::xml_node& root, XmlElement& out, int maxDepth) {
  struct Frame {
    pugi::xml_node node;
    XmlElement* element;
    int depth;
  };
  std::vector<Frame> stack{{root, &out, 1}};
  while (!stack.empty()) {
    Frame f = stack.back();
    stack.pop_back();
    if (f.depth > maxDepth) return false;
    XmlElement& e = *f.element;
    e.name = f.node.name();
    for (auto a : f.node.attributes()) e.attributes.emplace_back(a.name(), a.value());
    size_t elementCount = 0;
    for (auto c : f.node.children()) {
      if (c.type() == pugi::node_element) ++elementCount;
      else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) e.text += c.value();
    }
    e.children.resize(elementCount);
    size_t i = 0;
    for (auto c : f.node.children())
      if (c.type() == pugi::node_element) stack.push_back({c, &e.children[i++], f.depth + 1});
  }
  return true;
}

}  // namespace

std::optional<XmlElement> XmlElement::parse(std::string_view xml, int maxDepth) {
  pugi::xml_document doc;
  auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) return std::nullopt;
  auto root = doc.document_element();
  if (!root) return std::nullopt;
  XmlElement out;
  if (!convert(root, out, maxDepth)) return std::nullopt;
  return out;
}

}  // namespace platform
