// Asks the maker's web site whether a newer dialer build is published: the page "verserm.htm"
// under the site's base address holds the current build number. The request goes over HTTPS
// only, with the server's certificate verified; a redirect to another scheme is refused.
#pragma once

#include <string>

namespace dialer {

// The build number of this program.
inline constexpr const char* kBuildTag = "16113";

class CAutoUpdater {
 public:
  enum Result {
    kNoSession = 1,      // no HTTP session could be set up
    kRequestFailed = 2,  // the page could not be fetched (no server, bad certificate...)
    kUnusableReply = 3,  // empty, an HTML page, an error status, or not a build number
    kSameVersion = 6,    // the published build is this one or an older one
    kNewVersion = 8,     // a newer build is published
  };

  struct Options {
    std::string caFile;        // trust only these certificates (PEM); the system's when empty
    long timeoutSeconds = 30;  // the whole request
  };

  CAutoUpdater();
  explicit CAutoUpdater(Options options);
  ~CAutoUpdater();
  CAutoUpdater(const CAutoUpdater&) = delete;
  CAutoUpdater& operator=(const CAutoUpdater&) = delete;

  // baseAddress ends with '/'. Blocks on the network.
  int CheckForUpdate(const std::string& baseAddress);

  // What a reply's text means: 3, 6 or 8. Compared as numbers after trimming white space.
  static int ClassifyReply(const std::string& reply, const std::string& buildTag = kBuildTag);

 private:
  Options m_options;
  void* m_session = nullptr;  // the libcurl handle; null when it could not be created
};

}  // namespace dialer
