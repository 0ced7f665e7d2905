/*
 * Runs a LADSPA plug-in over a range of a wave's selected channels, overwriting the samples block
 * by block. LoadDescriptor fetches the descriptor from the library, Instantiate makes an instance
 * from it, and ApplyToWave sorts the ports, checks the request and fills the control values. A
 * plug-in with one audio input and one audio output is then run once per channel; other layouts
 * get the selected channels together in one instance. The descriptor must be loaded before ports
 * are classified or a wave is processed.
 */
#include "sondrix/engine/LadspaPlugin.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "TempStream.h"
#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

namespace {
void ShowMessage(const std::string& text) {
  GetEngineHost().MessageBox(text, IEngineHost::MB_OK);
}

// Float back to a sample: clamped to -1..1, scaled, rounded to the nearest (ties to even).
int32_t ToSample(const CSampleScale& scale, float value) {
  const double clamped = std::clamp(static_cast<double>(value), -1.0, 1.0);
  return static_cast<int32_t>(std::llrint(scale.Denormalize(clamped)));
}
}  // namespace

// Runs before the members and bases are destroyed, while the descriptor's cleanup function can
// still be called.
CLadspaPlugin::~CLadspaPlugin() {
  Cleanup();
}

bool CLadspaPlugin::Create(const std::string& path, uint32_t sampleRate) {
  return LoadDescriptor(path) && Instantiate(sampleRate);
}

// The old instance goes first because loading frees the previous library, and with it the code
// that cleanup has to run. The descriptor is cleared for the same reason: it points into that
// library.
const LADSPA_Descriptor* CLadspaPlugin::LoadDescriptor(const std::string& path) {
  Cleanup();
  m_descriptor = nullptr;
  if (!LoadEx(path, LOAD_WITH_ALTERED_SEARCH_PATH)) return nullptr;
  auto function = reinterpret_cast<LADSPA_Descriptor_Function>(GetProcAddress("ladspa_descriptor"));
  if (!function) return nullptr;
  // Index 0 takes the first plug-in of the library; others it may contain are not looked at. The
  // result is null when the library has none.
  m_descriptor = function(0);
  return m_descriptor;
}

// Replaces an existing instance, so one object owns at most one. The sample rate is fixed at this
// point and a new rate needs a new instance.
bool CLadspaPlugin::Instantiate(uint32_t sampleRate) {
  if (!m_descriptor) return false;
  Cleanup();
  m_instance = m_descriptor->instantiate(m_descriptor, sampleRate);
  return m_instance != nullptr;
}

void CLadspaPlugin::Cleanup() {
  if (m_instance) {
    m_descriptor->cleanup(m_instance);
    // Clearing the handle makes repeated calls harmless: the destructor, LoadDescriptor and
    // Instantiate can each call this without knowing whether an instance exists.
    m_instance = nullptr;
  }
}

std::string CLadspaPlugin::GetName() const {
  return m_descriptor && m_descriptor->Name ? m_descriptor->Name : "";
}

// Sorts the port numbers into four sets in ascending order, so position k in AudioIn means the
// k-th audio input, whatever its port number. With ports audio in, control in, audio out, the sets
// are AudioIn {0}, ControlIn {1} and AudioOut {2}.
bool CLadspaPlugin::ClassifyPorts(CPortSets& ports) const {
  ports = CPortSets();
  for (unsigned long i = 0; i < m_descriptor->PortCount; ++i) {
    const LADSPA_PortDescriptor port = m_descriptor->PortDescriptors[i];
    const bool input = LADSPA_IS_PORT_INPUT(port);
    const bool output = LADSPA_IS_PORT_OUTPUT(port);
    const bool control = LADSPA_IS_PORT_CONTROL(port);
    const bool audio = LADSPA_IS_PORT_AUDIO(port);
    // A port must be exactly one of control or audio, and exactly one of input or output.
    // Comparing for equality rejects both the port that claims both and the one that claims
    // neither.
    if (control == audio || input == output) return false;
    CDWordArrayEx& set = control ? (input ? ports.ControlIn : ports.ControlOut)
                                 : (input ? ports.AudioIn : ports.AudioOut);
    set.Add(static_cast<uint32_t>(i));
  }
  return true;
}

// A plug-in keeps the addresses it is given and reads or writes them during run, so both arrays
// must stay alive and must not be resized until processing ends. Control outputs are connected
// too, although their values are not used afterwards, since run expects its ports to be connected.
void CLadspaPlugin::ConnectControls(const CPortSets& ports, float* controlIn, float* controlOut) {
  for (int i = 0; i < ports.ControlIn.GetSize(); ++i)
    m_descriptor->connect_port(m_instance, ports.ControlIn[i], &controlIn[i]);
  for (int i = 0; i < ports.ControlOut.GetSize(); ++i)
    m_descriptor->connect_port(m_instance, ports.ControlOut[i], &controlOut[i]);
}

// Turns the flags into channel numbers: {true, false, true} gives {0, 2}.
std::vector<uint32_t> CLadspaPlugin::GetSelectedChannels(const CChannelSelection& selection) {
  std::vector<uint32_t> channels;
  for (size_t i = 0; i < selection.size(); ++i) {
    if (selection[i]) channels.push_back(static_cast<uint32_t>(i));
  }
  return channels;
}

bool CLadspaPlugin::CheckChannelCount(const CChannelSelection& selection) {
  CPortSets ports;
  if (!ClassifyPorts(ports)) return false;
  const int inputs = ports.AudioIn.GetSize();
  const int outputs = ports.AudioOut.GetSize();
  // Such a plug-in is run separately for each selected channel, so the number of channels does not
  // matter.
  if (inputs == 1 && outputs == 1) return true;
  // The larger side decides: one input and two outputs need two selected channels, because the
  // second output needs a channel to be written to.
  const int needed = std::max(inputs, outputs);
  if (needed != static_cast<int>(GetSelectedChannels(selection).size())) {
    ShowMessage(FormatEngineText(LoadEngineString(CodecString::PluginNeedsChannels).c_str(),
                                 GetName().c_str(), needed));
    return false;
  }
  return true;
}

bool CLadspaPlugin::ApplyToWave(CWave& wave, const CFrameRange& range,
                                const CChannelSelection& selection, const CFloatArrayEx& values) {
  CPortSets ports;
  // CheckChannelCount classifies the ports again but fails without a message on broken ones, so
  // the message has to come from here.
  if (!ClassifyPorts(ports)) {
    ShowMessage(FormatEngineMessage(LoadEngineString(CodecString::PluginBroken), GetName()));
    return false;
  }
  if (!CheckChannelCount(selection)) return false;
  // End is exclusive and may equal the frame count; an empty range passes. The selection test
  // keeps the channel numbers within the wave. These refusals show no message.
  if (range.Start < 0 || range.End > wave.GetFrameCount() || range.Start > range.End ||
      selection.size() > wave.GetChannels())
    return false;
  // Every control input gets a value: the caller's, or 0 past the end of its array.
  std::vector<float> controlIn(static_cast<size_t>(ports.ControlIn.GetSize()), 0.0f);
  for (int i = 0; i < std::min(values.GetSize(), ports.ControlIn.GetSize()); ++i)
    controlIn[static_cast<size_t>(i)] = values[i];
  // The extra element keeps the array from being empty when the plug-in has no control outputs.
  std::vector<float> controlOut(static_cast<size_t>(ports.ControlOut.GetSize()) + 1, 0.0f);
  const std::vector<uint32_t> channels = GetSelectedChannels(selection);
  if (ports.AudioIn.GetSize() == 1 && ports.AudioOut.GetSize() == 1)
    return ApplyMono(wave, range, channels, ports, controlIn, controlOut);
  return ApplyMulti(wave, range, channels, ports, controlIn, controlOut);
}

// Passes the channels through the plug-in one after another, each from the start of the range, so
// no filter state or echo tail carries over from one channel to the next.
bool CLadspaPlugin::ApplyMono(CWave& wave, const CFrameRange& range,
                              const std::vector<uint32_t>& channels, const CPortSets& ports,
                              std::vector<float>& controlIn, std::vector<float>& controlOut) {
  const CSampleScale scale(wave.GetSampleSize());
  std::vector<float> buffer(MONO_BLOCK);
  // A plug-in that cannot work in place writes into a buffer of its own.
  std::vector<float> outputBuffer(IsInPlaceBroken() ? MONO_BLOCK : 0);
  float* output = IsInPlaceBroken() ? outputBuffer.data() : buffer.data();
  std::unique_ptr<IProgressDialog> progress = GetEngineHost().CreateProgressDialog();
  if (!progress) return false;
  progress->SetMessage(LoadEngineString(CodecString::ApplyingPlugin));
  progress->SetRange(0, 100);
  const int64_t length = range.Length();
  // Rounds up: MONO_BLOCK frames make one block, one frame more makes two. An empty range gives no
  // blocks, so the division by blocks below is not reached.
  const int64_t blocks = length > 0 ? (length - 1) / MONO_BLOCK + 1 : 0;
  const double n = static_cast<double>(channels.size());
  for (size_t k = 0; k < channels.size(); ++k) {
    // An instance made earlier by Create serves the first channel. Cleanup at the end of the loop
    // makes the later ones create their own, at the wave's sample rate.
    if (!m_instance && !Instantiate(wave.GetSampleRate())) {
      ShowMessage(
          FormatEngineMessage(LoadEngineString(CodecString::CantInstantiatePlugin), GetName()));
      return false;
    }
    // Connections belong to an instance, so they are made again for each channel.
    ConnectControls(ports, controlIn.data(), controlOut.data());
    m_descriptor->connect_port(m_instance, ports.AudioIn[0], buffer.data());
    m_descriptor->connect_port(m_instance, ports.AudioOut[0], output);
    // LADSPA lets a plug-in leave activate null when it has no state to reset.
    if (m_descriptor->activate) m_descriptor->activate(m_instance);
    const uint32_t channel = channels[k];
    int64_t frame = range.Start;
    for (int64_t b = 0; b < blocks; ++b) {
      // Progress counts finished channels plus the share of the current one. With two channels,
      // the second starts at (0 + 1) / 2 * 100 = 50.
      progress->SetPos(
          static_cast<int>(std::lround((static_cast<double>(b) / blocks + k) / n * 100)));
      // A cancel leaves the blocks processed so far in the wave; nothing here restores them.
      if (progress->IsCanceled()) return false;
      const auto count =
          static_cast<unsigned long>(std::min<int64_t>(MONO_BLOCK, range.End - frame));
      // The whole block is read before run and written back after it, so output may share the
      // input buffer.
      for (unsigned long i = 0; i < count; ++i)
        buffer[i] = static_cast<float>(
            scale.Normalize(wave.GetSample(channel, frame + static_cast<int64_t>(i))));
      m_descriptor->run(m_instance, count);
      for (unsigned long i = 0; i < count; ++i)
        wave.SetSample(channel, frame + static_cast<int64_t>(i), ToSample(scale, output[i]));
      frame += static_cast<int64_t>(count);
    }
    if (m_descriptor->deactivate) m_descriptor->deactivate(m_instance);
    // Every channel starts with a fresh instance.
    Cleanup();
  }
  return true;
}

// One instance sees the selected channels side by side, which is what plug-ins that mix or link
// channels need. Position k in the channel list feeds audio input k and receives audio output k.
bool CLadspaPlugin::ApplyMulti(CWave& wave, const CFrameRange& range,
                               const std::vector<uint32_t>& channels, const CPortSets& ports,
                               std::vector<float>& controlIn, std::vector<float>& controlOut) {
  if (!m_instance && !Instantiate(wave.GetSampleRate())) {
    ShowMessage(
        FormatEngineMessage(LoadEngineString(CodecString::CantInstantiatePlugin), GetName()));
    return false;
  }
  const CSampleScale scale(wave.GetSampleSize());
  const int inputs = ports.AudioIn.GetSize();
  const int outputs = ports.AudioOut.GetSize();
  const int n = static_cast<int>(channels.size());
  // Must come before the division by n below.
  if (n == 0) return true;
  if (m_descriptor->activate) m_descriptor->activate(m_instance);
  ConnectControls(ports, controlIn.data(), controlOut.data());
  // The float budget is shared among the channels, so more channels mean shorter blocks, not more
  // memory.
  const int blockFrames = MULTI_BUFFER_FLOATS / n;
  std::vector<std::vector<float>> inBuffers(static_cast<size_t>(n),
                                            std::vector<float>(static_cast<size_t>(blockFrames)));
  // Inputs and outputs share buffer k unless the plug-in cannot work in place.
  std::vector<std::vector<float>> outBuffers(IsInPlaceBroken() ? static_cast<size_t>(n) : 0,
                                             std::vector<float>(static_cast<size_t>(blockFrames)));
  auto outBuffer = [&](int k) -> std::vector<float>& {
    return IsInPlaceBroken() ? outBuffers[static_cast<size_t>(k)]
                             : inBuffers[static_cast<size_t>(k)];
  };
  // CheckChannelCount made n the larger of the two port counts, so this loop reaches all audio
  // ports. With one input and two outputs, k = 0 connects both kinds and k = 1 an output alone.
  for (int k = 0; k < n; ++k) {
    if (k < inputs)
      m_descriptor->connect_port(m_instance, ports.AudioIn[k],
                                 inBuffers[static_cast<size_t>(k)].data());
    if (k < outputs) m_descriptor->connect_port(m_instance, ports.AudioOut[k], outBuffer(k).data());
  }
  std::unique_ptr<IProgressDialog> progress = GetEngineHost().CreateProgressDialog();
  if (!progress) return false;
  progress->SetMessage(LoadEngineString(CodecString::ApplyingPlugin));
  progress->SetRange(0, 100);
  const int64_t length = range.Length();
  const int64_t blocks = length > 0 ? (length - 1) / blockFrames + 1 : 0;
  int64_t frame = range.Start;
  for (int64_t b = 0; b < blocks; ++b) {
    progress->SetPos(static_cast<int>(std::lround(static_cast<double>(b) / blocks * 100)));
    if (progress->IsCanceled()) return false;
    const auto count =
        static_cast<unsigned long>(std::min<int64_t>(blockFrames, range.End - frame));
    for (int k = 0; k < std::min(n, inputs); ++k) {
      std::vector<float>& buffer = inBuffers[static_cast<size_t>(k)];
      for (unsigned long i = 0; i < count; ++i)
        buffer[i] = static_cast<float>(scale.Normalize(
            wave.GetSample(channels[static_cast<size_t>(k)], frame + static_cast<int64_t>(i))));
    }
    m_descriptor->run(m_instance, count);
    // With fewer outputs than inputs, the remaining channels keep their samples: two inputs and
    // one output change the first selected channel only.
    for (int k = 0; k < std::min(n, outputs); ++k) {
      const std::vector<float>& buffer = outBuffer(k);
      for (unsigned long i = 0; i < count; ++i)
        wave.SetSample(channels[static_cast<size_t>(k)], frame + static_cast<int64_t>(i),
                       ToSample(scale, buffer[i]));
    }
    frame += static_cast<int64_t>(count);
  }
  if (m_descriptor->deactivate) m_descriptor->deactivate(m_instance);
  return true;
}

}  // namespace sondrix::engine
