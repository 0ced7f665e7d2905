/*
 * Records 16-bit mono PCM from a capture device into a wave file. Start writes a header with
 * length zero and opens the stream, whose thread fills a ring of buffers through OnPeriod, each
 * written to the file when full. Stop ends the stream, writes the part-filled buffer and puts the
 * real length in the header. Both threads share the buffers, counters and error text under lock_.
 */
#include "dialer/windows/wave_recorder.h"

#include <cerrno>
#include <cstring>

namespace dialer {
namespace audio = platform::audio;
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  // Lowest byte first, as the wave format wants on any machine: 18 becomes 12 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

WaveRecorder::WaveRecorder(StreamOpener opener) : opener_(std::move(opener)) {
  if (!opener_)
    opener_ = [](const audio::StreamConfig& config, std::string* error) {
      return audio::OpenStream(config, error);
    };
  for (auto& buffer : buffers_) buffer.assign(kBufferBytes, 0);
}

WaveRecorder::~WaveRecorder() {
  // The stream's callbacks hold this object's pointer, so the stream must end before the members
  // are destroyed.
  Stop();
}

std::vector<uint8_t> WaveRecorder::Header(uint32_t dataBytes) {
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out the tag and the size field itself, 8 bytes. The fields written here
  // add up to 46 bytes, which kHeaderBytes has to match; 1000 data bytes then give 1038.
  Put32(out, kHeaderBytes - 8 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // The format chunk is 16 bytes plus the 2-byte extra size, which is 0 below.
  Put32(out, 18);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  Put16(out, 0);
  PutTag(out, "data");
  Put32(out, dataBytes);
  return out;
}

std::string WaveRecorder::LastError() const {
  std::lock_guard hold(lock_);
  return lastError_;
}

void WaveRecorder::SetError(const std::string& text) {
  std::lock_guard hold(lock_);
  lastError_ = text;
}

uint64_t WaveRecorder::DataBytes() const {
  std::lock_guard hold(lock_);
  // Counts the bytes still in the current buffer too, so the figure grows between writes to the
  // file.
  return written_ + filled_[current_];
}

bool WaveRecorder::Start(const std::string& path, const std::string& deviceId) {
  // Finishes a recording still in progress before its counters and buffers are reset.
  Stop();
  {
    std::lock_guard hold(lock_);
    lastError_.clear();
    written_ = 0;
    current_ = 0;
    for (int i = 0; i < kBufferCount; ++i) {
      filled_[i] = 0;
      std::memset(buffers_[i].data(), 0, kBufferBytes);
    }
  }
  std::remove(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    SetError("Can not open file...: " + std::string(std::strerror(errno)));
    return false;
  }
  // Holds the place at the front of the file; Stop writes a header of the same size over it.
  std::vector<uint8_t> header = Header(0);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
    SetError("Can not write Wave Header...: " + std::string(std::strerror(errno)));
    std::fclose(file);
    return false;
  }
  // Set before the stream opens, since the device may deliver sound as soon as it starts.
  file_ = file;

  audio::StreamConfig config;
  config.deviceId = deviceId;
  config.direction = audio::Direction::Capture;
  config.format = {kSampleRate, 1, 16};
  config.periodFrames = kSampleRate / 10;  // 100 ms
  config.onPeriod = [this](uint8_t* data, size_t bytes) { OnPeriod(data, bytes); };
  config.onError = [this](const std::string& message) { SetError(message); };
  std::string error;
  stream_ = opener_(config, &error);
  if (!stream_ || !stream_->Start()) {
    SetError("Can not open the microphone: " + (error.empty() ? deviceId : error));
    // With the stream gone, the Stop below only has the file to finish and close.
    stream_.reset();
    Stop();
    return false;
  }
  return true;
}

// Runs on the device's thread.
void WaveRecorder::OnPeriod(const uint8_t* data, size_t bytes) {
  std::lock_guard hold(lock_);
  while (bytes > 0) {
    uint32_t room = kBufferBytes - filled_[current_];
    // A period may cross buffers: with 100 bytes of room and 250 arriving, 100 complete this
    // buffer and the rest goes into the next.
    uint32_t take = static_cast<uint32_t>(std::min<size_t>(room, bytes));
    std::memcpy(buffers_[current_].data() + filled_[current_], data, take);
    filled_[current_] += take;
    data += take;
    bytes -= take;
    if (filled_[current_] == kBufferBytes) {
      WriteBuffer(current_);
      current_ = (current_ + 1) % kBufferCount;
    }
  }
}

// With lock_ held.
void WaveRecorder::WriteBuffer(int index) {
  if (file_ == nullptr || filled_[index] == 0) return;
  if (std::fwrite(buffers_[index].data(), 1, filled_[index], file_) != filled_[index])
    lastError_ = "Can not write the recording: " + std::string(std::strerror(errno));
  else
    written_ += filled_[index];
  // Emptied even after a failed write, so recording goes on; the lost bytes are not added to
  // written_.
  filled_[index] = 0;
}

void WaveRecorder::Stop() {
  // The device's last callback has returned once Stop does, so the buffers are ours again.
  if (stream_) stream_->Stop();
  stream_.reset();
  // Taken only after the stream has stopped. Waiting for OnPeriod with the lock held would
  // deadlock, as OnPeriod needs it too.
  std::lock_guard hold(lock_);
  if (file_ == nullptr) return;
  WriteBuffer(current_);
  std::vector<uint8_t> header = Header(static_cast<uint32_t>(written_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    lastError_ = "Can not write Wave Header...: " + std::string(std::strerror(errno));
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace dialer
