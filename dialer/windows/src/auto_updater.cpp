/*
 * Asks a server for the published build number and compares it with the program's own.
 * CheckForUpdate fetches the version page over HTTPS with the session made in the constructor,
 * KeepReply collects a bounded part of the answer, and ClassifyReply turns it into a result code.
 * The session is reused between checks, so one object must not run two checks at the same time.
 */
#include "dialer/windows/auto_updater.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace dialer {
namespace {

constexpr std::size_t kMaxReply = 4096;
constexpr const char* kVersionPage = "verserm.htm";

// The global set-up of libcurl has to happen before the first session is made, and the flag keeps
// objects made on several threads from running it twice.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the first 4096 bytes of the reply; the rest is not needed.
std::size_t KeepReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reply = static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  // With 4000 bytes held and 200 arriving, room is 96: 96 are kept, yet 200 are answered and the
  // transfer goes on. The next call finds no room and answers 0, which stops it.
  const std::size_t room = kMaxReply - std::min(kMaxReply, reply->size());
  reply->append(data, std::min(room, bytes));
  // Answering less than was given ends the transfer once the buffer is full.
  return room == 0 ? 0 : bytes;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

// The text's digits as a number; false when it is not made of 1 to 18 digits only.
bool ParseBuild(const std::string& text, long long& value) {
  // Eighteen digits stay below the limit of a 64-bit number, so stoll cannot overflow here.
  if (text.empty() || text.size() > 18) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  value = std::stoll(text);
  return true;
}

}  // namespace

CAutoUpdater::CAutoUpdater() : CAutoUpdater(Options{}) {}

CAutoUpdater::CAutoUpdater(Options options) : m_options(std::move(options)) {
  InitCurlOnce();
  m_session = curl_easy_init();
}

CAutoUpdater::~CAutoUpdater() {
  if (m_session != nullptr) curl_easy_cleanup(static_cast<CURL*>(m_session));
}

// Any "<" marks the reply as a web page rather than a number. Builds compare as numbers, so 1000
// is newer than 999; an older published build counts as the same version.
int CAutoUpdater::ClassifyReply(const std::string& reply, const std::string& buildTag) {
  const std::string text = Trim(reply);
  if (text.empty() || text.find('<') != std::string::npos) return kUnusableReply;
  long long published = 0, ours = 0;
  if (!ParseBuild(text, published) || !ParseBuild(buildTag, ours)) return kUnusableReply;
  return published > ours ? kNewVersion : kSameVersion;
}

int CAutoUpdater::CheckForUpdate(const std::string& baseAddress) {
  if (m_session == nullptr) return kNoSession;
  CURL* curl = static_cast<CURL*>(m_session);
  // Clears the options of the last check, among them pointers to that call's local buffers, while
  // open connections are kept for reuse.
  curl_easy_reset(curl);

  const std::string address = baseAddress + kVersionPage;
  std::string reply;
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Update");
  // HTTPS only, for the first request and every redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!m_options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.caFile.c_str());
  // Always the server's current page, never a cached copy.
  struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_options.timeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &KeepReply);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The session must let go of the header list before the list is freed.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  // A write error with a full buffer is KeepReply's own stop, not a failure of the request.
  const bool bufferFull = code == CURLE_WRITE_ERROR && reply.size() >= kMaxReply;
  if (code != CURLE_OK && !bufferFull) return kRequestFailed;
  // An error status comes with the server's error page, never with a build number.
  if (status >= 400) return kUnusableReply;
  std::string lower = reply;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ClassifyReply(lower);
}

}  // namespace dialer
