// SIP URIs of users and numbers, and the sender name of received messages.
#include <gtest/gtest.h>

#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"

using namespace dialer::audio;

using namespace foundation;

using namespace dialer::sip;

TEST(BuildSipUri, FormsUriFromDomainAndUser) {
  struct Case {
    const char* domain;
    const char* user;
    const char* uri;
  } cases[] = {
      {"PBX.Example.COM", "5551234", "sip:5551234@pbx.example.com"},  // domain lowered
      {"pbx.example.com", "Alice", "sip:Alice@pbx.example.com"},      // user keeps its case
      {"PBX.example.com", "", "sip:pbx.example.com"},                 // registrar
      {"sip:PBX.example.com", "", "sip:pbx.example.com"},
      {"sip:pbx.example.com", "1001", "sip:1001@pbx.example.com"},  // no second "sip:"
      {"pbx.example.com", "bob@other.net", "sip:bob@other.net"},  // a user with '@' keeps its host
      {"sip:pbx.example.com", "bob@other.net", "sip:bob@other.net"},
      {"pbx.example.com", "sip:bob@other.net", "sip:bob@other.net"},
      {"pbx.example.com", "sip:bob", "sip:bob@pbx.example.com"},
      {"127.0.0.1:5070", "1002", "sip:1002@127.0.0.1:5070"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildSipUri(c.domain, c.user), c.uri) << c.domain << " / " << c.user;
}

TEST(SenderNameFromUri, TakesTheUserPart) {
  struct Case {
    const char* from;
    const char* sender;
  } cases[] = {
      {"<sip:agent7@pbx.example.com>", "agent7"},
      {"sip:agent7@pbx.example.com", "agent7"},
      {"<sip:1003@127.0.0.1:5070>", "1003"},  // a port behind the host is not part of the user
      {"sip:pbx.example.com", "sip:pbx.example.com"},  // no '@': the whole URI
      {"@pbx.example.com", "@pbx.example.com"},
      {"agent7@pbx.example.com", "agent7"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SenderNameFromUri(c.from), c.sender) << c.from;
}
