/*
 * Takes address texts apart by position and holds the credentials that answer challenges.
 * NewCredentials copies the account's list into a reference-counted block. AnswerChallenge takes
 * that block as its arg and counts its answers there, so the limit applies per block.
 */
#include "sip_util.h"

#include <cerrno>
#include <random>

namespace pj::detail {

void SplitNameAddr(const std::string& text, std::string& display, std::string& uri) {
  auto open = text.find('<');
  auto close = text.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    display.clear();
    uri = text;
    return;
  }
  // For "Bob" <sip:b@h> the brackets sit at 6 and 14, so 7 characters are taken: sip:b@h.
  uri = text.substr(open + 1, close - open - 1);
  display = text.substr(0, open);
  while (!display.empty() && (display.back() == ' ' || display.back() == '\t')) display.pop_back();
  while (!display.empty() && (display.front() == ' ' || display.front() == '\t'))
    display.erase(0, 1);
  // The size test keeps a lone quote from matching as both the opening and the closing one.
  if (display.size() >= 2 && display.front() == '"' && display.back() == '"')
    display = display.substr(1, display.size() - 2);
}

std::string StripAngles(const std::string& text) {
  std::string display, uri;
  SplitNameAddr(text, display, uri);
  return uri;
}

std::string UriUser(const std::string& uri) {
  auto colon = uri.find(':');
  auto at = uri.find('@');
  // An @ ahead of the first colon, as in user@host:5060, gives an empty result.
  if (colon == std::string::npos || at == std::string::npos || at < colon) return {};
  return uri.substr(colon + 1, at - colon - 1);
}

std::string RandomToken() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::string out;
  auto v = gen();
  for (int i = 0; i < 16; ++i) out += digits[(v >> (i * 4)) & 15];
  return out;
}

namespace {
// The vector is a separate C++ allocation, which freeing the block alone would leave behind.
void DestroyCredentials(void* arg) {
  auto* c = static_cast<Credentials*>(arg);
  delete c->creds;
}
}  // namespace

Credentials* NewCredentials(const AuthCredInfoVector& creds, unsigned maxAnswers) {
  auto* c = static_cast<Credentials*>(mem_zalloc(sizeof(Credentials), DestroyCredentials));
  if (!c) return nullptr;
  c->creds = new std::vector<AuthCredInfo>(creds);
  c->maxAnswers = maxAnswers;
  return c;
}

int AnswerChallenge(char** user, char** pass, const char* realm, void* arg) {
  auto* c = static_cast<Credentials*>(arg);
  if (!c || !c->creds) return EAUTH;
  // A second challenge within one attempt means the password was refused: give up instead of
  // retrying the same credentials.
  if (c->maxAnswers && c->answers >= c->maxAnswers) return EAUTH;
  // Order matters: the first realm match is used, and an entry with * matches any realm, so it
  // hides the entries after it.
  for (const auto& cred : *c->creds) {
    if (cred.realm != "*" && str_casecmp(cred.realm.c_str(), realm ? realm : "")) continue;
    ++c->answers;
    int err = str_dup(user, cred.username.c_str());
    if (!err) err = str_dup(pass, cred.data.c_str());
    return err;
  }
  return EAUTH;
}

}  // namespace pj::detail
