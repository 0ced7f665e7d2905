// DialerSettings: every setting of the dialer in memory, one public member per key of the
// settings file "confserver.xml" (element "dialer"/"conf", one element per key, named as the
// member). One instance exists in the process (GetSettings); LoadSettings fills it from the file
// once at start-up and SaveSettings writes it back after every change.
//
// Threads: only the user-interface thread writes settings; the SIP stack's threads read them
// during calls. Flags and numbers are atomics and texts are read as copies under their own lock
// (setting_values.h), so such reads are safe while the user-interface thread writes.
//
// The settings file also carries the lists "disposition", "greetinglist" and "transferlist",
// which LoadSettings reads into DispositionList, GreetingFileList and TransferRuleList and
// SaveSettings writes back from them. Elements under "conf" that are not keys survive a save.
#pragma once

#include <string>

#include "dialer/foundation/setting_values.h"
#include "dialer/foundation/settings_file.h"

namespace foundation {

class DialerSettings : public SettingsFile {
 public:
  // Every member at its default (see the key table in dialer_settings.cpp). The eight prompt
  // paths lie in the program folder's "voices/" folder; they stay empty when the program folder
  // cannot be found.
  DialerSettings();

  // Copies of text members.
  std::string GetCountryCode() const { return countrycode.Get(); }
  std::string GetDoNotCallFile() const { return donotcallfile.Get(); }
  std::string GetScreeningReplyFile() const { return vxreplyfile.Get(); }
  std::string GetMachineMessageFile() const { return leavemsgtotamfile.Get(); }
  std::string GetHumanMessageFile() const { return msgtohumanfile.Get(); }
  std::string GetImmediateMessageFile() const { return msgimmfile.Get(); }
  std::string GetRecordingFolder() const { return recfolder.Get(); }
  std::string GetLastCampaign() const { return lastcamp.Get(); }
  std::string GetWindowPos() const { return pos.Get(); }
  std::string GetDisplayFields() const { return fields.Get(); }
  std::string GetSipDisplayName() const { return sipdisplay.Get(); }
  std::string GetSipDomain() const { return sipdomain.Get(); }
  std::string GetSipUser() const { return sipuser.Get(); }
  std::string GetSipAuthUser() const { return sipauthoruser.Get(); }
  std::string GetSipPassword() const { return sippsd.Get(); }
  std::string GetSipProxy() const { return sipproxy.Get(); }
  std::string GetAudioCodecs() const { return acodecs.Get(); }
  std::string GetStunServers() const { return stunserver.Get(); }
  std::string GetPresetNotes() const { return notes.Get(); }
  std::string GetCallScriptFile() const { return callscript.Get(); }
  std::string GetTransferNumber() const { return ttspecinumber.Get(); }
  std::string GetTransferStartPromptFile() const { return greetingpath.Get(); }
  std::string GetTransferHoldOnPromptFile() const { return holdonpath.Get(); }
  std::string GetTransferFailedPromptFile() const { return fgreetingpath.Get(); }
  std::string GetTransferQueuePromptFile() const { return transferqueue.Get(); }
  std::string GetAcdStartPromptFile() const { return acdstartpath.Get(); }
  std::string GetAcdHoldOnPromptFile() const { return acdholdonpath.Get(); }
  std::string GetAcdFailedPromptFile() const { return acdfailedpath.Get(); }
  std::string GetAcdQueuePromptFile() const { return acdqueuepath.Get(); }
  std::string GetSpeechRulesFile() const { return vxrules.Get(); }
  std::string GetSpeechLanguage() const { return vxlanguage.Get(); }
  std::string GetSpeechModelFolder() const { return vxmoonshinemodel.Get(); }
  std::string GetUpdateAddress() const { return updateurl.Get(); }
  std::string GetEngineGroup() const { return enginegroup.Get(); }

  SettingText countrycode;      // country or region code put in front of every dialled number
  SettingNumber waitforanswer;  // seconds to wait for an answer
  SettingNumber redial;         // further attempts a failed call gets
  SettingNumber callinterval;   // pause in seconds between calls
  SettingFlag donotcall;        // skip numbers on the Do-Not-Call list
  SettingText donotcallfile;    // path of the Do-Not-Call CSV file
  SettingFlag vad;              // voice-activity detection on answered calls
  SettingFlag detectbeep;       // leave the machine message only after a beep or 2 s of silence
  SettingFlag leavemsgtotam;    // leave a message on answering machines
  SettingText leavemsgtotamfile;
  SettingFlag autorec;     // record calls
  SettingText recfolder;   // folder of call recordings
  SettingFlag msgpercent;  // show the greeting's played percentage in the disposition
  SettingText notes;       // preset note texts separated by ';'
  SettingText lastcamp;    // campaign file open at the last exit
  SettingText pos;         // main window rectangle "left,top,right,bottom"
  SettingFlag msgtohuman;  // play a message when a human answers
  SettingText msgtohumanfile;
  SettingFlag autohnafmsg;    // hang up when the message for humans has finished
  SettingFlag donotpopcinfo;  // do not pop up the contact window
  SettingFlag popbconn;       // pop up the contact window before the call connects
  SettingFlag hangupamline;   // hang up at once on an answering machine
  SettingFlag customize;      // show the optional contact columns chosen by fields
  SettingText fields;         // 14 characters '1'/'0', one per optional contact column
  SettingNumber threshold;    // level of the voice-activity threshold
  SettingFlag hangupnokey;    // hang up when the callee presses no key within waitpkeysec
  SettingNumber waitpkeysec;
  SettingNumber conntype;  // 2 SIP; never read from the file, always saved
  SettingText sipdisplay;
  SettingText sipuser;
  SettingText sipdomain;
  SettingText sipauthoruser;
  SettingText sippsd;  // SIP password (the file is owner-only)
  SettingText sipproxy;
  SettingNumber sippxtype;  // 0 calls via the domain, 1 via the proxy
  SettingNumber sipport;    // local SIP port
  SettingNumber concurr;    // concurrent calls
  SettingText acodecs;      // enabled codecs in priority order, each ended by ';'
  SettingText sipmic;       // microphone device name
  SettingText sipspk;       // speaker device name
  SettingText stunserver;
  SettingFlag ice;
  SettingFlag siptrunk;
  SettingNumber mediaenc;  // 0 off, 1 optional, 2 mandatory
  SettingFlag iprewrite;
  SettingFlag transfercall;
  SettingFlag ttspecified;  // transfer by the key rules of the transfer list
  SettingFlag ttavaiable;   // any key transfers to an available agent
  SettingFlag ttspecinum;   // any key transfers to ttspecinumber
  SettingText ttspecinumber;
  SettingFlag enablegreeting;
  SettingText greetingpath;
  SettingFlag enableholdon;
  SettingText holdonpath;
  SettingFlag enablefgreeting;
  SettingText fgreetingpath;
  SettingText transferqueue;
  SettingFlag acdstart;
  SettingText acdstartpath;
  SettingFlag acdholdon;
  SettingText acdholdonpath;
  SettingFlag acdfailed;
  SettingText acdfailedpath;
  SettingText acdqueuepath;
  SettingFlag threewaycall;
  SettingFlag mutemstrans;
  SettingFlag enscript;
  SettingText callscript;
  SettingFlag msgimm;
  SettingText msgimmfile;
  SettingFlag msgimmend;
  SettingFlag mutemic;
  SettingFlag mutespk;
  SettingFlag vadmutemic;
  SettingFlag dnohangnext;
  SettingFlag beepconnected;
  SettingFlag droptovm;
  SettingFlag localgreeting;
  SettingFlag acdhuman;
  SettingFlag acdallcalls;
  SettingFlag vkscall;
  SettingFlag cbentrange;
  SettingText cbweeks;
  SettingText cbtstart;
  SettingText cbtend;
  SettingFlag voxtrel;  // answer detection through the speech library
  SettingText vxmodel;
  SettingText vxrules;
  SettingText vxreplyfile;
  SettingText vxlanguage;
  SettingText vxmoonshinemodel;
  SettingNumber vxthreads;    // 1 to 10
  SettingNumber vxlistenms;   // 2000 to 4000
  SettingNumber vxvmsilence;  // 300 to 5000
  SettingNumber vxvmmaxwait;  // 3000 to 60000
  SettingFlag vxvmtimeoutleave;
  SettingFlag sautohangupivr;
  SettingText updateurl;    // the maker's web site ("/" at the end): build tag and upgrade page
  SettingText enginegroup;  // group of the telephony engine that may read the agent accounts

 private:
  friend void LoadSettings();
  friend bool SaveSettings();
};

// The one DialerSettings, created with its defaults on first use (not loaded); never null.
DialerSettings* GetSettings();
void DestroySettings();

// Reads the settings file's document into GetSettings() and the disposition, greeting-file and
// transfer-rule lists. Defaults of missing or empty keys are written into the document in memory
// only; out-of-range numbers are clamped in memory only.
void LoadSettings();
// Writes every key (conntype included) and the three lists into the document and saves the file.
// False when the file was not written (a full disk, no permission, a file that could not be read
// at load); the file on disk then stays as it was, and the caller tells the user.
bool SaveSettings();

}  // namespace foundation
