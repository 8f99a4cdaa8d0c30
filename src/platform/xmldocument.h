#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when a file cannot be read or is not well-formed XML.
class TXmlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One element of a loaded document. A node is a light handle: it stays valid
// while the document it came from is alive and unchanged.
class TXmlNode
{
public:
    TXmlNode() = default;

    bool IsNull() const { return handle == nullptr; }
    std::string Name() const;
    // Child elements in document order (text, comments and the like are left out).
    std::vector<TXmlNode> ChildNodes() const;
    bool HasAttribute(const std::string& name) const;
    // The attribute's unescaped value, or nothing when the element lacks it;
    // an attribute written as NAME="" gives an empty text.
    std::optional<std::string> Attribute(const std::string& name) const;
    // All attributes as name/value pairs, in document order.
    std::vector<std::pair<std::string, std::string>> Attributes() const;

private:
    friend class TXmlDocument;
    explicit TXmlNode(void* node) : handle(node) {}
    void* handle = nullptr;
};

// A read-only XML document. Line ends may be CR LF or LF.
class TXmlDocument
{
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Both throw TXmlError on a file that cannot be read or malformed text;
    // the previous content is gone either way. A path that is no regular
    // file (a folder, a device, a named pipe) cannot be read, and is refused
    // without waiting, and so is a file larger than maxBytes, before a byte
    // of it is read: "Unable to open file". Each reader passes the size of
    // the largest file of its kind.
    void LoadFromFile(const std::string& path, std::size_t maxBytes);
    void LoadFromText(const std::string& text);

    // The root element; a null node while nothing is loaded.
    TXmlNode DocumentElement() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
