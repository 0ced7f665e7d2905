// The G.722 sub-band ADPCM codec in its 64 kbit/s mode, written from the ITU-T recommendation's
// block diagrams (block numbers are kept in the comments).
#include "g722.h"

namespace pj::detail {

namespace {

// Half of a symmetric 24-tap filter: the loops read it forwards for one phase and backwards (11 -
// i) for the other.
const int kQmf[12] = {3, -11, 12, 32, -210, 951, 3876, -805, 362, -156, 53, -11};
// Quantiser decision levels, scaled by the band's det before use. The search reads entries 1 to 29
// only.
const int kQ6[32] = {0,    35,   72,   110,  150,  190,  233,  276,  323,  370,  422,
                     473,  530,  587,  650,  714,  786,  858,  940,  1023, 1121, 1219,
                     1339, 1458, 1612, 1765, 1980, 2195, 2557, 2919, 0,    0};
// Six-bit codes by interval 1 to 30 for a negative difference; kIlp has those for the others.
const int kIln[32] = {0,  63, 62, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                      18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  0};
const int kIlp[32] = {0,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
                      46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 0};
const int kWl[8] = {-60, -30, 58, 172, 334, 538, 1198, 3042};
// Maps the upper four bits of a low-band code to an index of kWl, with the sign dropped.
const int kRl42[16] = {0, 7, 6, 5, 4, 3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 0};
// Mantissas for one octave in 32 steps; the shifts in ScaleLow and ScaleHigh supply the power of
// two.
const int kIlb[32] = {2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383, 2435, 2489, 2543,
                      2599, 2656, 2714, 2774, 2834, 2896, 2960, 3025, 3091, 3158, 3228,
                      3298, 3371, 3444, 3520, 3597, 3676, 3756, 3838, 3922, 4008};
const int kQm4[16] = {0,     -20456, -12896, -8968, -6288, -4240, -2584, -1200,
                      20456, 12896,  8968,   6288,  4240,  2584,  1200,  0};
const int kQm2[4] = {-7408, -1616, 7408, 1616};
const int kQm6[64] = {-136,   -136,   -136,   -136,  -24808, -21904, -19008, -16704, -14984, -13512,
                      -12280, -11192, -10232, -9360, -8576,  -7856,  -7192,  -6576,  -6000,  -5456,
                      -4944,  -4464,  -4008,  -3576, -3168,  -2776,  -2400,  -2032,  -1688,  -1360,
                      -1040,  -728,   24808,  21904, 19008,  16704,  14984,  13512,  12280,  11192,
                      10232,  9360,   8576,   7856,  7192,   6576,   6000,   5456,   4944,   4464,
                      4008,   3576,   3168,   2776,  2400,   2032,   1688,   1360,   1040,   728,
                      432,    136,    -432,   -136};
// Indexed by mih: 1 is a small difference, 2 a large one. Negative ones get codes 1 and 0, the
// others 3 and 2, and kRh2 turns a code back into mih.
const int kIhn[3] = {0, 1, 0};
const int kIhp[3] = {0, 3, 2};
const int kWh[3] = {0, -214, 798};
const int kRh2[4] = {2, 1, 2, 1};

int Saturate(int v) {
  return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// Block 4: reconstruction, pole and zero predictor adaptation and the next prediction.
void Block4(G722Band& s, int d) {
  // d is the quantised difference, which encoder and decoder both have. Running the same steps on
  // it keeps their predictors equal, so any change here must apply to both.
  s.d[0] = d;
  s.r[0] = Saturate(s.s + d);
  s.p[0] = Saturate(s.sz + d);
  // The shift leaves 0 for a non-negative value and -1 for a negative one, so comparing sg entries
  // compares signs.
  for (int i = 0; i < 3; ++i) s.sg[i] = s.p[i] >> 15;
  int wd1 = Saturate(s.a[1] * 4);
  int wd2 = s.sg[0] == s.sg[1] ? -wd1 : wd1;
  // Negating -32768 gives 32768, one past the 16-bit range.
  if (wd2 > 32767) wd2 = 32767;
  int wd3 = (s.sg[0] == s.sg[2] ? 128 : -128) + (wd2 >> 7) + ((s.a[2] * 32512) >> 15);
  if (wd3 > 12288) wd3 = 12288;
  if (wd3 < -12288) wd3 = -12288;
  s.ap[2] = wd3;
  s.sg[0] = s.p[0] >> 15;
  s.sg[1] = s.p[1] >> 15;
  wd1 = s.sg[0] == s.sg[1] ? 192 : -192;
  wd2 = (s.a[1] * 32640) >> 15;
  s.ap[1] = Saturate(wd1 + wd2);
  // Bounds the first pole coefficient by the second to keep the predictor stable: with ap[2] at
  // 12288 the limit is 15360 - 12288 = 3072 either way.
  wd3 = Saturate(15360 - s.ap[2]);
  if (s.ap[1] > wd3)
    s.ap[1] = wd3;
  else if (s.ap[1] < -wd3)
    s.ap[1] = -wd3;
  // A zero difference gives no sign to adapt to, so the zero coefficients then only decay by
  // 32640/32768.
  wd1 = d == 0 ? 0 : 128;
  s.sg[0] = d >> 15;
  for (int i = 1; i < 7; ++i) {
    s.sg[i] = s.d[i] >> 15;
    wd2 = s.sg[i] == s.sg[0] ? wd1 : -wd1;
    wd3 = (s.b[i] * 32640) >> 15;
    s.bp[i] = Saturate(wd2 + wd3);
  }
  // Runs from the oldest entry down, so each value is copied before it is overwritten.
  for (int i = 6; i > 0; --i) {
    s.d[i] = s.d[i - 1];
    s.b[i] = s.bp[i];
  }
  for (int i = 2; i > 0; --i) {
    s.r[i] = s.r[i - 1];
    s.p[i] = s.p[i - 1];
    s.a[i] = s.ap[i];
  }
  // After the shift, index 1 is the newest sample. Doubling it before the >> 15 makes a
  // coefficient of 16384 stand for 1.0.
  wd1 = Saturate(s.r[1] + s.r[1]);
  wd1 = (s.a[1] * wd1) >> 15;
  wd2 = Saturate(s.r[2] + s.r[2]);
  wd2 = (s.a[2] * wd2) >> 15;
  s.sp = Saturate(wd1 + wd2);
  s.sz = 0;
  for (int i = 6; i > 0; --i) {
    wd1 = Saturate(s.d[i] + s.d[i]);
    s.sz += (s.b[i] * wd1) >> 15;
  }
  s.sz = Saturate(s.sz);
  s.s = Saturate(s.sp + s.sz);
}

// Blocks 3L/3H: the log-domain scale factor and its linear step size.
void ScaleLow(G722Band& s, int il4) {
  // nb is a logarithm that decays by 1/128 a step. Its bits 6 to 10 pick the mantissa and those
  // above the shift: nb 0 gives 2048 >> 8 = 8 and det 32, nb 18432 gives 2048 << 1 and det 16384.
  int nb = ((s.nb * 127) >> 7) + kWl[il4];
  s.nb = nb < 0 ? 0 : nb > 18432 ? 18432 : nb;
  int wd1 = (s.nb >> 6) & 31;
  int wd2 = 8 - (s.nb >> 11);
  int wd3 = wd2 < 0 ? (kIlb[wd1] << -wd2) : (kIlb[wd1] >> wd2);
  s.det = wd3 << 2;
}

void ScaleHigh(G722Band& s, int ih2) {
  int nb = ((s.nb * 127) >> 7) + kWh[ih2];
  s.nb = nb < 0 ? 0 : nb > 22528 ? 22528 : nb;
  int wd1 = (s.nb >> 6) & 31;
  int wd2 = 10 - (s.nb >> 11);
  int wd3 = wd2 < 0 ? (kIlb[wd1] << -wd2) : (kIlb[wd1] >> wd2);
  s.det = wd3 << 2;
}

}  // namespace

G722Encoder::G722Encoder() {
  // The step sizes ScaleLow and ScaleHigh give for nb 0; the decoder must start from the same
  // ones.
  band_[0].det = 32;
  band_[1].det = 8;
}

size_t G722Encoder::Encode(const std::int16_t* pcm, size_t samples, std::uint8_t* out) {
  size_t n = 0;
  for (size_t j = 0; j + 1 < samples; j += 2) {
    // The last 22 samples carry over between calls, so one encoder serves one continuous stream.
    for (int i = 0; i < 22; ++i) x_[i] = x_[i + 2];
    x_[22] = pcm[j];
    x_[23] = pcm[j + 1];
    int sumeven = 0, sumodd = 0;
    for (int i = 0; i < 12; ++i) {
      sumodd += x_[2 * i] * kQmf[i];
      sumeven += x_[2 * i + 1] * kQmf[11 - i];
    }
    int xlow = (sumeven + sumodd) >> 14;
    int xhigh = (sumeven - sumodd) >> 14;

    // Low band: 6-bit quantiser (blocks 1L-3L).
    G722Band& lo = band_[0];
    int el = Saturate(xlow - lo.s);
    // Folds negative differences onto the same scale: -1 becomes 0, -6 becomes 5.
    int wd = el >= 0 ? el : -(el + 1);
    // With det 32 and el 5, the first level above 5 is at i = 16 (786 * 32 >> 12 = 6). That gives
    // code 46, ril 11 and dlow 6.
    int i = 1;
    for (; i < 30; ++i) {
      if (wd < ((kQ6[i] * lo.det) >> 12)) break;
    }
    int ilow = el < 0 ? kIln[i] : kIlp[i];
    // Adaptation sees only the upper four bits, here and in Decode. Using all six on one side
    // would make the predictors drift apart.
    int ril = ilow >> 2;
    int dlow = (lo.det * kQm4[ril]) >> 15;
    ScaleLow(lo, kRl42[ril]);
    Block4(lo, dlow);

    // High band: 2-bit quantiser (blocks 1H-3H).
    G722Band& hi = band_[1];
    int eh = Saturate(xhigh - hi.s);
    wd = eh >= 0 ? eh : -(eh + 1);
    int mih = wd >= ((564 * hi.det) >> 12) ? 2 : 1;
    int ihigh = eh < 0 ? kIhn[mih] : kIhp[mih];
    int dhigh = (hi.det * kQm2[ihigh]) >> 15;
    ScaleHigh(hi, kRh2[ihigh]);
    Block4(hi, dhigh);
    out[n++] = static_cast<std::uint8_t>((ihigh << 6) | ilow);
  }
  return n;
}

G722Decoder::G722Decoder() {
  band_[0].det = 32;
  band_[1].det = 8;
}

size_t G722Decoder::Decode(const std::uint8_t* in, size_t bytes, std::int16_t* pcm) {
  size_t n = 0;
  for (size_t j = 0; j < bytes; ++j) {
    int code = in[j];
    int ilow = code & 0x3F;
    int ihigh = (code >> 6) & 0x03;
    G722Band& lo = band_[0];
    // The output uses all six bits, and must be formed before ScaleLow and Block4 replace det and
    // s.
    int rlow = lo.s + ((lo.det * kQm6[ilow]) >> 15);
    // Holding both bands to 15 bits keeps their sum and difference within 16.
    if (rlow > 16383) rlow = 16383;
    if (rlow < -16384) rlow = -16384;
    int ril = ilow >> 2;
    int dlowt = (lo.det * kQm4[ril]) >> 15;
    ScaleLow(lo, kRl42[ril]);
    Block4(lo, dlowt);

    G722Band& hi = band_[1];
    int dhigh = (hi.det * kQm2[ihigh]) >> 15;
    int rhigh = dhigh + hi.s;
    if (rhigh > 16383) rhigh = 16383;
    if (rhigh < -16384) rhigh = -16384;
    ScaleHigh(hi, kRh2[ihigh]);
    Block4(hi, dhigh);

    for (int i = 0; i < 22; ++i) x_[i] = x_[i + 2];
    x_[22] = rlow + rhigh;
    x_[23] = rlow - rhigh;
    int xout1 = 0, xout2 = 0;
    for (int i = 0; i < 12; ++i) {
      xout2 += x_[2 * i] * kQmf[i];
      xout1 += x_[2 * i + 1] * kQmf[11 - i];
    }
    // The filter can overshoot, so the result is clamped before it is narrowed.
    pcm[n++] = static_cast<std::int16_t>(Saturate(xout1 >> 11));
    pcm[n++] = static_cast<std::int16_t>(Saturate(xout2 >> 11));
  }
  return n;
}

}  // namespace pj::detail
