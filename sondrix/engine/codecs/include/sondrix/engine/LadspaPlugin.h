// The LADSPA plug-in host: loads a plug-in library, checks its ports against the channel
// selection and runs it over a frame range of the wave. Only the library's first plug-in
// (descriptor index 0) is used.
#pragma once

#include <ladspa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/DynamicLib.h"
#include "sondrix/engine/WaveEdit.h"

namespace sondrix::engine {

// One byte per channel of the wave, non-zero = selected.
using CChannelSelection = std::vector<uint8_t>;
using CFloatArrayEx = CArrayEx<float, float>;

class CLadspaPlugin : public CDynamicLib {
 public:
  // Port indices by kind.
  struct CPortSets {
    CDWordArrayEx ControlIn;
    CDWordArrayEx ControlOut;
    CDWordArrayEx AudioIn;
    CDWordArrayEx AudioOut;
  };
  // Frames per block when one mono plug-in runs once per channel.
  static constexpr int MONO_BLOCK = 0x40000;
  // Floats shared by the buffers of a multichannel plug-in.
  static constexpr int MULTI_BUFFER_FLOATS = 1 << 20 >> 2;

  CLadspaPlugin() = default;
  // Cleans up the instance, then frees the library.
  ~CLadspaPlugin();

  // LoadDescriptor, then Instantiate.
  bool Create(const std::string& path, uint32_t sampleRate);
  // Null on any failure.
  const LADSPA_Descriptor* LoadDescriptor(const std::string& path);
  bool Instantiate(uint32_t sampleRate);
  void Cleanup();
  std::string GetName() const;
  const LADSPA_Descriptor* GetDescriptor() const { return m_descriptor; }

  // False when a port is neither control nor audio, or neither input nor output.
  bool ClassifyPorts(CPortSets& ports) const;
  void ConnectControls(const CPortSets& ports, float* controlIn, float* controlOut);
  // A plug-in with one audio input and one output suits any selection; any other needs as
  // many selected channels as it has inputs or outputs (whichever is more). A refusal is shown.
  bool CheckChannelCount(const CChannelSelection& selection);
  // Runs the plug-in over `range` of the selected channels. Samples travel as floats in
  // -1..1; results beyond that are clamped. False after an error (shown) or a cancel.
  bool ApplyToWave(CWave& wave, const CFrameRange& range, const CChannelSelection& selection,
                   const CFloatArrayEx& values);

  static std::vector<uint32_t> GetSelectedChannels(const CChannelSelection& selection);

 private:
  bool ApplyMono(CWave& wave, const CFrameRange& range, const std::vector<uint32_t>& channels,
                 const CPortSets& ports, std::vector<float>& controlIn,
                 std::vector<float>& controlOut);
  bool ApplyMulti(CWave& wave, const CFrameRange& range, const std::vector<uint32_t>& channels,
                  const CPortSets& ports, std::vector<float>& controlIn,
                  std::vector<float>& controlOut);
  bool IsInPlaceBroken() const { return LADSPA_IS_INPLACE_BROKEN(m_descriptor->Properties) != 0; }

  const LADSPA_Descriptor* m_descriptor = nullptr;
  LADSPA_Handle m_instance = nullptr;
};

}  // namespace sondrix::engine
