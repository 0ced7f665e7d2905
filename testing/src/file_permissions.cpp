#include "test_support/file_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

namespace {

// The calling thread's capabilities (pid 0: this thread, not the whole process).
struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};

  bool Get() { return syscall(SYS_capget, &header, data) == 0; }
  bool Set() { return syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned kPassOverPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

FilePermissionsInForce::FilePermissionsInForce() {
  Capabilities caps;
  if (!caps.Get() || !(caps.data[0].effective & kPassOverPermissions)) return;
  m_effective = caps.data[0].effective;
  caps.data[0].effective &= ~kPassOverPermissions;
  m_restore = caps.Set();
}

FilePermissionsInForce::~FilePermissionsInForce() {
  if (!m_restore) return;
  Capabilities caps;
  if (!caps.Get()) return;
  caps.data[0].effective = m_effective;
  caps.Set();
}

}  // namespace test_support
