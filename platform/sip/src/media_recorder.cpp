// The WAV recorder: the clock collects what the port hears during the tick; the file is written
// after the tick, outside the bridge lock, through librem's WAV writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "endpoint_impl.h"
#include "pj/media.hpp"
#include "re_wrap.h"

namespace pj {

class AudioMediaRecorder::Port : public AudioPort {
 public:
  explicit Port(aufile* file) : file_(file) {}
  ~Port() override {
    Flush();
    mem_deref(file_);  // completes the WAV header
  }
  bool getFrame(std::int16_t*, unsigned) override { return false; }
  void putFrame(const std::int16_t* in, unsigned n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.insert(pending_.end(), in, in + n);
  }
  bool hasEvents() const override { return true; }
  void deliverEvents() override { Flush(); }

 private:
  void Flush() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      writing_.swap(pending_);
    }
    if (!writing_.empty())
      (void)aufile_write(file_, reinterpret_cast<const uint8_t*>(writing_.data()),
                         writing_.size() * sizeof(std::int16_t));
    writing_.clear();
  }

  std::mutex mutex_;
  aufile* file_;
  std::vector<std::int16_t> pending_, writing_;
};

AudioMediaRecorder::AudioMediaRecorder() = default;

AudioMediaRecorder::~AudioMediaRecorder() {
  unregisterMediaPort();
  port_.reset();
}

void AudioMediaRecorder::createRecorder(const std::string& file_name, unsigned enc_type,
                                        long max_size, unsigned options) {
  (void)enc_type;
  (void)max_size;
  (void)options;
  if (port_)
    throw Error(PJ_EEXISTS, "AudioMediaRecorder::createRecorder()",
                "the recorder was already created");
  auto& lib = Lib();
  if (!lib.bridge)
    throw Error(PJ_EINVALIDOP, "AudioMediaRecorder::createRecorder()",
                "the media clock is not running (libStart)");
  aufile_prm prm{};
  prm.srate = lib.bridge->ClockRate();
  prm.channels = 1;
  prm.fmt = AUFMT_S16LE;
  // A recording is the callee's voice: the file is made owner-only before the library opens it
  // (it keeps the mode of a file that exists).
  const int fd = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    (void)fchmod(fd, 0600);
    ::close(fd);
  }
  aufile* file = nullptr;
  int err = aufile_open(&file, &prm, file_name.c_str(), AUFILE_WRITE);
  if (err) throw Error(err, "AudioMediaRecorder::createRecorder()", "cannot create " + file_name);
  auto port = std::make_shared<Port>(file);
  registerMediaPort(port, "recorder " + file_name);
  port_ = std::move(port);
}

AudioMediaRecorder* AudioMediaRecorder::typecastFromAudioMedia(AudioMedia* media) {
  return dynamic_cast<AudioMediaRecorder*>(media);
}

}  // namespace pj
