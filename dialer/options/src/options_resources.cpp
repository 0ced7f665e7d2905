// The layouts of the options dialog, its pages and the advanced SIP dialog, in dialog units.
#include "dialer/options/options_resources.h"

#include <utility>
#include <vector>

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/do_not_call_model.h"
#include "ui/resources.h"

namespace dialer {

namespace {

using K = DlgItemKind;

// The tab control ends at y 355 and the buttons run from 360 to 374, inside the height of 380, so
// a taller tab area needs both moved down. The tab control starts without labels; they have to be
// added at run time. OK is the default button, so Enter presses it.
DialogTemplate OptionsTemplate() {
  // Wider than the pages, so that the eight tabs fit in one row without scroll arrows.
  return {"Options",
          470,
          380,
          WS_CAPTION | WS_SYSMENU,
          0,
          {
              {K::Tab, IDC_OPTION_TABS, "", 5, 5, 460, 350},
              {K::Button, IDOK, "OK", 357, 360, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", 413, 360, 50, 14},
          }};
}

// Pages get WS_CHILD and no caption because they sit inside the options dialog instead of being
// windows of their own. The items are taken by value and moved on, so both a braced list and a
// vector built step by step fit.
DialogTemplate Page(int cx, int cy, std::vector<DlgItem> items) {
  return {"", cx, cy, WS_CHILD, 0, std::move(items)};
}

// The labels from 1260 to 1267 have ids of their own, unlike the IDC_STATIC labels on other pages,
// because each must be found by id to be moved. Below the channel group the first row starts at y
// 98, which is 91 units under the top of the group at 7. The country code is free text, while the
// three edits for seconds, attempts and pause take typed digits only through ES_NUMBER, which sets
// no upper limit.
DialogTemplate GeneralTemplate() {
  // The channel group is hidden at start-up and the rest moves up into its place.
  return Page(
      350, 277,
      {
          {K::GroupBox, IDC_CHANNEL_GROUP, "Choose the phone service (VoIP service Provider)", 7, 7,
           336, 84},
          {K::RadioButton, IDC_CHANNEL_SIP, "The SIP (VoIP) Service", 15, 20, 200, 10, WS_GROUP},
          {K::Static, IDC_CHANNEL_SIP_TEXT,
           "Calls go out through the SIP account of the \"SIP Account\" tab.", 27, 31, 305, 16},
          {K::RadioButton, IDC_CHANNEL_SOFTPHONE, "The desktop of Skype", 15, 49, 200, 10},
          {K::Static, IDC_CHANNEL_SOFTPHONE_TEXT,
           "Calls go out through the desktop softphone running on this computer.", 27, 60, 305, 16},
          {K::CheckBox, IDC_SOFTPHONE_DIAL_PAD, "Use Skype dial pad dialing out", 27, 76, 250, 10},
          {K::Static, 1260, "Dial prefix", 7, 98, 150, 10},
          {K::Static, 1261, "Country/Region code:", 15, 113, 110, 10},
          {K::Edit, IDC_COUNTRY_CODE, "", 130, 111, 60, 13, ES_AUTOHSCROLL},
          {K::Static, IDC_COUNTRY_EXAMPLE, "", 196, 113, 140, 10},
          {K::Static, 1262, "Answer", 7, 134, 150, 10},
          {K::Static, 1263, "Wait for answer (seconds):", 15, 149, 110, 10},
          {K::Edit, IDC_WAIT_FOR_ANSWER, "", 130, 147, 60, 13, ES_NUMBER},
          {K::Static, 1264, "Redial", 7, 170, 150, 10},
          {K::Static, 1265, "Maximum attempts:", 15, 185, 110, 10},
          {K::Edit, IDC_REDIAL_ATTEMPTS, "", 130, 183, 60, 13, ES_NUMBER},
          {K::Static, 1266, "Pacing", 7, 206, 150, 10},
          {K::Static, 1267, "Pause seconds between calls:", 15, 221, 110, 10},
          {K::Edit, IDC_CALL_PAUSE, "", 130, 219, 60, 13, ES_NUMBER},
      });
}

// The labels share IDC_STATIC, so they cannot be looked up one by one. WS_GROUP on the first radio
// button starts the group that makes Domain and Proxy exclude each other. ES_PASSWORD only masks
// the display; the program still reads the plain text. The encryption list is a CBS_DROPDOWNLIST,
// so the user can pick an entry but not type one, which fits the index that SipAccountModel keeps.
// Its height of 60 includes the opened list.
DialogTemplate SipAccountTemplate() {
  return Page(350, 287,
              {
                  {K::Static, IDC_STATIC, "Display Name(Caller ID)", 10, 12, 105, 10},
                  {K::Edit, IDC_SIP_DISPLAY_NAME, "", 120, 10, 210, 13, ES_AUTOHSCROLL},
                  {K::Static, IDC_STATIC, "SIP ID/User Name", 10, 30, 105, 10},
                  {K::Edit, IDC_SIP_USER, "", 120, 28, 210, 13, ES_AUTOHSCROLL},
                  {K::Static, IDC_STATIC, "Domain", 10, 48, 105, 10},
                  {K::Edit, IDC_SIP_DOMAIN, "", 120, 46, 210, 13, ES_AUTOHSCROLL},
                  {K::Static, IDC_STATIC, "Authorization User", 10, 66, 105, 10},
                  {K::Edit, IDC_SIP_AUTH_USER, "", 120, 64, 210, 13, ES_AUTOHSCROLL},
                  {K::Static, IDC_STATIC, "Password", 10, 84, 105, 10},
                  {K::Edit, IDC_SIP_PASSWORD, "", 120, 82, 210, 13, ES_AUTOHSCROLL | ES_PASSWORD},
                  {K::Static, IDC_STATIC, "Send outbound calls via:", 10, 104, 105, 10},
                  {K::RadioButton, IDC_SIP_VIA_DOMAIN, "Domain", 120, 104, 45, 10, WS_GROUP},
                  {K::RadioButton, IDC_SIP_VIA_PROXY, "Proxy", 168, 104, 40, 10},
                  {K::Edit, IDC_SIP_PROXY, "", 212, 102, 118, 13, ES_AUTOHSCROLL},
                  {K::Static, IDC_STATIC, "Number of concurrent calls", 10, 124, 105, 10},
                  {K::Edit, IDC_SIP_CONCURRENT, "", 120, 122, 40, 13, ES_NUMBER},
                  {K::CheckBox, IDC_SIP_TRUNK,
                   "Mark the above SIP account as SIP Trunking (Such as twilio SIP Trunking)", 10,
                   144, 330, 10},
                  {K::Static, IDC_STATIC, "Media Encryption", 10, 164, 105, 10},
                  {K::ComboBox, IDC_SIP_ENCRYPTION, "", 120, 162, 100, 60, CBS_DROPDOWNLIST},
                  {K::CheckBox, IDC_SIP_IP_REWRITE, "Allow IP Rewrite", 10, 184, 200, 10},
                  {K::Button, IDC_SIP_ADVANCED, "Advanced Settings", 10, 204, 90, 15},
              });
}

// A dialog with its own caption and buttons, not a tab page. Both codec lists allow a single
// selected row, since SipAdvancedModel moves one index at a time, and LVS_SHOWSELALWAYS keeps that
// row marked while the focus is on a move button. The button labelled Apply has the id IDOK, so it
// is handled as the dialog's OK, and there is no way to apply and stay open from the template
// alone.
DialogTemplate SipAdvancedTemplate() {
  return {"Advanced Settings",
          286,
          274,
          WS_CAPTION | WS_SYSMENU,
          0,
          {
              {K::ListView, IDC_CODECS_AVAILABLE, "", 7, 7, 110, 120,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
              {K::Button, IDC_CODEC_ENABLE, ">>", 121, 45, 26, 14},
              {K::Button, IDC_CODEC_DISABLE, "<<", 121, 65, 26, 14},
              {K::ListView, IDC_CODECS_ENABLED, "", 151, 7, 100, 120,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
              {K::Button, IDC_CODEC_UP, "Up", 255, 45, 26, 14},
              {K::Button, IDC_CODEC_DOWN, "Down", 255, 65, 26, 14},
              {K::Static, IDC_STATIC, "Microphone", 7, 139, 50, 10},
              {K::ComboBox, IDC_MICROPHONE, "", 60, 137, 219, 80, CBS_DROPDOWNLIST},
              {K::Static, IDC_STATIC, "Speaker", 7, 157, 50, 10},
              {K::ComboBox, IDC_SPEAKER, "", 60, 155, 219, 80, CBS_DROPDOWNLIST},
              {K::Static, IDC_STATIC, "STUN Server", 7, 177, 50, 10},
              {K::Edit, IDC_STUN_SERVER, "", 60, 175, 219, 13, ES_AUTOHSCROLL},
              {K::CheckBox, IDC_ICE, "Enable ICE", 7, 195, 100, 10},
              {K::Static, IDC_STATIC, "SIP Port", 7, 215, 50, 10},
              {K::Edit, IDC_SIP_PORT, "", 60, 213, 50, 13, ES_NUMBER},
              {K::Static, IDC_STATIC, "(Default Port: 5060)", 115, 215, 100, 10},
              {K::Button, IDOK, "Apply", 170, 252, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", 229, 252, 50, 14},
          }};
}

// The explanation text comes from DoNotCallModel, so its wording is changed there; it has to fit
// the 290 by 130 units given here.
DialogTemplate DoNotCallTemplate() {
  return Page(310, 186,
              {
                  {K::CheckBox, IDC_DNC_ENABLED,
                   "Skip phone numbers in the below Do Not Call CSV file", 10, 10, 290, 10},
                  {K::Edit, IDC_DNC_FILE, "", 10, 26, 230, 13, ES_AUTOHSCROLL},
                  {K::Button, IDC_DNC_BROWSE, "Browse...", 245, 25, 55, 15},
                  {K::Static, IDC_STATIC, DoNotCallModel::kExplanation, 10, 48, 290, 130},
              });
}

DialogTemplate AdvancedTemplate() {
  // The folder edit is read-only, so the user changes the path through the Browse button and
  // cannot type one.
  std::vector<DlgItem> items{
      {K::CheckBox, IDC_AUTO_RECORD, "Automatically record calls", 7, 7, 200, 10},
      {K::Static, IDC_STATIC, "Recorded files store folder", 19, 21, 200, 10},
      {K::Edit, IDC_RECORD_FOLDER, "", 19, 33, 230, 13, ES_AUTOHSCROLL | ES_READONLY},
      {K::Button, IDC_RECORD_OPEN, "Open", 253, 32, 40, 15},
      {K::Button, IDC_RECORD_BROWSE, "Browse", 297, 32, 45, 15},
  };
  // The order of this table is the order on the page, because the loop below gives each entry the
  // next row.
  const std::pair<int, const char*> checks[] = {
      {IDC_NO_CONTACT_POPUP, "Do not pop up contact information"},
      {IDC_POPUP_BEFORE_CONNECT, "Pop up contact information before the call connect"},
      {IDC_GREETING_PERCENT, "Display greeting play percentage in the call disposition"},
      {IDC_MUTE_MIC_GREETING, "Mute microphone automatically when playing voice greeting"},
      {IDC_MUTE_MIC_DETECTION, "Mute microphone automatically during voice activity detection"},
      {IDC_MUTE_SPEAKER_GREETING, "Mute speaker automatically when playing voice greeting"},
      {IDC_KEEP_LINE_DIAL_NEXT,
       "Do not hang up the current line when the \"Dial Next\" button is pressed"},
      {IDC_BEEP_CONNECTED, "Play beep when the call connected"},
      {IDC_THREE_WAY, "Using three-way calling for call distributing and transfering"},
      {IDC_MUTE_ON_TRANSFER,
       "Automatic mute microphone and speaker when call transfer is succeeded"},
      {IDC_LOCAL_GREETING, "Play the greeting locally while playing the greeting to the line"},
  };
  // Eleven rows of 14 units start here, so the last one is at 55 + 10 * 14 = 195 and ends at 205.
  // The page is 221 high: one more row would end at 219 and still fit, a second would not.
  int y = 55;
  for (const auto& [id, text] : checks) {
    // The pop-up timing box is indented to show that it belongs to the box above it. The width
    // shrinks by the same amount, 328 at x 7 and 316 at x 19, so all rows end at 335.
    const int x = id == IDC_POPUP_BEFORE_CONNECT ? 19 : 7;
    items.push_back({K::CheckBox, id, text, x, y, 335 - x, 10});
    y += 14;
  }
  return Page(350, 221, std::move(items));
}

}  // namespace

// Has to run before a dialog or page is created from one of these ids, since the templates exist
// only once they are added here.
void RegisterOptionsResources() {
  auto& resources = ui::GetResources();
  // The main dialog's template stands for the whole set: once it is there, a repeated call adds
  // nothing. A template added outside this function under IDD_OPTIONS would therefore keep all the
  // others from being registered.
  if (resources.Dialog(IDD_OPTIONS)) return;
  {
    resources.AddDialog(IDD_OPTIONS, OptionsTemplate());
    resources.AddDialog(IDD_GENERAL_PAGE, GeneralTemplate());
    resources.AddDialog(IDD_SIP_ACCOUNT_PAGE, SipAccountTemplate());
    resources.AddDialog(IDD_SIP_ADVANCED, SipAdvancedTemplate());
    resources.AddDialog(IDD_DO_NOT_CALL_PAGE, DoNotCallTemplate());
    resources.AddDialog(IDD_ADVANCED_PAGE, AdvancedTemplate());
    // Receives the same registry and sits behind the same check, so it too runs only on the first
    // registration.
    RegisterAnswerPageResources(resources);
  }
}

}  // namespace dialer
