// Memory pools, the memory-capture port and conference slots in pjsua's C form.
//
// The capture port collects what it hears into whole frames of the caller's buffer size. The
// clock completes frames under the bridge lock into a small ring of copies; after the tick it
// copies each completed frame into the caller's buffer and runs the end-of-buffer callback, one
// frame at a time, so the buffer is never written while a callback reads it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "endpoint_impl.h"
#include "pj/lowlevel.hpp"

// Exists so that callers can pass a policy; pj_caching_pool_init ignores it.
struct pj_pool_factory_policy {
  int unused;
};
const pj_pool_factory_policy pj_pool_factory_default_policy = {0};

// Owns each block handed out and frees them together in pj_pool_release.
struct pj_pool_t {
  std::string name;
  std::vector<void*> blocks;
};

namespace pj::detail {

// staging_ is the frame being filled. ring_ holds completed ones, with head_ at the oldest and
// count_ of them waiting. mutex_ guards these and the callback pair, but not the caller's buffer,
// which only deliverEvents writes.
class CapturePort : public AudioPort {
 public:
  static constexpr size_t kRing = 8;

  // bytes must hold at least one sample: with frameSamples_ 0, the loop in putFrame would never
  // advance. An odd byte is left unused, so 321 bytes make a frame of 160 samples.
  CapturePort(pjmedia_port* handle, void* buffer, size_t bytes)
      : handle_(handle),
        buffer_(static_cast<std::uint8_t*>(buffer)),
        frameSamples_(bytes / sizeof(std::int16_t)) {
    for (auto& f : ring_) f.resize(frameSamples_);
    staging_.resize(frameSamples_);
  }

  void SetCallback(void* userData, pj_status_t (*cb)(pjmedia_port*, void*)) {
    // Callback and user data change together, so deliverEvents never pairs one with the other's
    // predecessor.
    std::lock_guard<std::mutex> lock(mutex_);
    userData_ = userData;
    cb_ = cb;
  }

  bool getFrame(std::int16_t*, unsigned) override { return false; }

  void putFrame(const std::int16_t* in, unsigned n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Input and frame sizes need not match. With frames of 240 samples and input of 160, the
    // second call completes a frame with 80 samples and starts the next with the other 80.
    for (unsigned i = 0; i < n;) {
      size_t take = std::min<size_t>(n - i, frameSamples_ - fill_);
      std::copy(in + i, in + i + take, staging_.begin() + static_cast<long>(fill_));
      fill_ += take;
      i += static_cast<unsigned>(take);
      if (fill_ == frameSamples_) {
        // With head_ 3 and count_ 8, head_ becomes 4 and count_ 7, so the new frame lands in slot
        // (4 + 7) % 8 = 3, the one just freed.
        if (count_ == kRing) {  // the oldest undelivered frame gives way
          head_ = (head_ + 1) % kRing;
          --count_;
          ++dropped_;
        }
        // Swapping avoids a copy and an allocation under the lock. staging_ gets an old buffer of
        // the same size, whose samples are overwritten before it is used again.
        ring_[(head_ + count_) % kRing].swap(staging_);
        ++count_;
        fill_ = 0;
      }
    }
  }

  bool hasEvents() const override { return true; }

  void deliverEvents() override {
    for (;;) {
      pj_status_t (*cb)(pjmedia_port*, void*) = nullptr;
      void* userData = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!count_) return;
        std::memcpy(buffer_, ring_[head_].data(), frameSamples_ * sizeof(std::int16_t));
        head_ = (head_ + 1) % kRing;
        --count_;
        cb = cb_;
        userData = userData_;
      }
      // Runs without the lock, so the callback may set another callback and putFrame is not held
      // up. Its return value is ignored.
      if (cb) cb(handle_, userData);
    }
  }

  size_t Bytes() const { return frameSamples_ * sizeof(std::int16_t); }

 private:
  std::mutex mutex_;
  pjmedia_port* handle_;
  // Belongs to the caller and must stay valid for as long as frames are delivered.
  std::uint8_t* buffer_;
  const size_t frameSamples_;
  std::vector<std::int16_t> staging_;
  size_t fill_ = 0;
  std::array<std::vector<std::int16_t>, kRing> ring_;
  size_t head_ = 0, count_ = 0;
  std::uint64_t dropped_ = 0;
  void* userData_ = nullptr;
  pj_status_t (*cb_)(pjmedia_port*, void*) = nullptr;
};

}  // namespace pj::detail

// The caller's handle. slot is PJSUA_INVALID_ID until pjsua_conf_add_port puts the capture into
// the bridge.
struct pjmedia_port {
  std::shared_ptr<pj::detail::CapturePort> capture;
  int slot = PJSUA_INVALID_ID;
};

namespace {
// Turns the exception from Lib() into null, so that it does not escape through the C functions,
// which report PJ_EINVALIDOP instead.
pj::detail::AudioBridge* RunningBridge() {
  try {
    return pj::Lib().bridge.get();
  } catch (const pj::Error&) {
    return nullptr;
  }
}
}  // namespace

void pj_caching_pool_init(pj_caching_pool* cp, const pj_pool_factory_policy* policy,
                          pj_size_t max_capacity) {
  (void)policy;
  if (cp) cp->factory.maxCapacity = max_capacity;
}

// Pools are not recorded in cp, so each one still needs its own pj_pool_release.
void pj_caching_pool_destroy(pj_caching_pool* cp) {
  (void)cp;
}

pj_pool_t* pj_pool_create(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                          pj_size_t increment_size, void* callback) {
  (void)factory;
  (void)initial_size;
  (void)increment_size;
  (void)callback;
  // The sizes are ignored: the pool starts empty and grows by one heap block per allocation.
  auto* pool = new pj_pool_t;
  pool->name = name ? name : "";
  return pool;
}

void* pj_pool_alloc(pj_pool_t* pool, pj_size_t size) {
  if (!pool) return nullptr;
  // Memory comes zeroed. A size of 0 still takes one byte, so null means failure only.
  void* p = std::calloc(1, size ? size : 1);
  if (p) pool->blocks.push_back(p);
  return p;
}

// Ends the life of all the pool's blocks at once. A capture port whose buffer came from the pool
// must be destroyed before this.
void pj_pool_release(pj_pool_t* pool) {
  if (!pool) return;
  for (void* p : pool->blocks) std::free(p);
  delete pool;
}

pj_status_t pjmedia_mem_capture_create(pj_pool_t* pool, void* buffer, pj_size_t size,
                                       unsigned clock_rate, unsigned channel_count,
                                       unsigned samples_per_frame, unsigned bits_per_sample,
                                       unsigned options, pjmedia_port** p_port) {
  (void)pool;
  (void)options;
  (void)samples_per_frame;
  if (!buffer || !p_port || size < sizeof(std::int16_t)) return PJ_EINVAL;
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  // Samples are stored as the bridge delivers them, with no conversion, so the format has to be
  // the bridge's own: its rate, mono, 16 bits.
  if (clock_rate != bridge->ClockRate() || channel_count != 1 || bits_per_sample != 16)
    return PJ_EINVAL;
  // The handle comes first because CapturePort keeps its address for the callback. That pointer is
  // a plain one, so the two do not keep each other alive.
  auto* port = new pjmedia_port;
  port->capture = std::make_shared<pj::detail::CapturePort>(port, buffer, size);
  *p_port = port;
  return PJ_SUCCESS;
}

pj_status_t pjmedia_mem_capture_set_eof_cb(pjmedia_port* port, void* user_data,
                                           pj_status_t (*cb)(pjmedia_port*, void*)) {
  if (!port || !port->capture) return PJ_EINVAL;
  port->capture->SetCallback(user_data, cb);
  return PJ_SUCCESS;
}

pj_size_t pjmedia_mem_capture_get_size(pjmedia_port* port) {
  // The size in whole samples, which is one byte below the size given at creation if that was odd.
  return port && port->capture ? port->capture->Bytes() : 0;
}

pj_status_t pjmedia_port_destroy(pjmedia_port* port) {
  if (!port) return PJ_EINVAL;
  if (port->slot != PJSUA_INVALID_ID) {
    // pjsua_conf_remove_port leaves port->slot as it was, so the slot may hold another port by
    // now. The capture pointer goes along to tell them apart.
    if (auto* bridge = RunningBridge()) bridge->RemovePortIfSame(port->slot, port->capture.get());
  }
  delete port;
  return PJ_SUCCESS;
}

pj_status_t pjsua_conf_add_port(pj_pool_t* pool, pjmedia_port* port, int* p_id) {
  (void)pool;
  if (!port || !port->capture) return PJ_EINVAL;
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  // A handle remembers a single slot, so it cannot be added twice.
  if (port->slot != PJSUA_INVALID_ID) return PJ_EEXISTS;
  port->slot = bridge->AddPort(port->capture, "capture");
  if (p_id) *p_id = port->slot;
  return PJ_SUCCESS;
}

pj_status_t pjsua_conf_remove_port(int port_id) {
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  // Slot 0 and negative ids are refused. For the others the result is PJ_SUCCESS whether or not a
  // port was there.
  if (port_id <= 0) return PJ_EINVAL;
  bridge->RemovePort(port_id);
  return PJ_SUCCESS;
}

pj_status_t pjsua_conf_connect(int source, int sink) {
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  return bridge->Connect(source, sink) ? static_cast<pj_status_t>(PJ_SUCCESS)
                                       : static_cast<pj_status_t>(PJ_EINVAL);
}

pj_status_t pjsua_conf_disconnect(int source, int sink) {
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  return bridge->Disconnect(source, sink) ? static_cast<pj_status_t>(PJ_SUCCESS)
                                          : static_cast<pj_status_t>(PJ_EINVAL);
}

pj_status_t pjsua_conf_get_port_info(int port_id, pjsua_conf_port_info* info) {
  auto* bridge = RunningBridge();
  if (!bridge) return PJ_EINVALIDOP;
  pj::ConfPortInfo ci;
  // info is written only after the lookup succeeds, so a failed call leaves the caller's struct
  // untouched.
  if (!info || !bridge->GetInfo(port_id, ci)) return PJ_EINVAL;
  *info = pjsua_conf_port_info{};
  info->slot_id = ci.portId;
  info->name = ci.name;
  info->clock_rate = ci.format.clockRate;
  info->channel_count = ci.format.channelCount;
  // 16000 Hz with frames of 20000 us gives 320 samples. The product is taken in 64 bits because
  // 48000 * 100000 would already overflow 32.
  info->samples_per_frame = static_cast<unsigned>(static_cast<std::uint64_t>(ci.format.clockRate) *
                                                  ci.format.frameTimeUsec / 1000000);
  info->bits_per_sample = ci.format.bitsPerSample;
  info->tx_level_adj = ci.txLevelAdj;
  info->rx_level_adj = ci.rxLevelAdj;
  // At most 254 listeners are reported: of 300, the count says 254 and the rest are left out.
  info->listener_cnt = static_cast<unsigned>(std::min<size_t>(ci.listeners.size(), 254));
  for (unsigned i = 0; i < info->listener_cnt; ++i) info->listeners[i] = ci.listeners[i];
  return PJ_SUCCESS;
}
