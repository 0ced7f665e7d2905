/*
 * Carries the callback time settings (a switch, weekdays, a start and an end) between members and
 * the "conf" element of an XML document. Load and Save use the same element names and hold m_lock
 * while they work on the document.
 */
#include "dialer/foundation/callback_time_range.h"

#include "singleton_holder.h"

namespace foundation {

namespace {

SingletonHolder<CallbackTimeRange> g_instance;

}  // namespace

CallbackTimeRange::CallbackTimeRange() = default;

void CallbackTimeRange::Load() {
  std::lock_guard<std::mutex> hold(m_lock);
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    // The switch falls back to false when the document gives no value, while the three texts fall
    // back to what they currently hold.
    enabled = m_document.GetBool(m_document.GetChild(conf, "cbentrange"), false);
    weekdays = m_document.GetText(m_document.GetChild(conf, "cbweeks"), weekdays.Get());
    start = m_document.GetText(m_document.GetChild(conf, "cbtstart"), start.Get());
    end = m_document.GetText(m_document.GetChild(conf, "cbtend"), end.Get());
  } catch (const XmlError&) {
    // No document: the values read so far stay, the others keep what they had.
  }
}

bool CallbackTimeRange::Save() {
  std::lock_guard<std::mutex> hold(m_lock);
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_document.SetBool(m_document.GetChild(conf, "cbentrange"), enabled);
    m_document.SetText(m_document.GetChild(conf, "cbweeks"), weekdays.Get());
    m_document.SetText(m_document.GetChild(conf, "cbtstart"), start.Get());
    m_document.SetText(m_document.GetChild(conf, "cbtend"), end.Get());
    // The file is written only after all four values are in the document, so an XmlError on the
    // way there writes nothing.
    return m_document.Save(m_path);
  } catch (const XmlError&) {
    return false;  // a failed write leaves the file as it was
  }
}

CallbackTimeRange* GetCallbackTimeRange() {
  return g_instance.Get();
}

void DestroyCallbackTimeRange() {
  g_instance.Destroy();
}

}  // namespace foundation
