#include "foundation/import_settings.h"

#include "singleton_holder.h"

namespace {

SingletonHolder<ImportSettings> g_instance;

}  // namespace

ImportSettings::ImportSettings() = default;

void ImportSettings::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_path = path;
}

void ImportSettings::SetParentWindow(uint32_t window) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_parentWindow = std::to_string(static_cast<int32_t>(window));
}

void ImportSettings::SaveParentWindow() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return;
  }
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_document.SetText(m_document.GetChild(conf, "PARENTWND"), m_parentWindow);
    m_document.Save(m_path);
  } catch (const XmlError&) {
  }
  m_document.Release();
}

void ImportSettings::ReadCampaign() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_document.Load(m_path)) {
    m_document.Release();
    return;
  }
  try {
    XmlElement conf = m_document.GetChild(m_document.GetRoot(), "conf");
    m_campaignPath = m_document.GetText(m_document.GetChild(conf, "CAMP"));
  } catch (const XmlError&) {
  }
  m_document.Release();
}

std::string ImportSettings::GetCampaignPath() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_campaignPath;
}

ImportSettings* GetImportSettings() { return g_instance.Get(); }

void DestroyImportSettings() { g_instance.Destroy(); }
