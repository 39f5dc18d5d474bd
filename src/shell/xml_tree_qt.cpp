/*
 * Parses XML bytes into a tree of nodes and writes such a tree back as indented XML. ParseXml
 * drives one stream reader: it collects what stands outside the root itself and hands the reader
 * to ReadElementTree for the root's content. Each token passes CheckWritable before it is stored,
 * so a document that could not be written back is refused while reading. Failures travel as the
 * reader's own error state, which ends both loops and is turned into the message at the end of
 * ParseXml. WriteXml walks the tree in document order with an explicit stack, as the reading side
 * does.
 */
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
  // An element without child elements keeps its blanks, since they may be its value: "<a> </a>"
  // stays as it is, while "<a> <b/> </a>" loses both spaces. Blank CDATA is kept in either case
  // because it has a kind of its own.
  if (!hasElements) return;
  std::erase_if(element.children, IsWhitespaceText);
}

// Copies the strings out of the reader, whose views hold good only until the next token is read.
// Children are left empty for ReadElementTree to fill.
XmlNode StartElementNode(const QXmlStreamReader& reader) {
  XmlNode node;
  node.qualifiedName = reader.qualifiedName().toString();
  node.namespaceUri = reader.namespaceUri().toString();
  node.localName = reader.name().toString();
  node.namespaces = reader.namespaceDeclarations();
  node.attributes = reader.attributes();
  return node;
}

// The colon counts as a name start, so a qualified name such as "x:item" is tested as one name.
// The gaps between the ranges are deliberate parts of the rule: U+00D7 and U+00F7, for instance,
// are refused.
bool IsNameStart(char32_t c) {
  return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-" and "." are allowed after the first character but not as the first: "a1" is a name,
// "1a" is not.
bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code points of `text`; nothing when it holds a lone surrogate (a declared encoding such
// as UTF-7 can produce one), which no encoder writes back.
std::optional<std::u32string> CodePoints(QStringView text) {
  std::u32string out;
  out.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A valid pair becomes one code point and the index moves past its second half: D83D DE00
    // gives 1F600. A high half at the very end of the text fails the bounds test and falls through
    // to the refusal below.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.push_back(QChar::surrogateToUcs4(c, text[++i]));
    } else if (c.isSurrogate()) {
      return std::nullopt;
    } else {
      out.push_back(c.unicode());
    }
  }
  return out;
}

// Of the control characters below 0x20 only tab, line feed and carriage return pass; surrogates,
// U+FFFE and U+FFFF are refused too.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// What the reader's checks let through must still be written as text and names that parsers
// accept, or the file written back would be unreadable for every program.
bool IsXmlText(QStringView text) {
  const auto codes = CodePoints(text);
  return codes && std::all_of(codes->begin(), codes->end(), IsXmlChar);
}

// Readers disagree beyond ASCII (Qt's own keeps to the older, narrower name classes, so it
// refuses U+FFFD in a name): a name written back must also be one our reader takes again.
bool ReadsBackAsName(QStringView name) {
  // The name is tried out as an empty element. Callers must have checked its characters first,
  // because a ">" or a space in it would change the markup instead of failing as a name.
  QXmlStreamReader reader(QStringLiteral("<") + name.toString() + QStringLiteral("/>"));
  // With namespaces on, a name like "x:item" would fail for its undeclared prefix, which says
  // nothing about the name itself.
  reader.setNamespaceProcessing(false);
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

bool IsXmlName(QStringView name) {
  const auto codes = CodePoints(name);
  // The order matters: front() may be called only once the list is known to exist and to hold
  // something.
  if (!codes || codes->empty() || !IsNameStart(codes->front())) return false;
  if (!std::all_of(codes->begin(), codes->end(), IsNameChar)) return false;
  // Plain ASCII names, the common case, skip the cost of setting up a second reader for each name.
  const bool ascii = std::all_of(codes->begin(), codes->end(), [](char32_t c) { return c < 0x80; });
  return ascii || ReadsBackAsName(name);
}

bool IsWritableElement(const QXmlStreamReader& reader) {
  if (!IsXmlName(reader.qualifiedName()) || !IsXmlText(reader.namespaceUri())) return false;
  for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations()) {
    // An empty prefix is the default declaration, xmlns="...", which has no name to check.
    if (!ns.prefix().isEmpty() && !IsXmlName(ns.prefix())) return false;
    if (!IsXmlText(ns.namespaceUri())) return false;
  }
  for (const QXmlStreamAttribute& attribute : reader.attributes()) {
    if (!IsXmlName(attribute.qualifiedName()) || !IsXmlText(attribute.value())) return false;
  }
  return true;
}

// False, with the reader's error raised, when the current token could not be written back.
bool CheckWritable(QXmlStreamReader& reader) {
  // Tokens without a name or text of interest, such as an end tag, stay writable. So does the
  // invalid token after a parse error, whose own message is thus not replaced by the one below.
  bool writable = true;
  switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement:
      writable = IsWritableElement(reader);
      break;
    case QXmlStreamReader::Characters:
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::DTD:
      writable = IsXmlText(reader.text());
      break;
    case QXmlStreamReader::ProcessingInstruction:
      writable = IsXmlName(reader.processingInstructionTarget()) &&
                 IsXmlText(reader.processingInstructionData());
      break;
    default:
      break;
  }
  if (!writable)
    reader.raiseError(QStringLiteral("it holds a name or text that XML does not allow"));
  return writable;
}

XmlNode ProcessingInstructionNode(const QXmlStreamReader& reader) {
  return LeafNode(XmlNode::Kind::ProcessingInstruction,
                  reader.processingInstructionData().toString(),
                  reader.processingInstructionTarget().toString());
}

// Reads the rest of the root element, whose start tag the reader has just passed. Iterative, with
// the open elements on a stack of their own, so that the depth of a file costs no call frames.
void ReadElementTree(QXmlStreamReader& reader, XmlNode& root) {
  // The pointers lead into the children vectors, which move their nodes when they grow. This is
  // sound because a child is added only to the innermost open element, whose earlier children are
  // all closed and no longer on the stack.
  std::vector<XmlNode*> open{&root};
  // The loop ends when the root's end tag empties the stack, leaving the reader in place for
  // ParseXml to go on with the epilogue.
  while (!reader.atEnd() && !open.empty()) {
    XmlNode& element = *open.back();
    reader.readNext();
    if (!CheckWritable(reader)) return;
    switch (reader.tokenType()) {
      case QXmlStreamReader::StartElement:
        // The root counts as the first level: with 256 elements open, the start of one more is
        // refused.
        if (open.size() >= kMaxXmlDepth) {
          reader.raiseError(
              QStringLiteral("elements are nested more than %1 deep").arg(kMaxXmlDepth));
          return;
        }
        element.children.push_back(StartElementNode(reader));
        open.push_back(&element.children.back());
        break;
      case QXmlStreamReader::EndElement:
        // Done at the end tag, since only then is it known whether the element has child elements.
        DropIndentation(element);
        open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        element.children.push_back(
            LeafNode(reader.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text,
                     reader.text().toString()));
        break;
      case QXmlStreamReader::Comment:
        element.children.push_back(LeafNode(XmlNode::Kind::Comment, reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        element.children.push_back(ProcessingInstructionNode(reader));
        break;
      default:
        break;
    }
  }
}

void WriteLeaf(QXmlStreamWriter& writer, const XmlNode& node) {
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
    // Elements are handled by WriteNode, which sends just the other kinds here.
    case XmlNode::Kind::Element:
      return;
  }
}

void WriteStartTag(QXmlStreamWriter& writer, const XmlNode& node) {
  // Names and declarations are written as they were read, prefixes included.
  writer.writeStartElement(node.qualifiedName);
  // Declarations go out as ordinary attributes, so the writer invents no prefixes. Prefix "x"
  // gives "xmlns:x", an empty one "xmlns".
  for (const QXmlStreamNamespaceDeclaration& ns : node.namespaces) {
    const QString prefix = ns.prefix().toString();
    writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : "xmlns:" + prefix,
                          ns.namespaceUri().toString());
  }
  for (const QXmlStreamAttribute& attribute : node.attributes)
    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

// Iterative like the reader: each open element with the index of its next child.
void WriteNode(QXmlStreamWriter& writer, const XmlNode& top) {
  if (top.kind != XmlNode::Kind::Element) return WriteLeaf(writer, top);
  std::vector<std::pair<const XmlNode*, size_t>> open{{&top, 0}};
  WriteStartTag(writer, top);
  while (!open.empty()) {
    auto& [element, next] = open.back();
    if (next == element->children.size()) {
      writer.writeEndElement();
      open.pop_back();
      continue;
    }
    // The index must advance before emplace_back below: growing the stack can move its entries and
    // leave element and next dangling. The child itself lies in the tree and does not move.
    const XmlNode& child = element->children[next++];
    if (child.kind != XmlNode::Kind::Element) {
      WriteLeaf(writer, child);
      continue;
    }
    WriteStartTag(writer, child);
    open.emplace_back(&child, 0);
  }
}

}  // namespace

// A missing attribute gives a null string, which isEmpty() does not tell from an attribute with an
// empty value.
QString XmlNode::Attribute(const QString& qualified) const {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.qualifiedName() == qualified) return attribute.value().toString();
  }
  return {};
}

void XmlNode::SetAttribute(const QString& qualified, const QString& value) {
  for (QXmlStreamAttribute& attribute : attributes) {
    if (attribute.qualifiedName() == qualified) {
      // Replaced in place, so the attribute keeps its position when the element is written; a new
      // one goes to the end.
      attribute = QXmlStreamAttribute(qualified, value);
      return;
    }
  }
  attributes.append(qualified, value);
}

// An empty string means that the URI is the default namespace, unlike nullopt, which means not
// declared here. Declarations on enclosing elements are not looked at, and the first match wins.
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
    reader.readNext();
    if (!CheckWritable(reader)) break;
    switch (reader.tokenType()) {
      case QXmlStreamReader::DTD:
        document.doctype = reader.text().toString();
        break;
      case QXmlStreamReader::StartElement:
        document.root = StartElementNode(reader);
        ReadElementTree(reader, document.root);
        // Set even when the root broke off midway; the reader's error then still makes the result
        // nullopt below.
        sawRoot = true;
        break;
      case QXmlStreamReader::Comment:
        outside.push_back(LeafNode(XmlNode::Kind::Comment, reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        outside.push_back(ProcessingInstructionNode(reader));
        break;
      default:
        break;
    }
  }
  // The reader's error is tested along with the root, so a tree filled before a late error is
  // never returned.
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
