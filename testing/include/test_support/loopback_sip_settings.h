// The dialer's SIP settings for a test against real peers on loopback. A template over the
// settings object, because this library comes before the folder that defines it; it only
// assigns members, so nothing of that folder is linked.
#pragma once

#include <string>

namespace test_support {

// No sound devices ("none": the clocked null device), no STUN server, G.711 only, no trunk and
// no proxy; the SIP port `port` (tests take a free block: the SIP port and the ports after it).
template <class Settings>
void UseLoopbackSip(Settings& s, int port) {
  s.sipport = port;
  s.sipmic = "none";
  s.sipspk = "none";
  s.stunserver = "";
  s.acodecs = "G711 uLaw/8000/1;G711 aLaw/8000/1;";
  s.siptrunk = false;
  s.sippxtype = 0;
  s.sipproxy = "";
}

// The account `user` (also its authorisation name) with the test proxy's password, registered
// at `domain` (host:port of the proxy).
template <class Settings>
void UseLoopbackAccount(Settings& s, const std::string& domain, const std::string& user = "1001") {
  s.sipuser = user;
  s.sipauthoruser = user;
  s.sippsd = "secret";
  s.sipdomain = domain;
}

}  // namespace test_support
