// MyAccount: the dialer's one SIP account. It keeps the account's calls in creation order and
// reports registration changes and received instant messages. MyBuddy: the peer of one sent
// instant message.
//
// The call list is appended to on the user-interface thread and shrunk on the SIP thread, so it
// is guarded by its own lock; callers get shared references, so a call that ends while an
// operation on it runs stays alive until that operation is done.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialer/sip/sip_types.h"
#include "pjsua2.hpp"

namespace dialer::sip {

class CSipClient;
class MyCall;

class MyAccount : public pj::Account {
 public:
  explicit MyAccount(CSipClient& client);
  ~MyAccount() override;  // un-registers; the calls are the library's to end

  void SetRegistrationCallback(SipRegistrationCallback callback);

  void AddCall(std::shared_ptr<MyCall> call);
  void RemoveCall(const MyCall* call);
  // The call by id (0: the first call), in the list, whatever its state; null when none.
  std::shared_ptr<MyCall> FindCall(CallId id) const;
  // The call is in the list and active.
  bool HasCall(CallId id) const;
  std::vector<std::shared_ptr<MyCall>> Calls() const;
  bool HasCalls() const;
  // Hangs up every active call of the list.
  void HangupAllCalls();
  // Drops every call object (the library that ran them is gone).
  void ForgetCalls();

  // Microphone and speaker both off / both on for the call.
  bool MuteCall(CallId id);
  bool UnmuteCall(CallId id);
  // Sends DTMF in the call; see CSipClient::SendDtmf.
  bool SendDtmf(const std::string& digits, CallId id);

  void onRegState(pj::OnRegStateParam& prm) override;
  void onInstantMessage(pj::OnInstantMessageParam& prm) override;

  CSipClient& Client() { return m_client; }

 private:
  void SetPresenceOnline();

  CSipClient& m_client;
  mutable std::mutex m_lock;  // guards the call list and the registration callback
  std::vector<std::shared_ptr<MyCall>> m_calls;
  SipRegistrationCallback m_registrationCallback;
};

class MyBuddy : public pj::Buddy {
 public:
  ~MyBuddy() override;
  // Reads the buddy's information; nothing is done with it.
  void onBuddyState() override;
};

// The user name of a MESSAGE's sender: the user part of its From URI (the text between the
// scheme's ':' and the '@'); the whole URI when it holds no '@' or begins with it; empty when
// the URI is empty.
std::string SenderNameFromUri(const std::string& fromUri);

}  // namespace dialer::sip
