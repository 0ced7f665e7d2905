// MyCall's per-call media: sound device, recording, message playback with its progress thread,
// and the capture of the far end's audio for answer detection.
#include <chrono>
#include <cstdio>

#include "dialer/sip/SIPClient.h"
#include "dialer/sip/account.h"
#include "dialer/sip/call.h"
#include "dialer/sip/media_player.h"
#include "platform/dialogs.h"

using namespace dialer::audio;

using namespace foundation;

namespace dialer::sip {

namespace {
constexpr char kUnsupportedFile[] =
    "Error: The audio file is unsupported. \nPlease click Tarvix menu 'Tools' > 'Record Voice "
    "Greeting File' to edit "
    "your audio file!";
constexpr auto kProgressPeriod = std::chrono::milliseconds(500);

// Turns a library error into false, so one failed link does not stop the steps after it.
// Exceptions of other types still pass through.
template <typename F>
bool Quietly(F&& step) {
  try {
    step();
    return true;
  } catch (const pj::Error&) {
    return false;
  }
}
}  // namespace

// The direction of the link decides what is switched: device to call is the operator's voice, call
// to device is what the operator hears. Each of these four methods changes one direction and
// leaves the other alone.
bool MyCall::ConnectMicrophone() {
  pj::AudioMedia audio;
  return ActiveAudio(audio) && Quietly([&] { Device().startTransmit(audio); });
}

bool MyCall::DisconnectMicrophone() {
  pj::AudioMedia audio;
  return ActiveAudio(audio) && Quietly([&] { Device().stopTransmit(audio); });
}

bool MyCall::ConnectSpeaker() {
  pj::AudioMedia audio;
  return ActiveAudio(audio) && Quietly([&] { audio.startTransmit(Device()); });
}

bool MyCall::DisconnectSpeaker() {
  pj::AudioMedia audio;
  return ActiveAudio(audio) && Quietly([&] { audio.stopTransmit(Device()); });
}

// Mixes up to three sources into one file: the microphone, the far end and a message player. A
// link that fails is ignored, so true means that the file was created, not that every source is
// connected.
bool MyCall::StartRecording(const std::string& path) {
  pj::AudioMedia audio;
  if (!ActiveAudio(audio)) return false;
  std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
  m_recorder.reset();  // completes the earlier file
  auto recorder = std::make_unique<pj::AudioMediaRecorder>();
  if (!Quietly([&] { recorder->createRecorder(path); })) return false;
  // Stored only after the file was created, so a failed start leaves no recorder at all; the
  // earlier one is already closed.
  m_recorder = std::move(recorder);
  Quietly([&] { Device().startTransmit(*m_recorder); });
  Quietly([&] { audio.startTransmit(*m_recorder); });
  if (m_player) Quietly([&] { m_player->startTransmit(*m_recorder); });
  return true;
}

bool MyCall::StopRecording() {
  pj::AudioMedia audio;
  const bool haveAudio = ActiveAudio(audio);  // asks the SIP thread: never under m_mediaLock
  std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
  return StopRecordingLocked(haveAudio ? &audio : nullptr);
}

// The caller must hold m_mediaLock. A null audio means there is no far-end stream to unlink, as at
// the end of the call. The recorder object is kept, and its file is completed when StartRecording
// or ReleaseMedia resets it.
bool MyCall::StopRecordingLocked(const pj::AudioMedia* audio) {
  if (!m_recorder) return false;
  Quietly([&] { Device().stopTransmit(*m_recorder); });
  if (audio) Quietly([&] { audio->stopTransmit(*m_recorder); });
  if (m_player) Quietly([&] { m_player->stopTransmit(*m_recorder); });
  return true;
}

// A consult call uses this on its main call to add the third party's voice. Without a recorder it
// returns false and changes nothing.
bool MyCall::AddToRecording(const pj::AudioMedia& source) {
  std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
  return m_recorder && Quietly([&] { source.startTransmit(*m_recorder); });
}

bool MyCall::IsPlayingMessage() const {
  // Locking changes the mutex, which a const method may not do directly.
  auto* self = const_cast<MyCall*>(this);
  std::lock_guard<std::recursive_mutex> hold(self->m_mediaLock);
  return m_player && m_player->IsPlaying();
}

bool MyCall::StopMessagePlayer() {
  pj::AudioMedia audio;
  const bool haveAudio = ActiveAudio(audio);
  std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
  return StopMessagePlayerLocked(haveAudio ? &audio : nullptr);
}

// The caller must hold m_mediaLock. False means that nothing was playing. The player object
// survives the stop, until the next playGreeting or ReleaseMedia drops it.
bool MyCall::StopMessagePlayerLocked(const pj::AudioMedia* audio) {
  if (!m_player || !m_player->IsPlaying()) return false;
  Quietly([&] { m_player->StopTransmitTo(audio ? *audio : Device()); });
  if (m_recorder) Quietly([&] { m_player->stopTransmit(*m_recorder); });
  return true;
}

bool MyCall::playGreeting(const std::string& path, bool trackProgress, bool localCopy) {
  pj::AudioMedia audio;
  if (!ActiveAudio(audio)) return false;
  bool unsupported = false;
  const bool playing = [&] {
    std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
    if (m_player && m_player->IsPlaying() && m_player->Path() == path)
      return true;  // already playing

    // Joins the progress thread while m_mediaLock is held, so a progress callback must not wait
    // for this call's media lock, for example through IsPlayingMessage: both threads would then
    // block.
    StopProgressThread();
    StopMessagePlayerLocked(&audio);
    if (m_player) {
      // StopMessagePlayerLocked does nothing for a player that has already finished, so the link
      // to the call is dropped here before the object goes.
      Quietly([&] { m_player->StopTransmitTo(audio); });
      m_player.reset();
    }
    auto player = std::make_shared<MyAudioMediaPlayer>(m_id, path);
    m_player = player;
    if (localCopy) player->LoadLocalCopy(path);
    m_trackProgress = trackProgress;

    try {
      player->createPlayer(path, pj::PJMEDIA_FILE_NO_LOOP);
    } catch (const pj::Error&) {
      m_player.reset();
      // Only noted here; the message box is posted once the lock is free.
      unsupported = true;
      return false;
    }
    char line[96];
    std::snprintf(line, sizeof line, "playGreeting playerPort=%d sinkPort=%d", player->getPortId(),
                  audio.getPortId());
    m_account.Client().Log(line);
    if (!Quietly([&] { player->StartTransmitTo(audio, m_callbacks.playbackEnd); })) {
      m_player.reset();
      return false;
    }
    // A recording that began earlier picks up the new message here; StartRecording covers the
    // opposite order.
    if (m_recorder) Quietly([&] { player->startTransmit(*m_recorder); });
    if (trackProgress) StartProgressThread();
    return true;
  }();
  // Told after the media lock is released, and without waiting: the end of this call, which the
  // SIP thread may report meanwhile, needs that lock.
  if (unsupported)
    platform::PostMessageBox("Tarvix Auto Dialer", kUnsupportedFile,
                             platform::MB_OK | platform::MB_ICONERROR);
  return playing;
}

// --- playback progress ---

void MyCall::StartProgressThread() {
  // The old thread must be joined first: assigning to a std::thread that is still joinable ends
  // the program. Clearing the flag only afterwards also keeps the old thread from missing its
  // stop.
  StopProgressThread();
  {
    std::lock_guard<std::mutex> hold(m_progressLock);
    m_progressStop = false;
  }
  // The thread gets its own shared reference, so the player it watches outlives a reset of
  // m_player.
  m_progressThread = std::thread(&MyCall::ProgressLoop, this, m_player);
}

void MyCall::StopProgressThread() {
  {
    std::lock_guard<std::mutex> hold(m_progressLock);
    // Set under the lock, so the thread cannot test the flag, miss the notification and sleep a
    // whole period more.
    m_progressStop = true;
  }
  m_progressWake.notify_all();
  // A thread cannot join itself, which would be tried if the progress callback led back here.
  if (m_progressThread.joinable() && m_progressThread.get_id() != std::this_thread::get_id())
    m_progressThread.join();
}

// Thread "playback progress", one per tracked playback: every 500 ms reports the share played.
void MyCall::ProgressLoop(std::shared_ptr<MyAudioMediaPlayer> player) {
  // If the length cannot be read it stays 0, and no share is reported except a final 100.
  std::uint32_t length = 0;
  try {
    length = player->getInfo().sizeSamples;
  } catch (const pj::Error&) {
  }
  std::int64_t position = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> wait(m_progressLock);
      // Returns true when a stop was asked for and false when 500 ms have passed, so an ordinary
      // tick continues below.
      if (m_progressWake.wait_for(wait, kProgressPeriod, [&] { return m_progressStop; })) {
        // Stopped from outside (a new playback, the end of the call): one last report.
        if (player->IsStopped() && m_callbacks.progress) m_callbacks.progress(m_id, 100);
        return;
      }
    }
    if (player->IsStopped()) {
      if (m_callbacks.progress) m_callbacks.progress(m_id, 100);
      return;
    }
    try {
      position = player->getPos();
    } catch (const pj::Error&) {
      // an unchanged position
    }
    // Position 40000 of 160000 samples gives 25. The position is 64 bits wide so that multiplying
    // by 100 cannot overflow in a long file.
    if (position > 0 && length > 0 && m_callbacks.progress)
      m_callbacks.progress(m_id, static_cast<int>(position * 100 / length));
    // Also ends the thread when playback has not moved past the start by this tick; no 100 is
    // reported on this way out.
    if (!player->IsPlaying() || position <= 0) return;
  }
}

// --- capture of the far end's audio ---

int MyCall::setCaptureAudioCallBack(void* frame, std::size_t frameSize, void* userData,
                                    pj_status_t (*callback)(pjmedia_port*, void*)) {
  // Returns 1 when the capture runs, 0 when there was nothing to do (a port exists or no audio is
  // active), and 2 to 5 for the step that failed. The frame buffer is filled in place, so it must
  // outlive the port.
  if (!m_capturePool) {
    pj_caching_pool_init(&m_capturePoolFactory, &pj_pool_factory_default_policy, 12288);
    m_capturePool =
        pj_pool_create(&m_capturePoolFactory.factory, "capaudio", frameSize, frameSize, nullptr);
    if (!m_capturePool) {
      // Undone at once, because RemoveCapture takes a null pool to mean that the factory is not
      // initialized.
      pj_caching_pool_destroy(&m_capturePoolFactory);
      throw pj::Error(70007, "MyCall::setCaptureAudioCallBack", "out of memory");
    }
  }
  if (m_capturePort) return 0;
  pj::AudioMedia audio;
  if (!ActiveAudio(audio)) return 0;
  pjsua_conf_port_info info;
  if (pjsua_conf_get_port_info(audio.getPortId(), &info) != PJ_SUCCESS) return 0;
  pjmedia_port* port = nullptr;
  if (pjmedia_mem_capture_create(m_capturePool, frame, frameSize, info.clock_rate,
                                 info.channel_count, info.samples_per_frame, info.bits_per_sample,
                                 0, &port) != PJ_SUCCESS)
    return 2;
  // The port, and later the slot, are stored as soon as they exist, so RemoveCapture can free them
  // even if a following step fails.
  m_capturePort = port;
  if (pjmedia_mem_capture_set_eof_cb(port, userData, callback) != PJ_SUCCESS) return 3;
  int slot = PJSUA_INVALID_ID;
  if (pjsua_conf_add_port(m_capturePool, port, &slot) != PJ_SUCCESS) return 4;
  m_captureSlot = slot;
  // Linked from the far end only, so the operator's voice is not analyzed.
  if (pjsua_conf_connect(audio.getPortId(), slot) != PJ_SUCCESS) return 5;
  return 1;
}

pj_status_t MyCall::OnCaptureFrame(pjmedia_port*, void* userData) {
  auto* call = static_cast<MyCall*>(userData);
  // The frame must be used up before returning, since the port then refills the same buffer.
  // PJ_SUCCESS keeps the capture going.
  if (call) call->AnalyzeCapturedFrame(call->m_captureFrame, sizeof call->m_captureFrame);
  return PJ_SUCCESS;
}

void MyCall::RemoveCapture() {
  // The port leaves the conference bridge before it is destroyed, and the pool that holds its
  // memory goes last. Resetting each member makes a second call harmless.
  if (m_captureSlot != PJSUA_INVALID_ID) pjsua_conf_remove_port(m_captureSlot);
  m_captureSlot = PJSUA_INVALID_ID;
  if (m_capturePort) pjmedia_port_destroy(m_capturePort);
  m_capturePort = nullptr;
  if (m_capturePool) {
    pj_pool_release(m_capturePool);
    pj_caching_pool_destroy(&m_capturePoolFactory);
  }
  m_capturePool = nullptr;
}

// The end of the call: playback, its progress thread, the recording (the file is completed) and
// the capture go.
void MyCall::ReleaseMedia() {
  // Runs at disconnection and again from the destructor; the second pass finds nothing left. The
  // player stops before the recorder goes, because stopping also unlinks it from the recorder.
  // Null is passed for the audio, so the library is not asked for a stream under the lock.
  std::lock_guard<std::recursive_mutex> hold(m_mediaLock);
  StopProgressThread();
  if (m_player) {
    StopMessagePlayerLocked(nullptr);
    m_player.reset();
  }
  if (m_recorder) {
    StopRecordingLocked(nullptr);
    m_recorder.reset();
  }
  RemoveCapture();
}

}  // namespace dialer::sip
