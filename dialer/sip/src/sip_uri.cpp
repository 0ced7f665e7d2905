// SIP URIs of users and numbers, and the sender name of a received message.
#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"
#include "sip_text.h"

#include "platform/text.h"

using namespace dialer::audio;

using namespace foundation;

namespace dialer::sip {

namespace sip_text {

std::string Lower(const std::string& text) {
  return platform::ToLowerUtf8(text);
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace sip_text

std::string BuildSipUri(const std::string& domain, const std::string& user) {
  using sip_text::Contains;
  const std::string d = sip_text::Lower(domain);
  if (user.empty()) return Contains(d, "sip:") ? d : "sip:" + d;
  const size_t scheme = d.find("sip:");
  if (scheme == std::string::npos) {
    if (Contains(user, "sip:")) return Contains(user, "@") ? user : user + "@" + d;
    return Contains(user, "@") ? "sip:" + user : "sip:" + user + "@" + d;
  }
  if (Contains(user, "@")) return Contains(user, "sip:") ? user : "sip:" + user;
  std::string uri = d;
  uri.insert(scheme + 4, user + "@");
  return uri;
}

std::string SenderNameFromUri(const std::string& fromUri) {
  if (fromUri.empty()) return {};
  const size_t at = fromUri.find('@');
  if (at == std::string::npos || at == 0) return fromUri;
  // The user part runs from the scheme's ':' (the last ':' in front of the '@') to the '@'; a
  // ':' behind the '@' belongs to the host's port.
  const size_t colon = fromUri.rfind(':', at);
  if (colon == std::string::npos || colon == 0) return fromUri.substr(0, at);
  return fromUri.substr(colon + 1, at - colon - 1);
}

}  // namespace dialer::sip
