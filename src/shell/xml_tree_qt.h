#pragma once
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclarations>
#include <optional>
#include <vector>

namespace hopp {

// A small in-memory XML tree that keeps what it does not understand (names with their
// prefixes, namespace declarations, comments, processing instructions, the DOCTYPE), so a file
// shared with other programs can be edited and written back without losing their data.
struct XmlNode {
  enum class Kind { Element, Text, CData, Comment, ProcessingInstruction };
  Kind kind = Kind::Element;
  QString qualifiedName;  // element name as written, or the PI target
  QString namespaceUri;   // elements: the resolved namespace
  QString localName;      // elements: the name without prefix
  QString text;           // text, CDATA, comment, PI data
  QXmlStreamNamespaceDeclarations namespaces;
  QXmlStreamAttributes attributes;  // without the xmlns declarations
  std::vector<XmlNode> children;

  bool IsElement(const QString& uri, const QString& local) const {
    return kind == Kind::Element && namespaceUri == uri && localName == local;
  }
  QString Attribute(const QString& qualified) const;
  void SetAttribute(const QString& qualified, const QString& value);
  // The declared prefix of `uri` on this element, or nullopt.
  std::optional<QString> PrefixOf(const QString& uri) const;
};

struct XmlDocument {
  QString doctype;                // the whole <!DOCTYPE ...>, or empty
  std::vector<XmlNode> prologue;  // comments and PIs before the root
  XmlNode root;
  std::vector<XmlNode> epilogue;
};

// Deeper files are refused: no program writes them, and each level costs memory and indentation.
constexpr size_t kMaxXmlDepth = 256;

// nullopt with `error` set when the bytes are no well-formed XML document, when elements are
// nested more than kMaxXmlDepth deep, or when a name holds what XML forbids in names. Whitespace
// between elements is dropped (the writer indents anew); text of text-only elements is kept as is.
std::optional<XmlDocument> ParseXml(const QByteArray& bytes, QString* error);

// UTF-8 with an XML declaration, indented by two spaces.
QByteArray WriteXml(const XmlDocument& document);

}  // namespace hopp
