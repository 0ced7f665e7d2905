// The rows of the plug-in parameter dialog without their controls: one row per control input
// port of a LADSPA plug-in, its bounds, the mapping between slider position and value (linear,
// logarithmic or integer, as the port's hints ask) and its default value.
#pragma once

#include <ladspa.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sondrix {

class CPluginParamRowModel {
 public:
  // Slider steps of a row that is not an integer port.
  static constexpr int SLIDER_STEPS = 100;

  CPluginParamRowModel() = default;
  // Port `port` of the plug-in; bounds with the sample-rate hint are multiplied by the rate, and
  // a bound the port does not give is chosen to hold the value it starts with.
  CPluginParamRowModel(const LADSPA_Descriptor& descriptor, unsigned long port,
                       uint32_t sampleRate);

  // The port name followed by ":".
  const std::string& GetLabel() const { return m_label; }
  unsigned long GetPort() const { return m_port; }
  float GetLower() const { return m_lower; }
  float GetUpper() const { return m_upper; }
  bool IsInteger() const { return LADSPA_IS_HINT_INTEGER(m_hints) != 0; }
  // A logarithmic scale needs two positive bounds; with a bound at or below 0 (a gain from 0, a
  // frequency from 0 Hz) the row is linear, which keeps every slider position a number.
  bool IsLogarithmic() const {
    return LADSPA_IS_HINT_LOGARITHMIC(m_hints) != 0 && m_lower > 0 && m_upper > 0;
  }

  // The slider's range: the bounds themselves for an integer port, else 0..SLIDER_STEPS.
  int GetSliderMin() const;
  int GetSliderMax() const;
  double ValueAt(int position) const;
  int PositionOf(double value) const;
  double GetDefault() const;
  // A value as the edit shows it ("%g").
  static std::string FormatValue(double value);

  // Test access: a row from both bounds and hint bits.
  static CPluginParamRowModel Make(const std::string& name, float lower, float upper, int hints,
                                   uint32_t sampleRate = 0);

 private:
  double ValueAtFraction(double fraction) const;
  void CompleteBounds();

  std::string m_label;
  unsigned long m_port = 0;
  int m_hints = 0;
  float m_lower = 0;
  float m_upper = 0;
};

// The rows of every control input port, in port order.
std::vector<CPluginParamRowModel> MakePluginParamRows(const LADSPA_Descriptor& descriptor,
                                                      uint32_t sampleRate);

// The values to start from: the stored ones when there is one per row, else the defaults.
std::vector<float> InitialPluginValues(const std::vector<CPluginParamRowModel>& rows,
                                       const std::vector<float>& stored);

}  // namespace sondrix
