/*
 * Lists the dialer's settings in one table, each with its key name, the DialerSettings member it
 * fills and its default, and builds the shared settings object from it. The constructor walks the
 * table and writes each default through a member pointer, choosing the kind of setting by the
 * pointer's type. Limits and rules for empty text travel in the same rows, but the constructor
 * does not apply them, so a default must already lie within its own limits.
 */
#include "dialer/foundation/dialer_settings.h"

#include <array>

#include "platform/folders.h"
#include "settings_keys.h"
#include "singleton_holder.h"

namespace foundation {

namespace settings_keys {
namespace {

using D = DialerSettings;

// The default and the rule for empty text are separate choices: vxlanguage starts as "en" yet has
// StayEmpty, while cbweeks has TakeDefault with a default that is itself empty. The helpers are
// constexpr so that the table is filled at compile time and is ready before any constructor at
// program start could ask for it.
constexpr Key Text(const char* name, SettingText D::*member, EmptyText empty,
                   const char* text = "") {
  return Key{name, member, 0, text, false, empty};
}
// The file is relative to the program folder. The true marks it so, and DefaultText puts the
// folder in front when the default is needed, because the folder is only known at run time.
constexpr Key Prompt(const char* name, SettingText D::*member, const char* file) {
  return Key{name, member, 0, file, true, EmptyText::TakeDefault};
}
// Flags share the number slot with numeric settings: true is kept as 1, and the constructor turns
// it back with a test against 0.
constexpr Key Flag(const char* name, SettingFlag D::*member, bool value) {
  return Key{name, member, value ? 1 : 0};
}
// The limits are inclusive. For waitforanswer, with default 45 and limits 1 to 3600, a file value
// of 5000 becomes 3600 at load. Leaving both at 0 means no limits, as for mediaenc, whose unknown
// codes are kept.
constexpr Key Number(const char* name, SettingNumber D::*member, int32_t value, int32_t low = 0,
                     int32_t high = 0) {
  return Key{name, member, value, "", false, EmptyText::TakeDefault, low, high};
}

// Short names that keep the rows below on one line. The row for countrycode is the only one that
// uses TakeBlank instead.
constexpr EmptyText kStay = EmptyText::StayEmpty;
constexpr EmptyText kDefault = EmptyText::TakeDefault;

// Numbers carry the range their use allows (the option pages' limits; seconds up to an hour; the
// codes of a choice): a value from the file outside it is pulled in at load, so no later sum or
// product of it can overflow.
const Key kKeys[] = {
    Text("countrycode", &D::countrycode, EmptyText::TakeBlank),
    Number("waitforanswer", &D::waitforanswer, 45, 1, 3600),
    Number("redial", &D::redial, 0, 0, 10000),
    Number("callinterval", &D::callinterval, 0, 0, 3600),
    Flag("donotcall", &D::donotcall, false),
    Text("donotcallfile", &D::donotcallfile, kStay),
    Flag("vad", &D::vad, true),
    Flag("voxtrel", &D::voxtrel, true),
    Text("vxmodel", &D::vxmodel, kStay),
    Text("vxrules", &D::vxrules, kStay),
    Text("vxreplyfile", &D::vxreplyfile, kStay),
    Text("vxlanguage", &D::vxlanguage, kStay, "en"),
    Text("vxmoonshinemodel", &D::vxmoonshinemodel, kStay),
    Number("vxthreads", &D::vxthreads, 2, 1, 10),
    Number("vxlistenms", &D::vxlistenms, 3000, 2000, 4000),
    Number("vxvmsilence", &D::vxvmsilence, 1000, 300, 5000),
    Number("vxvmmaxwait", &D::vxvmmaxwait, 20000, 3000, 60000),
    Flag("vxvmtimeoutleave", &D::vxvmtimeoutleave, true),
    Flag("sautohangupivr", &D::sautohangupivr, true),
    Flag("detectbeep", &D::detectbeep, false),
    Flag("leavemsgtotam", &D::leavemsgtotam, false),
    Text("leavemsgtotamfile", &D::leavemsgtotamfile, kStay),
    Flag("hangupamline", &D::hangupamline, false),
    Flag("droptovm", &D::droptovm, false),
    Flag("msgtohuman", &D::msgtohuman, false),
    Text("msgtohumanfile", &D::msgtohumanfile, kStay),
    Flag("autohnafmsg", &D::autohnafmsg, false),
    Flag("autorec", &D::autorec, false),
    Text("recfolder", &D::recfolder, kStay),
    Flag("msgpercent", &D::msgpercent, true),
    Text("notes", &D::notes, kDefault, "No answer;Sale;Not interested;Wrong number"),
    Flag("donotpopcinfo", &D::donotpopcinfo, false),
    Flag("popbconn", &D::popbconn, true),
    Flag("mutemic", &D::mutemic, true),
    Flag("mutespk", &D::mutespk, false),
    Flag("vadmutemic", &D::vadmutemic, true),
    Flag("dnohangnext", &D::dnohangnext, false),
    Flag("beepconnected", &D::beepconnected, false),
    Flag("mutemstrans", &D::mutemstrans, false),
    Flag("vkscall", &D::vkscall, true),
    Text("lastcamp", &D::lastcamp, kStay),
    Text("pos", &D::pos, kStay),
    Flag("customize", &D::customize, false),
    Text("fields", &D::fields, kDefault, "11100000000000"),
    Number("threshold", &D::threshold, 2, 1, 3),
    Flag("hangupnokey", &D::hangupnokey, false),
    Number("waitpkeysec", &D::waitpkeysec, 60),
    Flag("msgimm", &D::msgimm, false),
    Flag("msgimmend", &D::msgimmend, false),
    Text("msgimmfile", &D::msgimmfile, kStay),
    Flag("localgreeting", &D::localgreeting, false),
    Text("sipdisplay", &D::sipdisplay, kStay),
    Text("sipuser", &D::sipuser, kStay),
    Text("sipdomain", &D::sipdomain, kStay),
    Text("sipauthoruser", &D::sipauthoruser, kStay),
    Text("sippsd", &D::sippsd, kStay),
    Text("sipproxy", &D::sipproxy, kStay),
    Number("sippxtype", &D::sippxtype, 0, 0, 1),
    Number("sipport", &D::sipport, 5060, 1, 65535),
    Text("acodecs", &D::acodecs, kDefault, "G711 uLaw/8000/1;G711 aLaw/8000/1;"),
    Text("sipmic", &D::sipmic, kStay),
    Text("sipspk", &D::sipspk, kStay),
    Text("stunserver", &D::stunserver, kStay),
    Flag("ice", &D::ice, false),
    Flag("siptrunk", &D::siptrunk, false),
    Number("mediaenc", &D::mediaenc, 0),  // only compared; an unknown code is kept
    Flag("iprewrite", &D::iprewrite, false),
    Number("concurr", &D::concurr, 3, 1, 60),
    Flag("enscript", &D::enscript, false),
    Text("callscript", &D::callscript, kStay),
    Flag("transfercall", &D::transfercall, false),
    Flag("ttspecified", &D::ttspecified, false),
    Flag("ttspecinum", &D::ttspecinum, false),
    Text("ttspecinumber", &D::ttspecinumber, kDefault),
    Flag("ttavaiable", &D::ttavaiable, false),
    Flag("threewaycall", &D::threewaycall, true),
    Flag("enablegreeting", &D::enablegreeting, true),
    Prompt("greetingpath", &D::greetingpath, "voices/starttransferring.wav"),
    Flag("enableholdon", &D::enableholdon, true),
    Prompt("holdonpath", &D::holdonpath, "voices/holdon.wav"),
    Flag("enablefgreeting", &D::enablefgreeting, true),
    Prompt("fgreetingpath", &D::fgreetingpath, "voices/transferfailed.wav"),
    Prompt("transferqueue", &D::transferqueue, "voices/transferqueue.wav"),
    Flag("acdhuman", &D::acdhuman, false),
    Flag("acdallcalls", &D::acdallcalls, false),
    Flag("acdstart", &D::acdstart, true),
    Prompt("acdstartpath", &D::acdstartpath, "voices/starttransferring.wav"),
    Flag("acdholdon", &D::acdholdon, true),
    Prompt("acdholdonpath", &D::acdholdonpath, "voices/holdon.wav"),
    Flag("acdfailed", &D::acdfailed, true),
    Prompt("acdfailedpath", &D::acdfailedpath, "voices/calldistributefailed.wav"),
    Prompt("acdqueuepath", &D::acdqueuepath, "voices/distributequeue.wav"),
    Flag("cbentrange", &D::cbentrange, false),
    Text("cbweeks", &D::cbweeks, kDefault),
    Text("cbtstart", &D::cbtstart, kDefault, "9:00:00"),
    Text("cbtend", &D::cbtend, kDefault, "18:00:00"),
    Text("updateurl", &D::updateurl, kDefault, "https://www.tarvix.com/dialer/"),
    Text("enginegroup", &D::enginegroup, kStay),
    Key{"conntype", &D::conntype, 2, "", false, kDefault, 0, 0, false},
};

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it
// and pointers to its keys. Keys come in table order.
std::span<const Key> AllKeys() {
  return kKeys;
}

// Returns plain defaults as they are and completes those relative to the program folder. The two
// parts are joined without a separator, so the folder has to end in one: "/opt/app/" and
// "voices/holdon.wav" give "/opt/app/voices/holdon.wav".
std::string DefaultText(const Key& key) {
  if (!key.inProgramFolder) return key.text;
  std::string folder;
  // Without the folder the default is empty; a bare relative path would depend on the current
  // directory.
  if (!platform::GetExeFolder(folder)) return {};
  return folder + key.text;
}

}  // namespace settings_keys

// A new setting needs a row in the table: a member without one is not touched here and keeps
// whatever its own initializer gives it. Each prompt row asks for the program folder again, so one
// failed lookup empties only that prompt.
DialerSettings::DialerSettings() {
  for (const settings_keys::Key& key : settings_keys::AllKeys()) {
    // The type of the member pointer held in the key decides which default is used: text for
    // SettingText, number for the other two. A further kind of setting would need its own branch,
    // since a key that matches none is passed over silently.
    if (auto text = std::get_if<SettingText DialerSettings::*>(&key.member))
      this->*(*text) = settings_keys::DefaultText(key);
    else if (auto flag = std::get_if<SettingFlag DialerSettings::*>(&key.member))
      this->*(*flag) = key.number != 0;
    else if (auto number = std::get_if<SettingNumber DialerSettings::*>(&key.member))
      this->*(*number) = key.number;
  }
}

namespace {

// Kept in an unnamed namespace so that GetSettings and DestroySettings are the only ways to reach
// it from other code.
SingletonHolder<DialerSettings> g_instance;

}  // namespace

DialerSettings* GetSettings() {
  return g_instance.Get();
}

void DestroySettings() {
  g_instance.Destroy();
}

}  // namespace foundation
