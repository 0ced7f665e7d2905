// Resource ids of the voice activity detection, call transfer, preset and call script pages and
// of the dialogs they open (the detection and transfer pages' control ids are next to their
// models), and the registration of their layouts.
#pragma once

#include "ui/types.h"

namespace ui {
class Resources;
}

namespace dialer {

// Templates.
inline constexpr UINT IDD_THRESHOLD = 192;
inline constexpr UINT IDD_GREETING_ENTRY = 194;
inline constexpr UINT IDD_SPEECH_SETTINGS = 216;

// Pictures.
inline constexpr UINT IDB_VAD_MACHINE = 186;
inline constexpr UINT IDB_VAD_HUMAN = 187;
inline constexpr UINT IDB_THRESHOLD_LINK = 191;
inline constexpr UINT IDB_VAD_IMMEDIATE = 199;
inline constexpr UINT IDB_VAD_GENERAL = 200;
inline constexpr UINT IDB_VAD_AI = 217;
inline constexpr UINT IDB_HOWTO_LINK = 1198;

// Voice activity detection page (besides detection_ids).
inline constexpr int IDC_VAD_NOTE = 1133;
inline constexpr int IDC_VAD_HEADER_MACHINE = 1149;
inline constexpr int IDC_VAD_HEADER_HUMAN = 1150;
inline constexpr int IDC_VAD_HEADER_IMMEDIATE = 1274;
inline constexpr int IDC_VAD_HEADER_GENERAL = 1283;
inline constexpr int IDC_VAD_HEADER_AI = 1382;
inline constexpr const char* kDetectionNote =
    "Notes: All voice message can only be heard at the remote party. Enable the \"Play the "
    "greeting locally while ...\" option at Advanced settings if you want to hear the sound on "
    "your computer.";

// Threshold dialog.
inline constexpr int IDC_THRESHOLD_SLIDER = 1171;
inline constexpr int IDC_THRESHOLD_NOTE = 1172;

// AI-enhanced detection settings.
inline constexpr int IDC_AI_HANGUP_IVR = 1336;
inline constexpr int IDC_AI_MODEL_FOLDER = 1365;
inline constexpr int IDC_AI_MODEL_BROWSE = 1366;
inline constexpr int IDC_AI_RULES = 1367;
inline constexpr int IDC_AI_RULES_BROWSE = 1368;
inline constexpr int IDC_AI_REPLY = 1369;
inline constexpr int IDC_AI_REPLY_BROWSE = 1370;
inline constexpr int IDC_AI_PLAY = 1371;
inline constexpr int IDC_AI_WORKERS = 1372;
inline constexpr int IDC_AI_INTRO = 1373;
inline constexpr int IDC_AI_STATUS = 1374;
inline constexpr int IDC_AI_RESTORE = 1375;
inline constexpr int IDC_AI_LISTEN = 1376;
inline constexpr int IDC_AI_VM_SILENCE = 1377;
inline constexpr int IDC_AI_VM_MAX_WAIT = 1378;
inline constexpr int IDC_AI_LEAVE_ON_TIMEOUT = 1379;
inline constexpr int IDC_AI_LANGUAGE = 1383;

// Preset page.
inline constexpr int IDC_PRESET_NOTES = 1095;
inline constexpr int IDC_GREETING_LIST = 1152;
inline constexpr int IDC_GREETING_ADD = 1181;
inline constexpr int IDC_GREETING_EDIT = 1182;
inline constexpr int IDC_GREETING_DELETE = 1183;
inline constexpr int IDC_DISPOSITION_LIST = 1193;
inline constexpr int IDC_DISPOSITION_ADD = 1194;
inline constexpr int IDC_DISPOSITION_EDIT = 1195;
inline constexpr int IDC_DISPOSITION_DELETE = 1196;

// Greeting entry dialog.
inline constexpr int IDC_ENTRY_FIRST = 1057;
inline constexpr int IDC_ENTRY_CANCEL = 1115;
inline constexpr int IDC_ENTRY_SAVE = 1184;
inline constexpr int IDC_ENTRY_SECOND = 1186;
inline constexpr int IDC_ENTRY_BROWSE = 1187;
inline constexpr int IDC_ENTRY_SECOND_LABEL = 1199;
inline constexpr int IDC_ENTRY_FIRST_LABEL = 1200;

// Call script page and its toolbar's commands, in the toolbar's order.
inline constexpr int IDC_SCRIPT_PLACEHOLDERS = 1268;
inline constexpr int IDC_SCRIPT_EDITOR = 1269;
inline constexpr int IDC_SCRIPT_SHOW = 1270;
inline constexpr int IDC_SCRIPT_TOOLBAR_PLACE = 1271;
inline constexpr int ID_SCRIPT_BOLD = 32790;
inline constexpr int ID_SCRIPT_ITALIC = 32791;
inline constexpr int ID_SCRIPT_UNDERLINE = 32792;
inline constexpr int ID_SCRIPT_COLOUR = 32793;
inline constexpr int ID_SCRIPT_BULLETS = 32794;
inline constexpr int ID_SCRIPT_LEFT = 32795;
inline constexpr int ID_SCRIPT_CENTER = 32796;
inline constexpr int ID_SCRIPT_RIGHT = 32797;
inline constexpr int ID_SCRIPT_JUSTIFY = 32798;
inline constexpr int ID_SCRIPT_OPEN = 32799;
inline constexpr int ID_SCRIPT_SAVE = 32800;
inline constexpr int ID_SCRIPT_FONT = 32801;

// Registers the layouts and pictures above (called by RegisterOptionsResources).
void RegisterAnswerPageResources(ui::Resources& resources);

}  // namespace dialer
