// Small helpers of the SIP layer: address texts and the credentials that answer challenges.
#pragma once

#include <string>
#include <vector>

#include "pj/account.hpp"
#include "re_wrap.h"

namespace pj::detail {

// Splits "\"Name\" <sip:u@h>" (or a bare URI) into display name and URI.
void SplitNameAddr(const std::string& text, std::string& display, std::string& uri);
// "<sip:x>" → "sip:x"; anything else unchanged.
std::string StripAngles(const std::string& text);
// The user part of "sip:user@host..." ("" when there is none).
std::string UriUser(const std::string& uri);
// A random token for tags and Call-IDs.
std::string RandomToken();

// The credentials an account answers challenges with: a libre object so that requests that
// outlive their account (the un-REGISTER) keep them. `maxAnswers` limits answers per attempt.
struct Credentials {
  std::vector<AuthCredInfo>* creds;
  unsigned answers;
  unsigned maxAnswers;  // 0 = no limit
};
Credentials* NewCredentials(const AuthCredInfoVector& creds, unsigned maxAnswers);
int AnswerChallenge(char** user, char** pass, const char* realm, void* arg);

}  // namespace pj::detail
