// The layouts of the voice activity detection, call transfer, preset and call script pages and
// of the dialogs they open, in dialog units, and the small pictures of their headers and links.
#include <wx/dcmemory.h>

#include <utility>
#include <vector>

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/call_script_model.h"
#include "dialer/options/detection_page_model.h"
#include "dialer/options/options_resources.h"
#include "dialer/options/transfer_page_model.h"
#include "ui/resources.h"

namespace dialer {

namespace {

using K = DlgItemKind;

// Pages have no caption and are WS_CHILD, as they sit inside another window; the stand-alone
// dialogs below have a title with WS_CAPTION | WS_SYSMENU instead. A caller that moves its item
// vector in must not use it afterwards.
DialogTemplate Page(int cx, int cy, std::vector<DlgItem> items) {
  return {"", cx, cy, WS_CHILD, 0, std::move(items)};
}

// A section header: its picture, then its bold caption (made bold by the page).
void Header(std::vector<DlgItem>& items, int id, UINT picture, const char* caption, int y) {
  // The picture's resource number travels as the item's text. The caption starts 4 units lower to
  // sit near the middle of the picture: for y = 87 the picture covers 87 to 103 and the caption 91
  // to 101.
  items.push_back({K::Picture, IDC_STATIC, std::to_string(picture), 7, y, 16, 16, SS_BITMAP});
  items.push_back({K::Static, id, caption, 27, y + 4, 310, 10});
}

// A file row: the read-only edit, then its buttons.
void FileRow(std::vector<DlgItem>& items, int edit, int first, const char* firstText, int second,
             const char* secondText, int y) {
  // The buttons are 2 units higher than the edit and start 1 unit above it, which centres them:
  // for y = 33 the edit covers 33 to 46 and the buttons 32 to 47.
  items.push_back({K::Edit, edit, "", 31, y, 206, 13, ES_AUTOHSCROLL | ES_READONLY});
  items.push_back({K::Button, first, firstText, 241, y - 1, 49, 15});
  items.push_back({K::Button, second, secondText, 294, y - 1, 49, 15});
}

// Builds the page that CDlgVADsettings runs. The left edge shows dependence: main options start at
// 19 and the details that belong to them at 31. Positions are fixed, so a taller row means moving
// everything beneath it and raising the page height.
DialogTemplate DetectionTemplate() {
  using namespace detection_ids;
  std::vector<DlgItem> items;
  Header(items, IDC_VAD_HEADER_MACHINE, IDB_VAD_MACHINE,
         "When the voicemail / answering machine is detected...", 2);
  items.push_back({K::CheckBox, kLeaveMessage,
                   "Leave below message after voicemail / answering machine greeting", 19, 21, 324,
                   10});
  FileRow(items, kMachineFile, kMachineRecord, "Record", kMachineBrowse, "Browse...", 33);
  // The caption is empty because CDlgVADsettings::UpdateAfterBeepText writes it from the current
  // threshold.
  items.push_back({K::CheckBox, kAfterBeep, "", 31, 50, 312, 10});
  items.push_back({K::CheckBox, kDropMessage, "Automatically drop above message (For multi-line)",
                   31, 62, 312, 10});
  items.push_back({K::CheckBox, kHangUpOnMachine,
                   "Hang up immediately if detect voicemail / answering machine line", 19, 74, 324,
                   10});
  Header(items, IDC_VAD_HEADER_HUMAN, IDB_VAD_HUMAN, "When the human is detected...", 87);
  items.push_back(
      {K::CheckBox, kHumanMessage, "Play below message if human answered", 19, 106, 324, 10});
  FileRow(items, kHumanFile, kHumanRecord, "Record", kHumanBrowse, "Browse...", 118);
  items.push_back({K::CheckBox, kHangUpAfterHuman,
                   "Automatically hang up the call when above message finished playing", 31, 135,
                   312, 10});
  Header(items, IDC_VAD_HEADER_IMMEDIATE, IDB_VAD_IMMEDIATE, "Play greeting immediately...", 148);
  items.push_back({K::CheckBox, kImmediateMessage,
                   "Play below message immediately when the call is answered", 19, 167, 324, 10});
  FileRow(items, kImmediateFile, kImmediateRecord, "Record", kImmediateBrowse, "Browse...", 179);
  items.push_back({K::CheckBox, kHangUpAfterImmediate,
                   "Automatically hang up the call when above message finished playing", 31, 196,
                   312, 10});
  Header(items, IDC_VAD_HEADER_GENERAL, IDB_VAD_GENERAL, "General", 209);
  items.push_back({K::CheckBox, kDetectionOn, "Enable voice activity detection", 19, 228, 170, 10});
  items.push_back({K::Static, kThresholdLink, "Adjust threshold", 236, 228, 107, 10});
  items.push_back({K::Button, kThresholdButton, "", 220, 226, 12, 12, 0, true});
  items.push_back({K::CheckBox, kHangUpWithoutKey,
                   "Automatically hang up if the listener does not press a key within", 19, 242,
                   262, 10});
  // ES_NUMBER takes digits only, so a minus sign or a decimal point cannot be typed; it sets no
  // upper limit.
  items.push_back({K::Edit, kKeyWaitSeconds, "", 284, 240, 34, 13, ES_NUMBER});
  items.push_back({K::Static, IDC_STATIC, "sec", 322, 242, 21, 10});
  Header(items, IDC_VAD_HEADER_AI, IDB_VAD_AI, "AI Detection", 255);
  items.push_back({K::CheckBox, kAiDetection, "Enable AI-Enhanced Detection", 19, 275, 170, 10});
  items.push_back({K::Button, kAiSettings, "AI Settings...", 236, 273, 107, 15});
  items.push_back({K::Static, IDC_VAD_NOTE, kDetectionNote, 7, 294, 336, 32});
  return Page(350, 330, std::move(items));
}

// The slider gets no range here: CDlgVADValueConfig::OnInitDialog sets 1 to 3. The note is left
// empty for ShowNote, which rewrites it as the slider moves.
DialogTemplate ThresholdTemplate() {
  return {"Adjust VAD Threshold Value",
          183,
          101,
          WS_CAPTION | WS_SYSMENU,
          0,
          {
              {K::Static, IDC_STATIC, "Min", 7, 17, 20, 10},
              {K::Slider, IDC_THRESHOLD_SLIDER, "", 29, 10, 125, 24, TBS_AUTOTICKS},
              {K::Static, IDC_STATIC, "Max", 158, 17, 20, 10},
              {K::Static, IDC_THRESHOLD_NOTE, "", 7, 42, 169, 30, SS_CENTER},
              {K::Button, IDOK, "OK", 66, 80, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", 126, 80, 50, 14},
          }};
}

// Builds the dialog that CDlgWhisperSettings runs. The ranges in the labels repeat the
// DDV_MinMaxInt limits in its DoDataExchange, for example 1-10 for the workers, so a new limit has
// to be entered in both places.
DialogTemplate SpeechSettingsTemplate() {
  std::vector<DlgItem> items{
      {K::Static, IDC_AI_INTRO,
       "AI listens to the first few seconds after answer, transcribes the speech, and classifies "
       "the answering party as a live human, voicemail, screening assistant (e.g. Google "
       "Assistant), transfer/hold message, or IVR. ",
       7, 6, 346, 26},
      {K::Static, IDC_STATIC,
       "It then decides whether to play the human message, wait for a transfer, leave a "
       "voicemail, or hang up. Leave any path empty to use the default settings.",
       7, 33, 346, 18},
  };
  // Adds a label and then its path edit. The edit must stay the last item pushed, because the
  // reply row below narrows it through back().
  const auto row = [&](const char* label, int edit, int y) {
    items.push_back({K::Static, IDC_STATIC, label, 7, y + 2, 128, 10});
    items.push_back({K::Edit, edit, "", 138, y, 162, 13, ES_AUTOHSCROLL});
  };
  row("Moonshine model folder:", IDC_AI_MODEL_FOLDER, 55);
  items.push_back({K::Button, IDC_AI_MODEL_BROWSE, "Browse...", 304, 54, 49, 15});
  row("Rules file (rules.tsv):", IDC_AI_RULES, 73);
  items.push_back({K::Button, IDC_AI_RULES_BROWSE, "Browse...", 304, 72, 49, 15});
  row("Screening reply WAV (4-6 s):", IDC_AI_REPLY, 91);
  // Narrows the reply edit from 162 to 122 to make room for two buttons: it ends at 138 + 122 =
  // 260, Browse covers 264 to 308 and Play 312 to 353. This has to happen before the next push, or
  // back() would be another item.
  items.back().cx = 122;
  items.push_back({K::Button, IDC_AI_REPLY_BROWSE, "Browse...", 264, 90, 44, 15});
  items.push_back({K::Button, IDC_AI_PLAY, "Play", 312, 90, 41, 15});
  // These edits end at 170 + 50 = 220, which leaves the space from 228 on for the model language.
  const auto number = [&](const char* label, int edit, int y) {
    items.push_back({K::Static, IDC_STATIC, label, 7, y + 2, 160, 10});
    items.push_back({K::Edit, edit, "", 170, y, 50, 13, ES_NUMBER});
  };
  number("ASR workers (1-10):", IDC_AI_WORKERS, 110);
  items.push_back({K::Static, IDC_STATIC, "Model language:", 228, 112, 62, 10});
  items.push_back({K::Static, IDC_AI_LANGUAGE, "", 292, 112, 61, 10});
  items.push_back({K::Static, IDC_STATIC, "auto from model folder", 228, 123, 125, 10});
  number("Initial silent listen (2000-4000 ms):", IDC_AI_LISTEN, 128);
  number("Voicemail end silence (300-5000 ms):", IDC_AI_VM_SILENCE, 146);
  number("Voicemail max wait (3000-60000 ms):", IDC_AI_VM_MAX_WAIT, 164);
  items.push_back({K::CheckBox, IDC_AI_LEAVE_ON_TIMEOUT,
                   "On timeout leave voicemail (otherwise hang up)", 7, 183, 340, 10});
  items.push_back(
      {K::CheckBox, IDC_AI_HANGUP_IVR, "Hangup IVR line automatically", 7, 197, 340, 10});
  items.push_back({K::Static, IDC_STATIC,
                   "Screening reply: short, truthful reason for the call. Up to 10 Automatic "
                   "Speech Recognition(ASR) worker states; extra calls queue. Rules control "
                   "human/voicemail/screening classification.",
                   7, 212, 346, 26});
  items.push_back({K::Static, IDC_STATIC, "Status:", 7, 242, 30, 10});
  // Filled by CDlgWhisperSettings::UpdateStatus, like the language field; the height of 30 leaves
  // room for a text that wraps.
  items.push_back({K::Static, IDC_AI_STATUS, "", 40, 242, 313, 30});
  items.push_back({K::Static, IDC_STATIC,
                   "The selected folder must contain encoder_model.ort, "
                   "decoder_model_merged.ort and tokens.txt. ",
                   7, 273, 346, 10});
  items.push_back({K::Static, IDC_STATIC, "English uses tiny-en; Spanish needs the base-es model. ",
                   7, 284, 346, 10});
  items.push_back({K::Static, IDC_STATIC,
                   "You also need to change the rules file if you changed model language.", 7, 295,
                   346, 10});
  items.push_back({K::Button, IDC_AI_RESTORE, "Restore Defaults", 7, 316, 80, 15});
  items.push_back({K::Button, IDOK, "OK", 243, 316, 50, 15, BS_DEFPUSHBUTTON});
  items.push_back({K::Button, IDCANCEL, "Cancel", 303, 316, 50, 15});
  return {"AI-Enhanced Detection Settings", 360, 337, WS_CAPTION | WS_SYSMENU, 0, std::move(items)};
}

// Lays out the key rules, the any-key options and four prompt blocks. kAnyKeyToNumber and
// kAnyKeyToAgent both start at 19, 108, and the second, 300 wide, also covers the number edit, so
// the page can show just one of these choices at a time. The key combo box is 120 high because
// that figure includes its dropped list.
DialogTemplate TransferTemplate() {
  using namespace transfer_ids;
  std::vector<DlgItem> items{
      {K::CheckBox, kTransferOn, "Enable call transfer", 7, 7, 200, 10},
      {K::Static, kHowTo, "How to config it?", 250, 7, 93, 10},
      {K::CheckBox, kByKeyRules, "If received key", 19, 25, 68, 10},
      {K::ComboBox, kKey, "", 89, 23, 28, 120, CBS_DROPDOWNLIST},
      {K::Static, kTransferCallTo, "transfer call to", 121, 25, 56, 10},
      {K::Edit, kDestination, "", 179, 23, 106, 13, ES_AUTOHSCROLL},
      {K::Button, kAdd, "Add", 289, 22, 26, 15},
      {K::Button, kDelete, "Del", 318, 22, 25, 15},
      {K::ListView, kRuleList, "", 19, 41, 324, 60, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
      {K::CheckBox, kAnyKeyToNumber, "Received any key will transfer the call to ", 19, 108, 168,
       10},
      {K::Edit, kAnyKeyNumber, "", 189, 106, 154, 13, ES_AUTOHSCROLL},
      {K::CheckBox, kAnyKeyToAgent, "Transfer call to available agent if received any key", 19, 108,
       300, 10, 0, true},
  };
  // Adds one prompt block. A box id of 0, as for the queue prompt, means the prompt has no switch,
  // and its caption becomes plain text instead of a check box. For y = 127 the edit starts at 139
  // and the buttons at 138.
  const auto prompt = [&](int box, const char* text, int edit, int play, int fresh, int y) {
    if (box)
      items.push_back({K::CheckBox, box, text, 7, y, 336, 10});
    else
      items.push_back({K::Static, IDC_STATIC, text, 7, y, 336, 10});
    items.push_back({K::Edit, edit, "", 19, y + 12, 224, 13, ES_AUTOHSCROLL | ES_READONLY});
    items.push_back({K::Button, play, "Play", 247, y + 11, 46, 15});
    items.push_back({K::Button, fresh, "New", 297, y + 11, 46, 15});
  };
  // The blocks start 30 units apart, from 127 to 217. Each is 11 + 15 = 26 high, so 4 units
  // separate them and the last ends at 243.
  prompt(kStartPromptOn, "Play the greeting before call transfter", kStartPromptFile, kStartPlay,
         kStartNew, 127);
  prompt(kHoldPromptOn, "Play the waiting music during the call transferring", kHoldPromptFile,
         kHoldPlay, kHoldNew, 157);
  prompt(kFailedPromptOn, "Play the greeting if the call transfer failed", kFailedPromptFile,
         kFailedPlay, kFailedNew, 187);
  prompt(0, "Play the greeting when the call put into the waiting queue", kQueuePromptFile,
         kQueuePlay, kQueueNew, 217);
  return Page(350, 277, std::move(items));
}

DialogTemplate PresetTemplate() {
  // Both lists allow one selected row, and LVS_SHOWSELALWAYS keeps it visible when the focus moves
  // to the buttons that act on it.
  const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  // ES_WANTRETURN lets Enter start a new line in the notes instead of pressing a default button.
  return Page(350, 277,
              {
                  {K::GroupBox, IDC_STATIC, "Preset notes (separate with semicolons if more)", 7, 3,
                   336, 55},
                  {K::Edit, IDC_PRESET_NOTES, "", 14, 16, 322, 36,
                   ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL},
                  {K::GroupBox, IDC_STATIC, "Preset call disposition", 7, 62, 336, 104},
                  {K::ListView, IDC_DISPOSITION_LIST, "", 14, 75, 282, 85, list},
                  {K::Button, IDC_DISPOSITION_ADD, "Add", 300, 75, 36, 15},
                  {K::Button, IDC_DISPOSITION_EDIT, "Edit", 300, 94, 36, 15},
                  {K::Button, IDC_DISPOSITION_DELETE, "Del", 300, 113, 36, 15},
                  {K::GroupBox, IDC_STATIC, "Preset greeting files", 7, 170, 336, 104},
                  {K::ListView, IDC_GREETING_LIST, "", 14, 183, 282, 85, list},
                  {K::Button, IDC_GREETING_ADD, "Add", 300, 183, 36, 15},
                  {K::Button, IDC_GREETING_EDIT, "Edit", 300, 202, 36, 15},
                  {K::Button, IDC_GREETING_DELETE, "Del", 300, 221, 36, 15},
              });
}

// Save and Cancel have their own ids, not IDOK and IDCANCEL, so a click does not reach the
// standard OnOK or OnCancel; the class that uses this template has to map both.
DialogTemplate GreetingEntryTemplate() {
  return {"Add New Greeting File",
          221,
          74,
          WS_CAPTION | WS_SYSMENU,
          0,
          {
              {K::Static, IDC_ENTRY_FIRST_LABEL, "File Path:", 7, 10, 62, 10},
              {K::Edit, IDC_ENTRY_FIRST, "", 72, 8, 98, 13, ES_AUTOHSCROLL},
              {K::Button, IDC_ENTRY_BROWSE, "Browse", 174, 7, 40, 15},
              {K::Static, IDC_ENTRY_SECOND_LABEL, "File Description:", 7, 29, 62, 10},
              {K::Edit, IDC_ENTRY_SECOND, "", 72, 27, 142, 13, ES_AUTOHSCROLL},
              {K::Button, IDC_ENTRY_SAVE, "Save", 110, 52, 50, 15, BS_DEFPUSHBUTTON},
              {K::Button, IDC_ENTRY_CANCEL, "Cancel", 164, 52, 50, 15},
          }};
}

// The toolbar place is a static without text that reserves the strip from 21 to 35, above the
// editor, which covers 40 to 224.
DialogTemplate CallScriptTemplate() {
  return Page(350, 277,
              {
                  {K::CheckBox, IDC_SCRIPT_SHOW, "Display call script when the call is connected",
                   7, 7, 336, 10},
                  {K::Static, IDC_SCRIPT_TOOLBAR_PLACE, "", 7, 21, 250, 14, 0, true},
                  {K::Custom, IDC_SCRIPT_EDITOR, "", 7, 40, 336, 184},
                  {K::Edit, IDC_SCRIPT_PLACEHOLDERS, "", 7, 229, 336, 42,
                   ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
              });
}

// Pictures drawn here rather than loaded, so the pages need no image files.
wxBitmap HeaderPicture(const wxColour& colour, char glyph) {
  // Sizes here are pixels, unlike the dialog units of the layouts. The 22 x 22 square drawn at 1,
  // 1 leaves a one pixel white edge inside the bitmap.
  wxBitmap bitmap(24, 24, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(colour));
  dc.SetBrush(wxBrush(colour));
  dc.DrawRoundedRectangle(1, 1, 22, 22, 5);
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFont(wxFontInfo(11).Bold()));
  const wxString text(glyph);
  // The glyph's size depends on the font, so it is measured: an extent of 10 x 18 puts it at (24 -
  // 10) / 2 = 7 and (24 - 18) / 2 = 3.
  const wxSize extent = dc.GetTextExtent(text);
  dc.DrawText(text, (24 - extent.x) / 2, (24 - extent.y) / 2);
  // A bitmap must be taken out of its DC before it can be used elsewhere, so this comes before the
  // return.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap LinkPicture(const wxColour& colour) {
  wxBitmap bitmap(16, 16, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);  // white shows through the label
  dc.Clear();
  dc.SetPen(wxPen(colour));
  dc.SetBrush(wxBrush(colour));
  // The disc reaches from 2 to 14 both ways. The white lines on it form an arrow: a shaft from 5
  // to 11 at mid-height and two strokes that meet it at the tip 11, 8.
  dc.DrawCircle(8, 8, 6);
  dc.SetPen(*wxWHITE_PEN);
  dc.DrawLine(5, 8, 11, 8);
  dc.DrawLine(8, 5, 11, 8);
  dc.DrawLine(8, 11, 11, 8);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

// Adds the templates under the ids the dialogs name, then the pictures. Drawing needs wxWidgets to
// be initialised, so this cannot run from a static initialiser. Each call draws all the pictures,
// even those dropped because their id is already taken.
void RegisterAnswerPageResources(ui::Resources& resources) {
  resources.AddDialog(IDD_DETECTION_PAGE, DetectionTemplate());
  resources.AddDialog(IDD_THRESHOLD, ThresholdTemplate());
  resources.AddDialog(IDD_SPEECH_SETTINGS, SpeechSettingsTemplate());
  resources.AddDialog(IDD_TRANSFER_PAGE, TransferTemplate());
  resources.AddDialog(IDD_PRESET_PAGE, PresetTemplate());
  resources.AddDialog(IDD_GREETING_ENTRY, GreetingEntryTemplate());
  resources.AddDialog(IDD_CALL_SCRIPT_PAGE, CallScriptTemplate());
  const std::pair<UINT, wxBitmap> pictures[] = {
      {IDB_VAD_MACHINE, HeaderPicture(wxColour(200, 90, 20), 'M')},
      {IDB_VAD_HUMAN, HeaderPicture(wxColour(40, 140, 60), 'H')},
      {IDB_VAD_IMMEDIATE, HeaderPicture(wxColour(30, 110, 200), '>')},
      {IDB_VAD_GENERAL, HeaderPicture(wxColour(110, 110, 110), 'G')},
      {IDB_VAD_AI, HeaderPicture(wxColour(130, 60, 180), 'A')},
      {IDB_THRESHOLD_LINK, LinkPicture(wxColour(0, 0, 192))},
      {IDB_HOWTO_LINK, LinkPicture(wxColour(0, 0, 192))},
  };
  // Other windows may register the shared link pictures too; the first registration stays.
  for (const auto& [id, bitmap] : pictures)
    if (!resources.Bitmap(id).IsOk()) resources.AddBitmap(id, bitmap);
}

}  // namespace dialer
