/*
 * Wraps pugixml so that its types stay out of the header: the document owns the parsed tree, and
 * nodes hold untyped pointers into it. A load either fills the tree or empties it and throws
 * TXmlError. Reading starts at the root from DocumentElement and goes down through ChildNodes,
 * with names and values handed out as copies.
 */
#include "platform/xmldocument.h"

#include <pugixml.hpp>

#include "platform/textfile.h"

namespace {

// A null handle gives an empty pugixml node, which has an empty name, no children and no
// attributes, so a default TXmlNode can be queried without a check.
pugi::xml_node ToNode(void* handle)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(handle));
}

constexpr unsigned PARSE_OPTIONS = pugi::parse_default | pugi::parse_eol;

} // namespace

std::string TXmlNode::Name() const
{
    return ToNode(handle).name();
}

std::vector<TXmlNode> TXmlNode::ChildNodes() const
{
    std::vector<TXmlNode> children;
    for (pugi::xml_node child : ToNode(handle).children())
        if (child.type() == pugi::node_element)
            children.push_back(TXmlNode(child.internal_object()));
    return children;
}

bool TXmlNode::HasAttribute(const std::string& name) const
{
    return static_cast<bool>(ToNode(handle).attribute(name.c_str()));
}

std::optional<std::string> TXmlNode::Attribute(const std::string& name) const
{
    pugi::xml_attribute attribute = ToNode(handle).attribute(name.c_str());
    // A missing attribute would also give an empty value, so it has to be told apart before the
    // value is read.
    if (!attribute)
        return std::nullopt;
    return std::string(attribute.value());
}

std::vector<std::pair<std::string, std::string>> TXmlNode::Attributes() const
{
    std::vector<std::pair<std::string, std::string>> result;
    for (pugi::xml_attribute attribute : ToNode(handle).attributes())
        result.emplace_back(attribute.name(), attribute.value());
    return result;
}

struct TXmlDocument::Impl
{
    pugi::xml_document document;
};

TXmlDocument::TXmlDocument() : impl(std::make_unique<Impl>()) {}

TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::string& path, std::size_t maxBytes)
{
    std::string text;
    if (!ReadRegularFile(path, text, maxBytes)) {
        impl->document.reset();
        throw TXmlError(path + ": Unable to open file");
    }
    // The buffer is copied by pugixml, so the tree does not depend on the local text.
    pugi::xml_parse_result result = impl->document.load_buffer(text.data(), text.size(), PARSE_OPTIONS);
    if (!result) {
        // After an error pugixml keeps the part it had parsed; the reset drops it, so
        // DocumentElement gives a null node.
        impl->document.reset();
        throw TXmlError(path + ": " + result.description());
    }
}

void TXmlDocument::LoadFromText(const std::string& text)
{
    pugi::xml_parse_result result = impl->document.load_buffer(text.data(), text.size(), PARSE_OPTIONS);
    if (!result) {
        impl->document.reset();
        throw TXmlError(result.description());
    }
}

TXmlNode TXmlDocument::DocumentElement() const
{
    pugi::xml_node root = impl->document.document_element();
    return root ? TXmlNode(root.internal_object()) : TXmlNode();
}
