// Basic types, status codes and enumerations of the pjsua2-shaped SIP layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef int pj_status_t;
typedef std::uint8_t pj_uint8_t;

enum { PJ_SUCCESS = 0 };
enum { PJSUA_INVALID_ID = -1 };

// Layer-specific status codes reported in pj::Error::status (errno values are used as they are).
enum {
  PJ_EINVAL = 70004,
  PJ_ENOTFOUND = 70006,
  PJ_ETOOMANY = 70010,
  PJ_EINVALIDOP = 70013,
  PJ_EEXISTS = 70015,
  PJMEDIA_RTP_EREMNORFC2833 = 220111,
  PJMEDIA_EAUD_SYSERR = 420002,  // a sound device could not be opened
};

enum pjsip_status_code {
  PJSIP_SC_NULL = 0,
  PJSIP_SC_TRYING = 100,
  PJSIP_SC_RINGING = 180,
  PJSIP_SC_PROGRESS = 183,
  PJSIP_SC_OK = 200,
  PJSIP_SC_ACCEPTED = 202,
  PJSIP_SC_UNAUTHORIZED = 401,
  PJSIP_SC_FORBIDDEN = 403,
  PJSIP_SC_NOT_FOUND = 404,
  PJSIP_SC_PROXY_AUTHENTICATION_REQUIRED = 407,
  PJSIP_SC_REQUEST_TIMEOUT = 408,
  PJSIP_SC_TEMPORARILY_UNAVAILABLE = 480,
  PJSIP_SC_BUSY_HERE = 486,
  PJSIP_SC_REQUEST_TERMINATED = 487,
  PJSIP_SC_NOT_ACCEPTABLE_HERE = 488,
  PJSIP_SC_INTERNAL_SERVER_ERROR = 500,
  PJSIP_SC_SERVICE_UNAVAILABLE = 503,
  PJSIP_SC_DECLINE = 603,
};

enum pjsip_transport_type_e {
  PJSIP_TRANSPORT_UNSPECIFIED = 0,
  PJSIP_TRANSPORT_UDP = 1,
  PJSIP_TRANSPORT_TCP = 2,
  PJSIP_TRANSPORT_TLS = 3,
};

// Call states; 5 (confirmed) and 6 (disconnected) are the ones callers act on.
enum pjsip_inv_state {
  PJSIP_INV_STATE_NULL = 0,
  PJSIP_INV_STATE_CALLING = 1,
  PJSIP_INV_STATE_INCOMING = 2,
  PJSIP_INV_STATE_EARLY = 3,
  PJSIP_INV_STATE_CONNECTING = 4,
  PJSIP_INV_STATE_CONFIRMED = 5,
  PJSIP_INV_STATE_DISCONNECTED = 6,
};

enum pjsip_role_e { PJSIP_ROLE_UAC = 0, PJSIP_ROLE_UAS = 1 };

enum pjmedia_type { PJMEDIA_TYPE_NONE = 0, PJMEDIA_TYPE_AUDIO = 1, PJMEDIA_TYPE_VIDEO = 2 };

enum pjmedia_dir {
  PJMEDIA_DIR_NONE = 0,
  PJMEDIA_DIR_ENCODING = 1,
  PJMEDIA_DIR_DECODING = 2,
  PJMEDIA_DIR_ENCODING_DECODING = 3,
};

enum pjsua_call_media_status {
  PJSUA_CALL_MEDIA_NONE = 0,
  PJSUA_CALL_MEDIA_ACTIVE = 1,
  PJSUA_CALL_MEDIA_LOCAL_HOLD = 2,
  PJSUA_CALL_MEDIA_REMOTE_HOLD = 3,
  PJSUA_CALL_MEDIA_ERROR = 4,
};

enum pjsua_call_flag { PJSUA_CALL_UNHOLD = 1 };

enum pjsua_dtmf_method { PJSUA_DTMF_METHOD_RFC2833 = 0, PJSUA_DTMF_METHOD_SIP_INFO = 1 };

enum pjsua_buddy_status {
  PJSUA_BUDDY_STATUS_UNKNOWN = 0,
  PJSUA_BUDDY_STATUS_ONLINE = 1,
  PJSUA_BUDDY_STATUS_OFFLINE = 2,
};

enum pjsip_cred_data_type { PJSIP_CRED_DATA_PLAIN_PASSWD = 0 };

enum pjmedia_srtp_use {
  PJMEDIA_SRTP_DISABLED = 0,
  PJMEDIA_SRTP_OPTIONAL = 1,
  PJMEDIA_SRTP_MANDATORY = 2
};

// RFC 4028 session timers: off, or asked for and used when the peer agrees.
enum pjsua_sip_timer_use { PJSUA_SIP_TIMER_INACTIVE = 0, PJSUA_SIP_TIMER_OPTIONAL = 1 };

enum pjsip_evsub_state {
  PJSIP_EVSUB_STATE_NULL = 0,
  PJSIP_EVSUB_STATE_SENT,
  PJSIP_EVSUB_STATE_ACCEPTED,
  PJSIP_EVSUB_STATE_PENDING,
  PJSIP_EVSUB_STATE_ACTIVE,
  PJSIP_EVSUB_STATE_TERMINATED,
  PJSIP_EVSUB_STATE_UNKNOWN,
};

namespace pj {

typedef std::vector<std::string> StringVector;
typedef std::vector<int> IntVector;
typedef void* Token;
typedef int TransportId;

// Every failure of the layer is thrown as this, as pjsua2 does.
struct Error {
  pj_status_t status = PJ_SUCCESS;
  std::string title;   // the operation that failed, e.g. "Call::makeCall()"
  std::string reason;  // readable cause
  std::string srcFile;
  int srcLine = 0;

  Error() = default;
  Error(pj_status_t prm_status, const std::string& prm_title, const std::string& prm_reason,
        const std::string& prm_src_file = {}, int prm_src_line = 0);
  // "<title> error: <reason>" (with source position when known).
  std::string info(bool multi_line = false) const;
};

struct TimeVal {
  long sec = 0;
  long msec = 0;
};

// A received SIP message as far as callers look at it.
struct SipRxData {
  std::string info;        // e.g. "MESSAGE/cseq=2"
  std::string wholeMsg;    // the message text
  std::string srcAddress;  // "host:port"
};

// Options for an outgoing request (extra headers are not sent by this layer).
struct SipTxOption {
  std::string targetUri;
  std::string contentType;
  std::string msgBody;
};

struct SipEvent {
  int type = 0;
};

}  // namespace pj
