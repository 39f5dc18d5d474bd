#include "shell/xml_tree_qt.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace hopp {
namespace {

XmlNode LeafNode(XmlNode::Kind kind, const QString& text, const QString& name = {}) {
  XmlNode node;
  node.kind = kind;
  node.text = text;
  node.qualifiedName = name;
  return node;
}

bool IsWhitespaceText(const XmlNode& node) {
  return node.kind == XmlNode::Kind::Text && node.text.trimmed().isEmpty();
}

// Indentation between elements is not content; it would double up when written indented.
void DropIndentation(XmlNode& element) {
  const bool hasElements =
      std::any_of(element.children.begin(), element.children.end(),
                  [](const XmlNode& child) { return child.kind == XmlNode::Kind::Element; });
  if (!hasElements) return;
  std::erase_if(element.children, IsWhitespaceText);
}

XmlNode StartElementNode(const QXmlStreamReader& reader) {
  XmlNode node;
  node.qualifiedName = reader.qualifiedName().toString();
  node.namespaceUri = reader.namespaceUri().toString();
  node.localName = reader.name().toString();
  node.namespaces = reader.namespaceDeclarations();
  node.attributes = reader.attributes();
  return node;
}

// Reads the rest of an element whose start tag the reader has just passed.
void ReadChildren(QXmlStreamReader& reader, XmlNode& element) {
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        XmlNode child = StartElementNode(reader);
        ReadChildren(reader, child);
        element.children.push_back(std::move(child));
        break;
      }
      case QXmlStreamReader::EndElement:
        DropIndentation(element);
        return;
      case QXmlStreamReader::Characters:
        element.children.push_back(
            LeafNode(reader.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text,
                     reader.text().toString()));
        break;
      case QXmlStreamReader::Comment:
        element.children.push_back(LeafNode(XmlNode::Kind::Comment, reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        element.children.push_back(LeafNode(XmlNode::Kind::ProcessingInstruction,
                                            reader.processingInstructionData().toString(),
                                            reader.processingInstructionTarget().toString()));
        break;
      default:
        break;
    }
  }
}

void WriteNode(QXmlStreamWriter& writer, const XmlNode& node) {
  switch (node.kind) {
    case XmlNode::Kind::Text:
      writer.writeCharacters(node.text);
      return;
    case XmlNode::Kind::CData:
      writer.writeCDATA(node.text);
      return;
    case XmlNode::Kind::Comment:
      writer.writeComment(node.text);
      return;
    case XmlNode::Kind::ProcessingInstruction:
      writer.writeProcessingInstruction(node.qualifiedName, node.text);
      return;
    case XmlNode::Kind::Element:
      break;
  }
  // Names and declarations are written as they were read, prefixes included.
  writer.writeStartElement(node.qualifiedName);
  for (const QXmlStreamNamespaceDeclaration& ns : node.namespaces) {
    const QString prefix = ns.prefix().toString();
    writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : "xmlns:" + prefix,
                          ns.namespaceUri().toString());
  }
  for (const QXmlStreamAttribute& attribute : node.attributes)
    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
  for (const XmlNode& child : node.children) WriteNode(writer, child);
  writer.writeEndElement();
}

}  // namespace

QString XmlNode::Attribute(const QString& qualified) const {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.qualifiedName() == qualified) return attribute.value().toString();
  }
  return {};
}

void XmlNode::SetAttribute(const QString& qualified, const QString& value) {
  for (QXmlStreamAttribute& attribute : attributes) {
    if (attribute.qualifiedName() == qualified) {
      attribute = QXmlStreamAttribute(qualified, value);
      return;
    }
  }
  attributes.append(qualified, value);
}

std::optional<QString> XmlNode::PrefixOf(const QString& uri) const {
  for (const QXmlStreamNamespaceDeclaration& ns : namespaces) {
    if (ns.namespaceUri() == uri) return ns.prefix().toString();
  }
  return std::nullopt;
}

std::optional<XmlDocument> ParseXml(const QByteArray& bytes, QString* error) {
  QXmlStreamReader reader(bytes);
  XmlDocument document;
  bool sawRoot = false;
  while (!reader.atEnd()) {
    auto& outside = sawRoot ? document.epilogue : document.prologue;
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        document.doctype = reader.text().toString();
        break;
      case QXmlStreamReader::StartElement:
        document.root = StartElementNode(reader);
        ReadChildren(reader, document.root);
        sawRoot = true;
        break;
      case QXmlStreamReader::Comment:
        outside.push_back(LeafNode(XmlNode::Kind::Comment, reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        outside.push_back(LeafNode(XmlNode::Kind::ProcessingInstruction,
                                   reader.processingInstructionData().toString(),
                                   reader.processingInstructionTarget().toString()));
        break;
      default:
        break;
    }
  }
  if (reader.hasError() || !sawRoot) {
    if (error)
      *error = reader.hasError() ? reader.errorString() : QStringLiteral("no root element");
    return std::nullopt;
  }
  return document;
}

QByteArray WriteXml(const XmlDocument& document) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(2);
  writer.writeStartDocument();
  if (!document.doctype.isEmpty()) writer.writeDTD(document.doctype);
  for (const XmlNode& node : document.prologue) WriteNode(writer, node);
  WriteNode(writer, document.root);
  for (const XmlNode& node : document.epilogue) WriteNode(writer, node);
  writer.writeEndDocument();
  return bytes;
}

}  // namespace hopp
