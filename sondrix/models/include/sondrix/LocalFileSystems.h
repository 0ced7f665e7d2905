// Which mounted file systems a search of "the whole computer" walks: the local disks only, as a
// search of the fixed drives does. Network shares (slow, and someone else's), removable media
// (a stick or a disc may hold thousands of files, or spin up) and the kernel's pseudo file
// systems (/proc, /sys, memory-backed ones) are left out.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sondrix {

struct MountEntry {
  std::string mountPoint;
  std::string root;    // the folder of the file system that is mounted there ("/" mostly)
  std::string type;    // "ext4", "nfs4", "fuse.sshfs"...
  std::string source;  // "/dev/sda1", "server:/export"...
  unsigned major = 0;  // the device number of the file system
  unsigned minor = 0;
};

// Whether the block device major:minor is removable media (a USB stick, a card, a disc).
using RemovableTest = std::function<bool(unsigned major, unsigned minor)>;

// Parses the text of /proc/self/mountinfo (octal escapes such as "\040" decoded).
std::vector<MountEntry> ParseMountInfo(const std::string& text);
// True for local disks: not network, not pseudo, not removable.
bool IsLocalDisk(const MountEntry& mount, const RemovableTest& removable);
// The mount points of the local disks, in mount order, each mounted folder once.
std::vector<std::string> LocalDiskMountPoints(const std::vector<MountEntry>& mounts,
                                              const RemovableTest& removable);
// The same for this machine, from /proc/self/mountinfo and the block devices' "removable" flags.
std::vector<std::string> LocalDiskMountPoints();

}  // namespace sondrix
