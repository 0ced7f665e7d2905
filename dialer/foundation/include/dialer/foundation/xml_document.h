// XmlDocument: the dialer's one way of keeping data in XML files (settings, call-back time range,
// the file shared with the database import program, campaign files).
//
// The vocabulary is small and fixed: load or start a document, get the root element "dialer",
// get or create a named child element, read and write an element's text as text, flag or number,
// remove elements, save. Every value is the text of its own element; no attributes are used.
//
// Text forms of values:
//   text    the element's text (the text of all its descendants)
//   flag    "true" / "false", read without regard to case; anything else is not a flag
//   number  decimal; read as the leading decimal number of the text (leading blanks, optional
//           sign, digits up to the first other character; no digits give 0), clamped to 32 bits
//
// Whitespace-only text is dropped when a file is read. Nothing reaches the disk until the owner
// calls Save. The document holds no lock: each owner serialises its calls with its own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace foundation {

// Raised by GetRoot and GetChild when there is no document or an element cannot be created or
// appended. The settings objects catch it around a whole read or write.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handle to a node of a loaded document. Cheap to copy; it does not own the node and becomes
// invalid when the node is removed or the document is released. A default handle is empty.
class XmlElement {
 public:
  XmlElement() = default;
  explicit operator bool() const { return m_node != nullptr; }
  // True when the node is an element (a node list also hands out text and comment nodes).
  bool IsElement() const;

 private:
  friend class XmlDocument;
  friend class XmlNodeList;
  explicit XmlElement(pugi::xml_node_struct* node) : m_node(node) {}
  pugi::xml_node_struct* m_node = nullptr;
};

// The child nodes of an element, followed live: a change of the document while the list is held
// shows in its length and items.
class XmlNodeList {
 public:
  XmlNodeList() = default;
  // The number of child nodes; -1 when the list belongs to no element.
  int GetLength() const;
  // The child node at the index from 0; an empty handle when the index is out of range.
  XmlElement GetItem(int index) const;

 private:
  friend class XmlDocument;
  explicit XmlNodeList(pugi::xml_node_struct* parent) : m_parent(parent) {}
  pugi::xml_node_struct* m_parent = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  enum class LoadState {
    kRead,        // the file was read
    kNew,         // there was no file: a new document
    kCorrupt,     // the file did not parse (or nests too deep); it is moved aside at the next save
    kUnreadable,  // something is there that could not be read; it is never saved over
  };

  // Drops any document held so far, remembers the path and loads the file there. A path where
  // nothing exists starts a new document holding only the declaration
  // version="1.0" encoding="UTF-8" standalone="no" and answers true. A file that does not parse
  // (or nests elements deeper than 256 levels) answers false; an empty document stays held, and
  // the next Save to that path first moves the broken file aside (to
  // "<path>.corrupt-<date>-<time>") so it is never silently lost. Something at the path that
  // cannot be read (no permission, an I/O error, a folder) answers false too; an empty document
  // stays held and every Save to that path fails, so the file is never replaced unseen.
  // Temporary files that an interrupted save of the path left behind are removed.
  bool Load(const std::string& path);
  // Drops any document held so far, remembers the path and starts a new document there, as Load
  // does where nothing exists, without reading what the path holds: the next Save replaces that
  // file whatever it is (a file the person chose to replace with a new one).
  void StartNew(const std::string& path);
  // What the last Load found.
  LoadState GetLoadState() const { return m_loadState; }
  // Drops the document; the path stays. The owner loads again before the next use.
  void Release();
  bool HasDocument() const { return m_document != nullptr; }
  const std::string& GetPath() const { return m_path; }

  // The document element; a "dialer" element is appended first when the document has none.
  // Throws XmlError without a document.
  XmlElement GetRoot();
  // The first child element of that name; appended as the parent's last child when missing.
  // Throws XmlError when the parent is empty or cannot hold elements.
  XmlElement GetChild(XmlElement parent, const std::string& name);
  // The child nodes of an element (all kinds, in document order).
  XmlNodeList GetChildNodes(XmlElement parent) const;

  // The text of the element and all its descendants; false for an empty handle.
  bool ReadText(XmlElement element, std::string& text) const;
  // The element's text; with no default an empty element stays empty.
  std::string GetText(XmlElement element);
  // The element's text; when it is empty the default is taken and written into the element.
  std::string GetText(XmlElement element, const std::string& defaultText);
  // "true"/"false" in any case; any other text gives the default, which is then written in.
  bool GetBool(XmlElement element, bool defaultValue);
  // The leading decimal number of the text; an empty element gets the default written in.
  // A text without a leading number gives 0 and is left as it is.
  int32_t GetInt(XmlElement element, int32_t defaultValue);

  // Replace all the element's content with the text. False for an empty handle.
  bool SetText(XmlElement element, const std::string& text);
  bool SetBool(XmlElement element, bool value);
  bool SetInt(XmlElement element, int32_t value);

  std::string GetNodeName(XmlElement element) const;
  bool HasElementChildren(XmlElement element) const;
  // Removes every element child, keeping text, comment and other nodes; false when the element
  // had no element child.
  bool RemoveChildElements(XmlElement element);
  // Removes the element from its parent.
  bool RemoveFromParent(XmlElement element);

  // Saves to the remembered path (nothing happens when it is empty). The file is written to a
  // temporary file in the same folder and renamed over the target, so a crash never leaves a
  // half-written file; it is created with the document's file mode (owner-only by default), or
  // with the mode of the file it replaces (KeepModeOfReplacedFiles).
  // False when nothing was written: no document, no path, a full disk, or a file at that path
  // that the last Load could not read.
  bool Save();
  // Saves to the path; on success the path becomes the remembered path.
  bool Save(const std::string& path);

  // Permission bits of saved files (default 0600: settings files may hold passwords).
  void SetFileMode(unsigned mode) { m_fileMode = mode; }
  // For files a person chooses (campaigns): a save over a file that is there keeps that file's
  // permission bits, as desktop editors do, so those who could read it still can; the file mode
  // above is then only that of new files.
  void KeepModeOfReplacedFiles() { m_keepReplacedMode = true; }

 private:
  std::unique_ptr<pugi::xml_document> m_document;
  std::string m_path;
  // The path of a file that existed but did not parse; moved aside before it is overwritten.
  std::string m_unparsedFile;
  // The path of a file that exists but could not be read; never saved over.
  std::string m_unreadableFile;
  LoadState m_loadState = LoadState::kNew;
  unsigned m_fileMode = 0600;
  bool m_keepReplacedMode = false;
};

}  // namespace foundation
