/*
 * Carries the advanced page's options between DialerSettings and plain members. Load and Store
 * must list the same options, as one missing from either would not survive the round trip.
 */
#include "dialer/options/advanced_page_model.h"

namespace dialer {

using namespace foundation;

void AdvancedPageModel::Load(const DialerSettings& settings) {
  autoRecord = settings.autorec;
  // Read through the getter, while Store writes recfolder itself, so a round trip leaves the
  // getter's result in the setting.
  recordFolder = settings.GetRecordingFolder();
  noContactPopup = settings.donotpopcinfo;
  popupBeforeConnect = settings.popbconn;
  greetingPercent = settings.msgpercent;
  muteMicOnGreeting = settings.mutemic;
  muteMicOnDetection = settings.vadmutemic;
  muteSpeakerOnGreeting = settings.mutespk;
  keepLineOnDialNext = settings.dnohangnext;
  beepOnConnect = settings.beepconnected;
  threeWayCalling = settings.threewaycall;
  muteOnTransfer = settings.mutemstrans;
  localGreeting = settings.localgreeting;
}

void AdvancedPageModel::Store(DialerSettings& settings) const {
  settings.autorec = autoRecord;
  settings.recfolder = recordFolder;
  settings.donotpopcinfo = noContactPopup;
  settings.popbconn = popupBeforeConnect;
  settings.msgpercent = greetingPercent;
  settings.mutemic = muteMicOnGreeting;
  settings.vadmutemic = muteMicOnDetection;
  settings.mutespk = muteSpeakerOnGreeting;
  settings.dnohangnext = keepLineOnDialNext;
  settings.beepconnected = beepOnConnect;
  settings.threewaycall = threeWayCalling;
  settings.mutemstrans = muteOnTransfer;
  settings.localgreeting = localGreeting;
}

// Prepares a folder for a file name to be appended: /calls becomes /calls/, and /calls/ stays as
// it is. Empty stays empty, since a lone / would mean the root.
std::string AdvancedPageModel::FolderWithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

}  // namespace dialer
