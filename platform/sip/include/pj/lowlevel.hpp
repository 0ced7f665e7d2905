// The few lower-level pjsua/pjmedia calls the dialer makes next to the object interface: memory
// pools, the memory-capture port with its end-of-buffer callback, conference slots, and sound
// device selection. They act on the running library's bridge (after Endpoint::libStart).
#pragma once

#include <cstddef>
#include <string>

#include "pj/types.hpp"

typedef std::size_t pj_size_t;

// Memory pools: the capture port's memory comes from a pool; releasing the pool frees it.
struct pj_pool_t;
struct pj_pool_factory {
  std::size_t maxCapacity = 0;
};
struct pj_caching_pool {
  pj_pool_factory factory;
};
struct pj_pool_factory_policy;
extern const pj_pool_factory_policy pj_pool_factory_default_policy;

void pj_caching_pool_init(pj_caching_pool* cp, const pj_pool_factory_policy* policy,
                          pj_size_t max_capacity);
void pj_caching_pool_destroy(pj_caching_pool* cp);
pj_pool_t* pj_pool_create(pj_pool_factory* factory, const char* name, pj_size_t initial_size,
                          pj_size_t increment_size, void* callback);
void* pj_pool_alloc(pj_pool_t* pool, pj_size_t size);
void pj_pool_release(pj_pool_t* pool);

// A media port made by one of the functions below (an opaque handle).
struct pjmedia_port;

// A port that fills `buffer` (size bytes) with what it hears, at the given format (which must be
// the bridge's clock rate, mono, 16 bits). Each time the buffer is full the end-of-buffer callback
// runs on the media clock thread with the whole frame in `buffer`; the next frame starts filling
// only after the callback returned. PJ_EINVAL for an unsupported format. The callback may use the
// bridge but must not wait for the SIP thread: removing the port from another thread waits for a
// callback in progress.
pj_status_t pjmedia_mem_capture_create(pj_pool_t* pool, void* buffer, pj_size_t size,
                                       unsigned clock_rate, unsigned channel_count,
                                       unsigned samples_per_frame, unsigned bits_per_sample,
                                       unsigned options, pjmedia_port** p_port);
pj_status_t pjmedia_mem_capture_set_eof_cb(pjmedia_port* port, void* user_data,
                                           pj_status_t (*cb)(pjmedia_port* port, void* user_data));
pj_size_t pjmedia_mem_capture_get_size(pjmedia_port* port);
// Destroys a port; remove it from the conference first.
pj_status_t pjmedia_port_destroy(pjmedia_port* port);

struct pjsua_conf_port_info {
  int slot_id = PJSUA_INVALID_ID;
  std::string name;
  unsigned clock_rate = 0;
  unsigned channel_count = 0;
  unsigned samples_per_frame = 0;
  unsigned bits_per_sample = 0;
  float tx_level_adj = 1.0f;
  float rx_level_adj = 1.0f;
  unsigned listener_cnt = 0;
  int listeners[254] = {};
};

pj_status_t pjsua_conf_add_port(pj_pool_t* pool, pjmedia_port* port, int* p_id);
pj_status_t pjsua_conf_remove_port(int port_id);
pj_status_t pjsua_conf_connect(int source, int sink);
pj_status_t pjsua_conf_disconnect(int source, int sink);
pj_status_t pjsua_conf_get_port_info(int port_id, pjsua_conf_port_info* info);

struct pjmedia_aud_dev_info {
  char name[64] = {};
  unsigned input_count = 0;
  unsigned output_count = 0;
  unsigned default_samples_per_sec = 0;
  char driver[32] = {};
};

// Lists up to *count devices (the clocked null device "none" last); *count becomes the number
// listed.
pj_status_t pjsua_enum_aud_devs(pjmedia_aud_dev_info info[], unsigned* count);
// Devices by index of that list; -1 / -2 are the default capture / playback devices.
pj_status_t pjsua_set_snd_dev(int capture_dev, int playback_dev);
pj_status_t pjsua_get_snd_dev(int* capture_dev, int* playback_dev);
pj_status_t pjsua_set_null_snd_dev();
