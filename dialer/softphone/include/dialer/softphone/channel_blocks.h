// Named shared-memory blocks through which the softphone channel publishes a little state to an
// outside partner process: a status byte per identifier ("TRV_ASTATUS", "TRV_VADSTATUS") and the
// path of the greeting being played ("GREETING") or of the recording ("RECORDING"), each guarded
// by a named mutex. Any process of the same user that knows the names can read them. A block is
// written only while its mutex is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class FileMapping;
class NamedMutex;
}  // namespace platform

namespace dialer::softphone {

class StatusChannel {
 public:
  StatusChannel();
  ~StatusChannel();
  StatusChannel(const StatusChannel&) = delete;
  StatusChannel& operator=(const StatusChannel&) = delete;

  void Reset();
  // Opens the block; when it does not exist, creates it (byte 0) and answers false.
  bool Open(const std::string& identifier);
  // Creates the block (byte 0); when that fails, opens it instead.
  bool Create(const std::string& identifier);
  // Waits at most 2000 ms for the mutex and writes the byte; nothing when the wait runs out or
  // there is no view.
  void WriteStatus(uint8_t status);
  void Close();

  static std::string MutexName(const std::string& identifier) {
    return "TRV_MUTEX_CHANNELCONTRL_" + identifier;
  }
  static std::string MappingName(const std::string& identifier) {
    return "TRV_CHANNELCONTRL_SIN_" + identifier;
  }

 private:
  bool OpenBlock(const std::string& identifier, bool mayCreate);
  bool CreateBlock(const std::string& identifier, bool mayOpen);

  std::unique_ptr<platform::FileMapping> mapping_;
  uint8_t* view_ = nullptr;
  std::unique_ptr<platform::NamedMutex> mutex_;
};

class FileChannel {
 public:
  static constexpr uint32_t kDataSize = 512;  // 255 UTF-16 units and the terminating zero
  static constexpr uint32_t kTextBufferSize = 1024;
  static constexpr size_t kMaxPathUnits = 255;

  FileChannel();
  virtual ~FileChannel();
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;

  bool OpenPlay(const std::string& identifier) { return OpenBlock(PlayNames(identifier)); }
  bool OpenRecord(const std::string& identifier) { return OpenBlock(RecordNames(identifier)); }
  bool CreatePlay(const std::string& identifier) { return CreateBlock(PlayNames(identifier)); }
  bool CreateRecord(const std::string& identifier) { return CreateBlock(RecordNames(identifier)); }
  // Waits at most 2000 ms for the mutex and writes the flag byte (1 new path, 0 stop).
  void SetFlag(uint8_t flag);
  // Puts the path (UTF-8, stored as UTF-16LE with a terminating zero) into the block and sets the
  // flag to 1. False without a text buffer and for a path of more than 255 UTF-16 units, which
  // the block cannot hold whole.
  bool SendText(const std::string& path);
  void Close();

  struct Names {
    std::string mutex;
    std::string data;
    std::string flag;
  };
  static Names PlayNames(const std::string& id) {
    return {"MUTEX_BRTPLAYFILE_" + id, "BRTPLAYFILE_" + id, "BRTPLAYFILE_SIN_" + id};
  }
  static Names RecordNames(const std::string& id) {
    return {"MUTEX_BRTRECFILE_" + id, "BRTRECFILE_" + id, "BRTRECFILE_SIN_" + id};
  }

 private:
  bool OpenBlock(const Names& names);
  bool CreateBlock(const Names& names);

  std::unique_ptr<platform::FileMapping> dataMapping_;
  uint8_t* dataView_ = nullptr;
  std::unique_ptr<platform::FileMapping> flagMapping_;
  uint8_t* flagView_ = nullptr;
  std::unique_ptr<platform::NamedMutex> mutex_;
  uint32_t dataSize_ = kDataSize;
  std::unique_ptr<uint8_t[]> text_;
};

class GreetingChannel : public FileChannel {
 public:
  void PlayFile(const std::string& path) { SendText(path); }
  void Stop() { SetFlag(0); }
};

class RecordingChannel {
 public:
  int32_t value = 0;
  FileChannel block;
};

GreetingChannel* GetGreetingChannel();
void DestroyGreetingChannel();
RecordingChannel* GetRecordingChannel();
void DestroyRecordingChannel();

}  // namespace dialer::softphone
