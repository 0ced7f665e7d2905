/*
 * Shares small blocks of named memory with other processes, guarded by a named mutex. One kind of
 * channel holds a single status byte; the other holds a path as UTF-16 text plus a one-byte flag.
 * Opening attaches to a block that exists, creating makes one and zeroes its status or flag byte,
 * and writers do nothing until a view is mapped. The accessors at the end create one greeting and
 * one recording channel on first use and try open before create.
 */
#include "dialer/softphone/channel_blocks.h"

#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/named_objects.h"
#include "platform/text.h"

namespace dialer::softphone {

namespace {
// Bounds the wait for a mutex that another process may hold. A writer that times out gives up its
// write instead of blocking the caller.
constexpr std::chrono::milliseconds kLockWait(2000);
}

// ---- StatusChannel

StatusChannel::StatusChannel() = default;
StatusChannel::~StatusChannel() {
  Close();
}

void StatusChannel::Reset() {
  mapping_.reset();
  view_ = nullptr;
  mutex_.reset();
}

bool StatusChannel::Open(const std::string& identifier) {
  return OpenBlock(identifier, true);
}
bool StatusChannel::Create(const std::string& identifier) {
  return CreateBlock(identifier, true);
}

// OpenBlock and CreateBlock fall back on each other. The bool argument is passed as false on the
// second leg, so the pair cannot recurse without end.
bool StatusChannel::OpenBlock(const std::string& identifier, bool mayCreate) {
  if (!mutex_) mutex_ = platform::NamedMutex::Create(MutexName(identifier));
  if (!mutex_) return false;
  // A timed-out lock does not stop the attach. The result is kept so that only a lock really taken
  // is released.
  bool locked = mutex_->Lock(kLockWait);
  if (!mapping_) mapping_ = platform::FileMapping::Open(MappingName(identifier));
  if (!mapping_) {
    if (locked) mutex_->Unlock();
    mutex_.reset();
    if (mayCreate) CreateBlock(identifier, false);
    return false;
  }
  // A mapping with no room for the byte leaves view_ null, and WriteStatus then does nothing.
  if (!view_ && mapping_->Size() >= 1) view_ = static_cast<uint8_t*>(mapping_->Data());
  if (locked) mutex_->Unlock();
  return true;
}

bool StatusChannel::CreateBlock(const std::string& identifier, bool mayOpen) {
  if (!mutex_) mutex_ = platform::NamedMutex::Create(MutexName(identifier));
  if (!mutex_) return mayOpen ? OpenBlock(identifier, false) : false;
  bool locked = mutex_->Lock(kLockWait);
  if (!mapping_) mapping_ = platform::FileMapping::Create(MappingName(identifier), 1);
  if (!mapping_) {
    if (locked) mutex_->Unlock();
    mutex_.reset();
    return mayOpen ? OpenBlock(identifier, false) : false;
  }
  if (!view_ && mapping_->Size() >= 1) view_ = static_cast<uint8_t*>(mapping_->Data());
  // The byte is zeroed only under the lock; after a timeout it keeps its value.
  if (view_ && locked) *view_ = 0;
  if (locked) mutex_->Unlock();
  return true;
}

void StatusChannel::WriteStatus(uint8_t status) {
  if (!mutex_ || !view_) return;
  if (!mutex_->Lock(kLockWait)) return;  // never write a block another process is in the middle of
  *view_ = status;
  mutex_->Unlock();
}

void StatusChannel::Close() {
  // view_ points into the mapping, so it is dropped before the mapping goes.
  view_ = nullptr;
  mapping_.reset();
  mutex_.reset();
}

// ---- FileChannel

FileChannel::FileChannel() : text_(new uint8_t[kTextBufferSize]) {
  std::memset(text_.get(), 0, kTextBufferSize);
}
FileChannel::~FileChannel() {
  Close();
}

// Success needs the mutex, a data view and the flag mapping. On failure only the mutex is dropped;
// mappings already opened stay and are reused by a following CreateBlock.
bool FileChannel::OpenBlock(const Names& names) {
  if (!mutex_) mutex_ = platform::NamedMutex::Create(names.mutex);
  if (!dataMapping_) dataMapping_ = platform::FileMapping::Open(names.data);
  // SendText copies dataSize_ bytes into the view, so a smaller block is not mapped.
  if (dataMapping_ && !dataView_ && dataMapping_->Size() >= dataSize_)
    dataView_ = static_cast<uint8_t*>(dataMapping_->Data());
  if (mutex_ && dataMapping_ && dataView_) {
    if (!flagMapping_) flagMapping_ = platform::FileMapping::Open(names.flag);
    if (flagMapping_) {
      if (!flagView_ && flagMapping_->Size() >= 1)
        flagView_ = static_cast<uint8_t*>(flagMapping_->Data());
      return true;
    }
  }
  mutex_.reset();
  return false;
}

bool FileChannel::CreateBlock(const Names& names) {
  if (!mutex_) mutex_ = platform::NamedMutex::Create(names.mutex);
  if (!dataMapping_) dataMapping_ = platform::FileMapping::Create(names.data, dataSize_);
  if (!dataMapping_ || !mutex_) {
    mutex_.reset();
    return false;
  }
  if (!dataView_ && dataMapping_->Size() >= dataSize_)
    dataView_ = static_cast<uint8_t*>(dataMapping_->Data());
  if (!flagMapping_) flagMapping_ = platform::FileMapping::Create(names.flag, 1);
  if (flagMapping_ && !flagView_ && flagMapping_->Size() >= 1) {
    flagView_ = static_cast<uint8_t*>(flagMapping_->Data());
    if (mutex_->Lock(kLockWait)) {
      *flagView_ = 0;
      mutex_->Unlock();
    }
  }
  return true;
}

void FileChannel::SetFlag(uint8_t flag) {
  if (!mutex_ || !flagView_) return;
  if (!mutex_->Lock(kLockWait)) return;
  *flagView_ = flag;
  mutex_->Unlock();
}

// The result tells whether the path fitted, not whether it reached the block. Each UTF-16 unit is
// stored low byte first, so "A" becomes the bytes 41 00.
bool FileChannel::SendText(const std::string& path) {
  if (!text_) return false;
  std::u16string units = platform::Utf8ToUtf16(path);
  if (units.size() > kMaxPathUnits) return false;
  // Clearing the whole buffer keeps the tail of a longer earlier path from following a shorter
  // one.
  std::memset(text_.get(), 0, kTextBufferSize);
  for (size_t i = 0; i < units.size(); ++i) {
    text_[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
    text_[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  if (!mutex_ || !mutex_->Lock(kLockWait)) return true;
  // Flag and data change under one lock, so a reader that takes the mutex sees both together.
  if (flagView_) *flagView_ = 1;
  if (dataView_) std::memcpy(dataView_, text_.get(), dataSize_);
  mutex_->Unlock();
  return true;
}

void FileChannel::Close() {
  dataView_ = nullptr;
  flagView_ = nullptr;
  dataMapping_.reset();
  flagMapping_.reset();
  mutex_.reset();
  // Opening again does not bring this buffer back, so SendText returns false after Close.
  text_.reset();
}

// ---- singletons

namespace {
// Guards both pointers below. It covers creation and destruction only, so a pointer fetched
// earlier is dead once the matching Destroy function has run.
std::mutex g_channelLock;
GreetingChannel* g_greeting = nullptr;
RecordingChannel* g_recording = nullptr;
}  // namespace

GreetingChannel* GetGreetingChannel() {
  std::lock_guard hold(g_channelLock);
  if (!g_greeting) {
    g_greeting = new GreetingChannel();
    if (!g_greeting->OpenPlay("GREETING")) g_greeting->CreatePlay("GREETING");
  }
  return g_greeting;
}

void DestroyGreetingChannel() {
  std::lock_guard hold(g_channelLock);
  if (!g_greeting) return;
  g_greeting->Close();
  delete g_greeting;
  g_greeting = nullptr;
}

RecordingChannel* GetRecordingChannel() {
  std::lock_guard hold(g_channelLock);
  if (!g_recording) {
    g_recording = new RecordingChannel();
    if (!g_recording->block.OpenRecord("RECORDING")) g_recording->block.CreateRecord("RECORDING");
  }
  return g_recording;
}

void DestroyRecordingChannel() {
  std::lock_guard hold(g_channelLock);
  if (!g_recording) return;
  g_recording->block.Close();
  delete g_recording;
  g_recording = nullptr;
}

}  // namespace dialer::softphone
