// A campaign to dial without a display: the grid model, the contact list, a real campaign store
// in a temporary folder, the redial and Do-Not-Call lists, a headless window for the pacing
// timers, and lines that keep calls until the test ends them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dialer/app/dialing_model.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/dnc_number_list.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/foundation/window_messages.h"
#include "test_support/temp_folder.h"

namespace dialer::testing {

using test_support::TempFolder;

// Calls stay on their line until the test ends them.
class HeldLines : public DialingLines {
 public:
  std::vector<std::pair<foundation::CallKey, std::string>> dialled;
  std::set<foundation::CallKey> live;
  int endAllCount = 0;
  bool soundDevices = true;

  bool MakeCall(foundation::CallKey key, const std::string& dialString) override {
    dialled.emplace_back(key, dialString);
    live.insert(key);
    return true;
  }
  int GetLineCount() override { return static_cast<int>(live.size()); }
  int GetActiveCallCount() override { return static_cast<int>(live.size()); }
  bool IsIdle() override { return live.empty(); }
  bool HasLiveLine(foundation::CallKey key) override { return live.count(key) != 0; }
  void EndCall(foundation::CallKey key) override { live.erase(key); }
  void ReleaseLine(foundation::CallKey key) override { live.erase(key); }
  void EndAllCalls() override {
    ++endAllCount;
    live.clear();
  }
  bool HasSoundDevices() override { return soundDevices; }
  void SetMessagePlayed(foundation::CallKey, int) override {}
  void SetHangUpAfterPlayback(foundation::CallKey) override {}
};

class RecordingView : public DialingView {
 public:
  std::vector<DialingControls> controls;
  std::function<void()> clearDispositions = [] {};
  void ControlsChanged(const DialingControls& c) override { controls.push_back(c); }
  void ClearDispositions() override { clearDispositions(); }
};

// What a campaign is made of without a display: the grid model, the contact list, the campaign
// store (opened by whoever owns it) in a temporary folder, and the redial and Do-Not-Call lists.
struct CampaignParts {
  // Adds a contact to the grid, the list and the store, as a loaded campaign has it.
  foundation::CallKey AddContact(const std::string& name, const std::string& phone,
                                 const std::string& result = "") {
    foundation::ContactRecord record;
    record.fname = name;
    record.phone = phone;
    record.callresult = result;
    record.key = grid.AddContactRow(record);
    contacts.Append(record);
    store.Insert(record);
    return record.key;
  }
  DialingShared Shared() {
    return DialingShared{&grid, &contacts, &store, &pending, &dnc, foundation::GetSettings()};
  }

  TempFolder folder;
  ContactGridModel grid;
  foundation::ContactList contacts;
  foundation::ContactStore store;
  foundation::PendingCallList pending;
  foundation::DncNumberList dnc;
};

class DialingFixture : public ::testing::Test, protected CampaignParts {
 protected:
  void SetUp() override {
    foundation::DialerSettings& settings = *foundation::GetSettings();
    settings.conntype = 2;
    settings.concurr = 2;
    settings.callinterval = 0;
    settings.redial = 1;
    settings.donotcall = true;
    settings.customize = false;
    settings.countrycode = "";
    settings.dnohangnext = false;
    grid.SetupColumns(false, "");
    store.SetErrorReporter([this](const std::string& text) { storeErrors.push_back(text); });
    store.Open(folder.File("campaign.xml"));
    window = platform::CreateMessageWindow(
        [this](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM) {
          if (message != platform::WM_TIMER) return platform::LRESULT{0};
          if (model && model->OnTimer(w)) return platform::LRESULT{0};
          if (otherTimer) otherTimer(w);
          return platform::LRESULT{0};
        });
    model = std::make_unique<DialingModel>(window, Shared(), lines, view);
    model->SetEngineReady(true);
  }
  void TearDown() override {
    model.reset();
    platform::DestroyMessageWindow(window);
    EXPECT_TRUE(storeErrors.empty()) << storeErrors.front();
  }

  // Runs the window's messages and timers until done() holds (false after the bound).
  bool RunUntil(const std::function<bool()>& done, int maxMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      platform::PumpMessagesFor(5);
    }
    return true;
  }

  // The key of the n-th call placed.
  foundation::CallKey Dialled(size_t n) const {
    return n < lines.dialled.size() ? lines.dialled[n].first : 0;
  }

  void EndCall(foundation::CallKey key, int result) {
    lines.live.erase(key);
    model->OnCallEnded(result, key);
  }

  std::string StoredResult(foundation::CallKey key) {
    foundation::CppSQLite3Query query;
    if (!store.SelectAll(query)) return "<no query>";
    for (; !query.eof(); query.nextRow()) {
      foundation::ContactRecord record;
      foundation::ContactStore::ReadRow(query, record);
      if (record.unID == foundation::ContactRowKey(key)) return record.callresult;
    }
    return "<no row>";
  }

  HeldLines lines;
  RecordingView view;
  std::vector<std::string> storeErrors;
  // The window's timers that dialing does not take.
  std::function<void(platform::UINT_PTR id)> otherTimer;
  platform::HWND window = 0;
  std::unique_ptr<DialingModel> model;
};

}  // namespace dialer::testing
