#include "dialer/foundation/xml_document.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "xml_file_io.h"

namespace foundation {

namespace {

// The file is read with the declaration, comments and processing instructions kept, so a save
// writes back what it read; text nodes that hold only white space are dropped.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;

// Deeper files are taken as broken: no file the programs write comes near, and a bound keeps
// every walk over the tree (ours and the library's) off the end of the stack.
constexpr int kMaxDepth = 256;

// The text of every text node below `node`, in document order; walked without recursion.
void AppendText(pugi::xml_node node, std::string& text) {
  pugi::xml_node child = node.first_child();
  while (child) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
    if (child.type() == pugi::node_element && child.first_child()) {
      child = child.first_child();
      continue;
    }
    while (child && !child.next_sibling() && child != node) child = child.parent();
    if (!child || child == node) break;
    child = child.next_sibling();
  }
}

bool DeeperThan(const pugi::xml_document& document, int limit) {
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return false;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The leading decimal number as a 32-bit C long reads it: leading blanks skipped, an optional
// sign, digits up to the first other character, no digits give 0, overflow saturates.
int32_t LeadingNumber(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Everything the save writes is UTF-8, so a declaration read from another file says so too.
void DeclareUtf8(pugi::xml_document& document) {
  for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_declaration) continue;
    pugi::xml_attribute encoding = child.attribute("encoding");
    if (encoding) encoding.set_value("UTF-8");
    return;
  }
}

// The declaration a new document starts with.
void AppendDeclaration(pugi::xml_document& document) {
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  declaration.append_attribute("standalone").set_value("no");
}

}  // namespace

bool XmlElement::IsElement() const {
  return m_node && pugi::xml_node(m_node).type() == pugi::node_element;
}

int XmlNodeList::GetLength() const {
  if (!m_parent) return -1;
  int count = 0;
  for (pugi::xml_node child = pugi::xml_node(m_parent).first_child(); child;
       child = child.next_sibling())
    ++count;
  return count;
}

XmlElement XmlNodeList::GetItem(int index) const {
  if (!m_parent || index < 0) return XmlElement();
  pugi::xml_node child = pugi::xml_node(m_parent).first_child();
  for (int i = 0; child && i < index; ++i) child = child.next_sibling();
  return XmlElement(child.internal_object());
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Load(const std::string& path) {
  m_document.reset();
  m_unparsedFile.clear();
  m_unreadableFile.clear();
  m_loadState = LoadState::kRead;
  m_document = std::make_unique<pugi::xml_document>();
  m_path = path;
  if (!path.empty()) xml_file_io::RemoveStaleTemporaries(path);

  std::string contents;
  const xml_file_io::ReadResult read =
      path.empty() ? xml_file_io::ReadResult::kMissing : xml_file_io::ReadWholeFile(path, contents);
  if (read == xml_file_io::ReadResult::kUnreadable) {
    // Something is there that could not be read: it may hold the user's data, so it is kept
    // from any save and the owner works on an empty document.
    m_unreadableFile = path;
    m_loadState = LoadState::kUnreadable;
    return false;
  }
  if (read == xml_file_io::ReadResult::kMissing) {
    // No file: a new document that the first save creates on disk.
    m_loadState = LoadState::kNew;
    AppendDeclaration(*m_document);
    return true;
  }
  pugi::xml_parse_result result =
      m_document->load_buffer(contents.data(), contents.size(), kParseOptions);
  if (!result || DeeperThan(*m_document, kMaxDepth)) {
    // The parser may leave a partial tree; the owner starts from an empty document instead.
    m_document->reset();
    m_unparsedFile = path;
    m_loadState = LoadState::kCorrupt;
    return false;
  }
  return true;
}

void XmlDocument::StartNew(const std::string& path) {
  m_document = std::make_unique<pugi::xml_document>();
  m_path = path;
  m_unparsedFile.clear();
  m_unreadableFile.clear();
  m_loadState = LoadState::kNew;
  if (!path.empty()) xml_file_io::RemoveStaleTemporaries(path);
  AppendDeclaration(*m_document);
}

void XmlDocument::Release() {
  m_document.reset();
}

XmlElement XmlDocument::GetRoot() {
  if (!m_document) throw XmlError("no XML document is loaded");
  pugi::xml_node root = m_document->document_element();
  if (!root) root = m_document->append_child("dialer");
  if (!root) throw XmlError("cannot create the root element");
  return XmlElement(root.internal_object());
}

XmlElement XmlDocument::GetChild(XmlElement parent, const std::string& name) {
  if (!m_document || !parent) throw XmlError("no element to look in for \"" + name + "\"");
  pugi::xml_node node(parent.m_node);
  if (node.type() != pugi::node_element && node.type() != pugi::node_document)
    throw XmlError("\"" + name + "\" cannot be a child of a non-element node");
  pugi::xml_node child = node.child(name.c_str());
  if (!child) child = node.append_child(name.c_str());
  if (!child) throw XmlError("cannot create the element \"" + name + "\"");
  return XmlElement(child.internal_object());
}

XmlNodeList XmlDocument::GetChildNodes(XmlElement parent) const {
  return XmlNodeList(parent.m_node);
}

bool XmlDocument::ReadText(XmlElement element, std::string& text) const {
  if (!element) return false;
  std::string collected;
  pugi::xml_node node(element.m_node);
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
    collected = node.value();
  else
    AppendText(node, collected);
  text.swap(collected);
  return true;
}

std::string XmlDocument::GetText(XmlElement element) {
  std::string text;
  ReadText(element, text);
  return text;
}

std::string XmlDocument::GetText(XmlElement element, const std::string& defaultText) {
  std::string text;
  ReadText(element, text);
  if (text.empty()) {
    text = defaultText;
    SetText(element, text);
  }
  return text;
}

bool XmlDocument::GetBool(XmlElement element, bool defaultValue) {
  std::string text;
  ReadText(element, text);
  if (EqualsAsciiNoCase(text, "true")) return true;
  if (EqualsAsciiNoCase(text, "false")) return false;
  SetBool(element, defaultValue);
  return defaultValue;
}

int32_t XmlDocument::GetInt(XmlElement element, int32_t defaultValue) {
  std::string text;
  ReadText(element, text);
  if (text.empty()) {
    SetInt(element, defaultValue);
    return defaultValue;
  }
  return LeadingNumber(text);
}

bool XmlDocument::SetText(XmlElement element, const std::string& text) {
  if (!element) return false;
  pugi::xml_node node(element.m_node);
  if (node.type() != pugi::node_element) return node.set_value(text.c_str());
  node.remove_children();
  if (text.empty()) return true;
  return static_cast<bool>(node.append_child(pugi::node_pcdata).set_value(text.c_str()));
}

bool XmlDocument::SetBool(XmlElement element, bool value) {
  return SetText(element, value ? "true" : "false");
}

bool XmlDocument::SetInt(XmlElement element, int32_t value) {
  return SetText(element, std::to_string(value));
}

std::string XmlDocument::GetNodeName(XmlElement element) const {
  if (!element) return {};
  return pugi::xml_node(element.m_node).name();
}

bool XmlDocument::HasElementChildren(XmlElement element) const {
  if (!element) return false;
  for (pugi::xml_node child = pugi::xml_node(element.m_node).first_child(); child;
       child = child.next_sibling())
    if (child.type() == pugi::node_element) return true;
  return false;
}

bool XmlDocument::RemoveChildElements(XmlElement element) {
  if (!element) return false;
  pugi::xml_node node(element.m_node);
  bool removed = false;
  pugi::xml_node child = node.first_child();
  while (child) {
    pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_element) {
      node.remove_child(child);
      removed = true;
    }
    child = next;
  }
  return removed;
}

bool XmlDocument::RemoveFromParent(XmlElement element) {
  if (!element) return false;
  pugi::xml_node node(element.m_node);
  pugi::xml_node parent = node.parent();
  return parent && parent.remove_child(node);
}

bool XmlDocument::Save() {
  if (m_path.empty()) return false;
  return Save(m_path);
}

bool XmlDocument::Save(const std::string& path) {
  if (!m_document || path.empty()) return false;
  if (!m_unreadableFile.empty() && m_unreadableFile == path) return false;
  DeclareUtf8(*m_document);
  std::ostringstream out;
  m_document->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  if (!out) return false;
  // A file that did not parse is kept beside the new one instead of being overwritten.
  if (!m_unparsedFile.empty() && m_unparsedFile == path) {
    if (!xml_file_io::MoveFileAside(path)) return false;
    m_unparsedFile.clear();
  }
  xml_file_io::RemoveStaleTemporaries(path);
  unsigned mode = m_fileMode;
  struct stat replaced {};
  if (m_keepReplacedMode && stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    mode = replaced.st_mode & 07777;
  if (!xml_file_io::WriteFileAtomically(path, out.str(), mode)) return false;
  m_path = path;
  return true;
}

}  // namespace foundation
