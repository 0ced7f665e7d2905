/*
 * Finds the mount points of the local, non-removable disks from the kernel's mount table. The text
 * of /proc/self/mountinfo goes through ParseMountInfo into entries, IsLocalDisk filters them, and
 * LocalDiskMountPoints drops repeated mounts of the same folder. The table and the removable test
 * are parameters of the inner functions, so those can run on any text without touching the system.
 */
#include "sondrix/LocalFileSystems.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace sondrix {

namespace {

// File systems that hold no files of a disk: the kernel's views and memory-backed ones.
const std::set<std::string>& PseudoTypes() {
  static const std::set<std::string> types = {
      "proc",      "sysfs",      "devtmpfs", "devpts",  "tmpfs",       "ramfs",      "cgroup",
      "cgroup2",   "securityfs", "debugfs",  "tracefs", "configfs",    "fusectl",    "mqueue",
      "hugetlbfs", "pstore",     "bpf",      "autofs",  "binfmt_misc", "efivarfs",   "rpc_pipefs",
      "nsfs",      "selinuxfs",  "usbfs",    "devfs",   "nfsd",        "fuse.portal"};
  return types;
}

// File systems that reach other machines.
const std::set<std::string>& NetworkTypes() {
  // The whole type name must match. FUSE mounts carry their kind after a dot, so "fuse.sshfs" is
  // caught here while a plain "fuse" is not and is judged by its source instead.
  static const std::set<std::string> types = {"nfs",
                                              "nfs4",
                                              "cifs",
                                              "smb3",
                                              "smbfs",
                                              "ncpfs",
                                              "afs",
                                              "ceph",
                                              "glusterfs",
                                              "9p",
                                              "lustre",
                                              "gfs2",
                                              "ocfs2",
                                              "davfs",
                                              "coda",
                                              "fuse.sshfs",
                                              "fuse.rclone",
                                              "fuse.s3fs",
                                              "fuse.gvfsd-fuse",
                                              "fuse.glusterfs",
                                              "fuse.ceph",
                                              "fuse.davfs2",
                                              "fuse.curlftpfs",
                                              "fuse.smbnetfs"};
  return types;
}

// File systems of optical discs, removable whatever the device says.
bool IsDiscType(const std::string& type) {
  return type == "iso9660" || type == "udf";
}

// The kernel writes blanks, tabs, line ends and backslashes in mount fields as a backslash and
// three octal digits. "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three
// octal digits after it is copied as it stands.
std::string DecodeOctal(const std::string& text) {
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) &&
        octal(text[i + 3])) {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                               (text[i + 3] - '0'));
      // Skips the three digits; the loop's own increment passes the backslash.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Reads up to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0. A file that cannot be opened gives an empty text.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A partition's flag lives on its disk, one folder up.
bool IsRemovableDevice(unsigned major, unsigned minor) {
  const std::string device =
      "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  // A whole disk has the flag in its own folder. A partition has none there, and because the
  // /sys/dev/block entry is a link into the device tree, ".." leads to the disk's folder. The
  // first file with content decides; if neither has any, the device counts as fixed.
  for (const char* flag : {"/removable", "/../removable"}) {
    const std::string text = ReadSmallFile(device + flag);
    if (!text.empty()) return text[0] == '1';
  }
  return false;
}

}  // namespace

// Makes one entry per well-formed line and skips the others. "25 1 8:2 / /home rw shared:1 - ext4
// /dev/sda2 rw" gives device 8:2, root "/", mount point "/home", type "ext4" and source
// "/dev/sda2".
std::vector<MountEntry> ParseMountInfo(const std::string& text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [optional fields...] - type source options
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
    // The number of optional fields varies, so the lone dash is the only mark of where the type
    // begins. If the line ends first, field holds something else and the next test drops the line.
    while (fields >> field && field != "-") {
    }
    MountEntry mount;
    if (field != "-" || !(fields >> mount.type)) continue;
    fields >> mount.source;
    // Decoding has to wait until the line is split: a decoded space in a folder name would
    // otherwise break the field in two.
    mount.mountPoint = DecodeOctal(mountPoint);
    mount.root = DecodeOctal(root);
    mount.source = DecodeOctal(mount.source);
    const size_t colon = device.find(':');
    if (colon == std::string::npos) continue;
    // stoul throws when there is no number or it is too large; such a line is dropped and the rest
    // are still read.
    try {
      mount.major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
      mount.minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
    } catch (const std::exception&) {
      continue;
    }
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// Rules out kernel, network, disc and removable mounts in turn, the cheap name tests before the
// device test that may read files. An empty removable test lets a mount pass.
bool IsLocalDisk(const MountEntry& mount, const RemovableTest& removable) {
  if (PseudoTypes().count(mount.type) || NetworkTypes().count(mount.type)) return false;
  // A share named by its server ("//host/share", "host:/export") whatever its type says.
  if (mount.source.rfind("//", 0) == 0 || mount.source.find(":/") != std::string::npos)
    return false;
  if (IsDiscType(mount.type)) return false;
  // Device 0 holds the file systems without a block device (overlay, fuse): removable media
  // always have one.
  return mount.major == 0 || !removable || !removable(mount.major, mount.minor);
}

std::vector<std::string> LocalDiskMountPoints(const std::vector<MountEntry>& mounts,
                                              const RemovableTest& removable) {
  std::vector<std::string> points;
  std::set<std::tuple<unsigned, unsigned, std::string>> seen;
  for (const MountEntry& mount : mounts) {
    if (!IsLocalDisk(mount, removable)) continue;
    // The same folder of a file system mounted twice (a bind mount) is searched once.
    if (!seen.insert({mount.major, mount.minor, mount.root}).second) continue;
    points.push_back(mount.mountPoint);
  }
  return points;
}

std::vector<std::string> LocalDiskMountPoints() {
  // Reads the table afresh on each call, so disks mounted since the last call are included.
  return LocalDiskMountPoints(ParseMountInfo(ReadSmallFile("/proc/self/mountinfo")),
                              &IsRemovableDevice);
}

}  // namespace sondrix
