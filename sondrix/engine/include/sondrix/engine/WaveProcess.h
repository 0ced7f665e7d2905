// The document's wave with its processing and analysis operations. Each operation runs as a job on
// a CProgressWorker with its progress message and answers the job's result: false after a cancel
// or an error (which the worker has shown). A job stopped early leaves the frames it processed.
// Computed samples are rounded to the nearest integer, ties to even.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sondrix/engine/ArrayEx.h"
#include "sondrix/engine/SampleNorm.h"
#include "sondrix/engine/FrequencyAnalysis.h"
#include "sondrix/engine/WaveEdit.h"

namespace sondrix::engine {

class CFile;
class CProgressWorker;
class IProgressDialog;

class CWaveProcess : public CWaveEdit {
 public:
  // Flags of Normalize.
  enum { NORM_PEAK = 1, NORM_DC_BIAS = 2, NORM_INDEPENDENT = 4 };

  class CPeakStats {
   public:
    struct CHAN_STATS {
      int32_t Min = INT32_MAX;
      int32_t Max = INT32_MIN;
      double Sum = 0;
    };
    // Normalised minimum and maximum of channel `ch`.
    double GetMin(int ch) const { return m_norm.Normalize(m_chan[ch].Min); }
    double GetMax(int ch) const { return m_norm.Normalize(m_chan[ch].Max); }
    // DC bias in samples, and normalised.
    double GetBias(int ch) const { return m_frames ? m_chan[ch].Sum / m_frames : 0; }
    double GetNormBias(int ch) const { return m_norm.Normalize(GetBias(ch)); }
    // Peak level in dB, never below -60 dB.
    double GetPeakDecibels(int ch) const;
    double GetTotalPeakDecibels() const;

    CSampleNorm m_norm;
    CArrayEx<CHAN_STATS> m_chan;
    CStringArray m_names;
    int32_t m_totalMin = INT32_MAX;
    int32_t m_totalMax = INT32_MIN;
    double m_totalSum = 0;
    int32_t m_frames = 0;
  };

  // What the RMS statistics dialog asks for.
  struct RMS_PARMS {
    enum { ACCOUNT_FOR_DC = 1, SQUARE_WAVE_REF = 2 };
    double WindowSeconds = 0.05;
    int32_t PanesPerWindow = 50;
    int32_t HistogramRange = 100;  // dB
    int32_t BinsPerDecibel = 10;
    uint32_t Flags = 0;
  };

  class CRMSStats {
   public:
    struct CChanInfo {
      double Bias = 0;
      double MinRMS = 0, MaxRMS = 0, AvgRMS = 0, TotalRMS = 0;  // dB after the job
      double SumRMS = 0;
      int32_t Windows = 0;
      double TotalSumSquares = 0;
      double SlidingSumSquares = 0;
      CArrayEx<double, double> Histogram;
    };
    CArrayEx<CChanInfo> m_chan;
    CStringArray m_names;
    int32_t m_firstBin = 0;
    int32_t m_endBin = 0;
  };

  struct CLIP_SPAN {
    int32_t Start = 0;
    int32_t Length = 0;
    int32_t Channel = 0;
    bool operator==(const CLIP_SPAN&) const = default;
  };
  using CClipSpanArray = CArrayEx<CLIP_SPAN>;
  struct CLIP_PARMS {
    uint32_t StartThreshold = 1;  // consecutive clipped samples that make a span
    uint32_t StopThreshold = 1;   // consecutive unclipped samples that end it
    double LevelDecibels = 0;     // 0 = full scale
  };

  struct FIND_SAMPLE {
    enum { WRAP = 1, OUTSIDE = 2, BACKWARD = 4, ABSOLUTE = 8 };
    int32_t Channel = -1;  // -1 = all channels
    int32_t Lower = 0;
    int32_t Upper = 0;
    int32_t StartFrame = 0;
    uint32_t Flags = 0;
    int32_t MatchChannel = -1;  // results, -1 when nothing was found
    int32_t MatchFrame = -1;
  };

  struct CSpectrum {
    int32_t WindowFunction = CSpectrumAnal::WF_HANN;
    int32_t WindowSize = 1024;
    bool SeparateChannels = false;
    CArrayEx<double, double> Levels;
  };

  CWaveProcess() = default;
  using CWaveEdit::CWaveEdit;
  ~CWaveProcess() override = default;

  // --- level and time ---
  bool Amplify(const CFrameRange& range, double gainDecibels);
  // Linear in amplitude, or in decibels with `logarithmic`.
  bool Fade(const CFrameRange& range, double startDecibels, double endDecibels, bool logarithmic);
  // `selection`: one byte per channel (null = all); it chooses the channels of the common peak.
  bool Normalize(const CFrameRange& range, uint32_t flags, double peakDecibels,
                 const uint8_t* selection = nullptr);
  bool Invert(const CFrameRange& range);
  bool Reverse(const CFrameRange& range);

  // --- analysis ---
  bool GetPeakStats(const CFrameRange& range, CPeakStats& stats,
                    const uint8_t* selection = nullptr);
  bool GetRMSStats(const CFrameRange& range, CRMSStats& stats, const RMS_PARMS& parms,
                   const CPeakStats* peakStats = nullptr);
  bool FindClipping(const CFrameRange& range, const CLIP_PARMS& parms, CClipSpanArray& spans);
  bool FindSample(FIND_SAMPLE& find);
  bool GetSpectrum(const CFrameRange& range, CSpectrum& spectrum);

  // --- format and channels ---
  // Changes channel count, rate and bits. Equal channel count and sample size only relabel the
  // wave; otherwise channels are dropped from or added (silent) at the end and samples keep
  // their top bits. The samples are rewritten in the wave's own array: a change that keeps every
  // bit, when stopped, leaves the wave as it was; one that drops channels or bits cannot be taken
  // back half-way and runs to its end once started.
  bool ChangeFormat(uint32_t channels, uint32_t sampleRate, uint32_t sampleBits);
  // Resamples through libsamplerate; `quality` is its converter type (0 best sinc .. 4 linear).
  // The result passes through an anonymous temporary file, so the wave is held once in memory;
  // a cancel leaves it as it was.
  bool Resample(uint32_t newSampleRate, int quality);
  bool SwapChannels(const CFrameRange& range, uint32_t channelA, uint32_t channelB);
  // `dest` becomes a mono wave holding `channel`.
  bool CopyChannel(uint32_t channel, CWaveEdit& dest);
  // Writes each channel to its own file: the path without its extension + " %02d " + the
  // channel's name + ".wav". Asks once before replacing existing files.
  bool ExtractChannels(const std::string& path);
  // Inserts the channels of `source` before channel `index`.
  // Both work in the wave's own array; a stopped insert leaves the wave as it was, a delete runs
  // to its end once started.
  bool InsertChannel(uint32_t index, const CWave& source);
  bool DeleteChannel(uint32_t channel);

 private:
  // Converts `count` frames from `in` to `out`; `first` is the index of the first frame.
  using FrameConverter =
      std::function<void(const uint8_t* in, uint8_t* out, int32_t first, int32_t count)>;

  void RequireRange(const CFrameRange& range) const;
  // Rewrites the frames into frames of `newFrameSize` bytes inside the wave's own array, growing
  // it first when they grow; the frame count stays and the caller sets the new format. Growing
  // frames may be stopped by the user when `revert` (the way back) is given: the wave is then
  // restored and the answer is false.
  bool ReframeInPlace(CProgressWorker& w, uint32_t newFrameSize, const FrameConverter& convert,
                      const FrameConverter* revert);
};

// One libsamplerate converter with its float buffers.
class CSampleRateConverter {
 public:
  CSampleRateConverter() = default;
  ~CSampleRateConverter();
  CSampleRateConverter(const CSampleRateConverter&) = delete;
  CSampleRateConverter& operator=(const CSampleRateConverter&) = delete;

  // A converter of `type` (0..4) for `channels`; false (error number kept) when refused.
  bool Create(int type, uint32_t channels);
  // Converts `wave` to `newRate` in its own array, with a progress dialog. False after a cancel,
  // or after a converter error, whose text has been shown.
  bool Convert(CWave& wave, uint32_t newRate);
  int GetError() const { return m_error; }

 private:
  // One block through the converter (`in` null: the input has ended); -1 after an error, whose
  // text has been shown. `used` gets the input frames taken.
  long ProcessBlock(const float* in, long frames, bool last, double ratio, int32_t block,
                    long& used);
  // Converts all channels through this object's converter on the calling thread, writing at
  // most `budget` frames to `output`; false after a cancel or a converter error (shown).
  bool ConvertOnThisThread(const CWave& source, double ratio, int64_t budget, CFile& output,
                           IProgressDialog& dialog, int64_t& produced);

  void* m_state = nullptr;  // the windowed-sinc types run on m_sinc once a rate is known
  void* m_sinc = nullptr;
  int m_type = 0;
  uint32_t m_channels = 0;
  int m_error = 0;
  CArrayEx<float, float> m_in;
  CArrayEx<float, float> m_out;
};

}  // namespace sondrix::engine
