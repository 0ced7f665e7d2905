// Resource ids of the options dialog, its pages and the advanced SIP dialog, and the registration
// of their templates with the program's resources.
#pragma once

#include "ui/types.h"

namespace dialer {

// Templates.
inline constexpr UINT IDD_GENERAL_PAGE = 132;
// Pages hand these numbers to their base constructor as the template to build from.
// RegisterOptionsResources runs in the constructor body, so a template has to be registered under
// the same number before the page's window is created.
inline constexpr UINT IDD_DO_NOT_CALL_PAGE = 133;
inline constexpr UINT IDD_DETECTION_PAGE = 134;
inline constexpr UINT IDD_OPTIONS = 135;
inline constexpr UINT IDD_ADVANCED_PAGE = 140;
inline constexpr UINT IDD_PRESET_PAGE = 193;
inline constexpr UINT IDD_SIP_ACCOUNT_PAGE = 195;
inline constexpr UINT IDD_SIP_ADVANCED = 196;
inline constexpr UINT IDD_TRANSFER_PAGE = 197;
inline constexpr UINT IDD_CALL_SCRIPT_PAGE = 198;

// Options dialog.
inline constexpr int IDC_OPTION_TABS = 1052;

// General page.
inline constexpr int IDC_COUNTRY_CODE = 1040;
inline constexpr int IDC_WAIT_FOR_ANSWER = 1041;
inline constexpr int IDC_REDIAL_ATTEMPTS = 1042;
inline constexpr int IDC_CALL_PAUSE = 1043;
inline constexpr int IDC_CHANNEL_SIP = 1209;
inline constexpr int IDC_CHANNEL_SOFTPHONE = 1210;
inline constexpr int IDC_COUNTRY_EXAMPLE = 1211;
inline constexpr int IDC_CHANNEL_GROUP = 1257;
inline constexpr int IDC_CHANNEL_SIP_TEXT = 1258;
inline constexpr int IDC_CHANNEL_SOFTPHONE_TEXT = 1259;
// The eight captions occupy a run of ids, so the run has to stay unbroken. 1268, the next number,
// already belongs to IDC_SIP_CONCURRENT on another page.
inline constexpr int IDC_GENERAL_CAPTION_FIRST = 1260;  // 1260 to 1267
// 1336 is used again for IDC_SIP_TRUNK and IDC_MUTE_ON_TRANSFER. Control ids need to differ only
// within one dialog, so a control must be looked up through the page that owns it.
inline constexpr int IDC_SOFTPHONE_DIAL_PAD = 1336;

// SIP account page.
inline constexpr int IDC_SIP_DOMAIN = 1201;
inline constexpr int IDC_SIP_DISPLAY_NAME = 1202;
inline constexpr int IDC_SIP_USER = 1203;
inline constexpr int IDC_SIP_AUTH_USER = 1204;
inline constexpr int IDC_SIP_PASSWORD = 1205;
inline constexpr int IDC_SIP_VIA_DOMAIN = 1206;
inline constexpr int IDC_SIP_VIA_PROXY = 1207;
inline constexpr int IDC_SIP_PROXY = 1208;
// A control id, one letter away from the template id IDD_SIP_ADVANCED. Both are plain integers, so
// the compiler accepts one in place of the other.
inline constexpr int IDC_SIP_ADVANCED = 1216;
inline constexpr int IDC_SIP_CONCURRENT = 1268;
inline constexpr int IDC_SIP_TRUNK = 1336;
inline constexpr int IDC_SIP_IP_REWRITE = 1352;
inline constexpr int IDC_SIP_ENCRYPTION = 1353;

// Advanced SIP dialog.
inline constexpr int IDC_CODECS_AVAILABLE = 1152;
inline constexpr int IDC_CODECS_ENABLED = 1217;
inline constexpr int IDC_CODEC_UP = 1223;
inline constexpr int IDC_CODEC_ENABLE = 1224;
// transfer_ids::kTransferOn has the same number on the transfer page; a handler for either must be
// mapped in its own window.
inline constexpr int IDC_CODEC_DISABLE = 1225;
inline constexpr int IDC_CODEC_DOWN = 1226;
inline constexpr int IDC_MICROPHONE = 1250;
inline constexpr int IDC_SPEAKER = 1251;
inline constexpr int IDC_STUN_SERVER = 1254;
inline constexpr int IDC_ICE = 1255;
inline constexpr int IDC_SIP_PORT = 1256;

// Do-Not-Call page.
inline constexpr int IDC_DNC_ENABLED = 1044;
inline constexpr int IDC_DNC_FILE = 1045;
inline constexpr int IDC_DNC_BROWSE = 1046;

// Advanced page.
inline constexpr int IDC_AUTO_RECORD = 1090;
// The folder edit and its two buttons are enabled together, only while IDC_AUTO_RECORD is ticked.
inline constexpr int IDC_RECORD_FOLDER = 1091;
inline constexpr int IDC_RECORD_BROWSE = 1092;
inline constexpr int IDC_RECORD_OPEN = 1093;
inline constexpr int IDC_NO_CONTACT_POPUP = 1131;
// Greyed while IDC_NO_CONTACT_POPUP is ticked, because the time of a pop-up has no meaning without
// one.
inline constexpr int IDC_POPUP_BEFORE_CONNECT = 1132;
inline constexpr int IDC_GREETING_PERCENT = 1192;
inline constexpr int IDC_MUTE_MIC_GREETING = 1275;
inline constexpr int IDC_THREE_WAY = 1276;
inline constexpr int IDC_MUTE_MIC_DETECTION = 1284;
inline constexpr int IDC_MUTE_SPEAKER_GREETING = 1288;
inline constexpr int IDC_KEEP_LINE_DIAL_NEXT = 1309;
inline constexpr int IDC_BEEP_CONNECTED = 1310;
inline constexpr int IDC_MUTE_ON_TRANSFER = 1336;
// The same number as IDC_SIP_IP_REWRITE on the SIP account page.
inline constexpr int IDC_LOCAL_GREETING = 1352;

// The caption of the dialer's message boxes.
inline constexpr const char* kDialerBoxCaption = "Tarvix Auto Dialer";

// Registers the templates above (once; later calls do nothing).
void RegisterOptionsResources();

}  // namespace dialer
