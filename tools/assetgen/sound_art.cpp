/*
 * Synthesises the sounds from sine waves and seeded noise and writes them as WAV files. For a cue,
 * cueSamples adds notes into a Buffer, whose finish step scales, fades and interleaves them. The
 * ambient loop takes its own path: writeAmbient builds it in mono, folds its end onto its start
 * and wraps the birds round. Both paths meet in wavBytes, which turns floats into 16-bit samples,
 * and writeFile. Levels inside a mix are only relative, because each mix is scaled to a fixed peak
 * at the end.
 */
#include "sound_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include <QFile>

#include "image_out.h"
#include "platform/interfaces/cue_sound.h"
#include "rng.h"

namespace pelu::assetgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kCueRate = 44100;

// Low byte first, as WAV needs, whatever the byte order of the host. Masking keeps the two's
// complement bits of negative samples: -2 becomes FE FF.
void put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void writeFile(const QString& path, const QByteArray& bytes) {
  ensureParent(path);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

// A stereo buffer of a fixed length.
struct Buffer {
  // Length of each channel, not the total sample count; left and right both hold this many values.
  int frames;
  std::vector<float> left, right;
  explicit Buffer(int n) : frames(n), left(n, 0.f), right(n, 0.f) {}

  // A soft mallet-like tone: a sine with a little second and third harmonic, a quick attack
  // and an exponential decay. freq may glide from f0 to f1 over the note.
  void tone(double start, double dur, double f0, double f1, double amp, double decay, double pan = 0,
            double bright = 0.25) {
    const int s0 = static_cast<int>(start * kCueRate);
    const int n = static_cast<int>(dur * kCueRate);
    double phase = 0;
    const double gainL = std::sqrt((1 - pan) / 2) * std::sqrt(2.0);
    // Equal-power panning scaled so that the centre gives 1 on both sides. At pan -0.85 the left
    // gain is about 1.36, capped to 1 where it is used, and the right about 0.39, so panning only
    // quietens the far side.
    const double gainR = std::sqrt((1 + pan) / 2) * std::sqrt(2.0);
    // A note that runs past the buffer is cut there instead of growing it.
    for (int i = 0; i < n && s0 + i < frames; ++i) {
      const double t = static_cast<double>(i) / kCueRate;
      const double u = static_cast<double>(i) / n;
      // The glide moves by ratio, so it sounds even in pitch, and arrives at u = 1/1.3, about 77%
      // of the note; the rest holds f1.
      const double f = f0 * std::pow(f1 / f0, std::min(1.0, u * 1.3));
      // Phase is summed step by step because the frequency changes. Computing it as frequency
      // times time would bend the glide and add jumps.
      phase += kTau * f / kCueRate;
      const double attack = std::min(1.0, t / 0.006);
      // The last factor brings the note down over its final 20 ms, 882 samples, so a note ending
      // inside the buffer does not click.
      const double env = attack * std::exp(-t * decay) * std::min(1.0, (n - i) / (0.02 * kCueRate));
      const double v = amp * env *
                       (std::sin(phase) + bright * std::sin(2 * phase) * std::exp(-t * 8) +
                        bright * 0.4 * std::sin(3 * phase) * std::exp(-t * 14));
      left[s0 + i] += static_cast<float>(v * std::min(1.0, gainL));
      right[s0 + i] += static_cast<float>(v * std::min(1.0, gainR));
    }
  }

  // A bell: inharmonic partials with their own decays.
  void bell(double start, double freq, double amp, double dur) {
    // The three tables are read with the same index and must stay the same length as the loop
    // count of 5. Higher partials are quieter and die away faster.
    const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.40};
    const double gains[] = {1.0, 0.45, 0.35, 0.16, 0.1};
    const double decays[] = {4.5, 6.5, 8.0, 12.0, 16.0};
    const int s0 = static_cast<int>(start * kCueRate);
    const int n = static_cast<int>(dur * kCueRate);
    for (int i = 0; i < n && s0 + i < frames; ++i) {
      const double t = static_cast<double>(i) / kCueRate;
      const double attack = std::min(1.0, t / 0.003);
      double v = 0;
      for (int k = 0; k < 5; ++k) v += gains[k] * std::exp(-t * decays[k]) * std::sin(kTau * freq * ratios[k] * t);
      v *= amp * attack;
      left[s0 + i] += static_cast<float>(v);
      right[s0 + i] += static_cast<float>(v);
    }
  }

  // Normalise to a peak, then fade in and out so nothing clicks.
  std::vector<float> finish(double peak, double fadeIn = 0.004, double fadeOut = 0.03) {
    // The small floor keeps a silent buffer from dividing by zero.
    float m = 1e-6f;
    for (int i = 0; i < frames; ++i) m = std::max({m, std::abs(left[i]), std::abs(right[i])});
    const double k = peak / m;
    const int in = std::max(1, static_cast<int>(fadeIn * kCueRate));
    // The fade-out takes at most a third of the buffer, so very short sounds keep some body, and
    // at least one frame, so the division below is valid.
    const int out = std::max(1, std::min(frames / 3, static_cast<int>(fadeOut * kCueRate)));
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
      double g = k;
      if (i < in) g *= static_cast<double>(i) / in;
      // The last frame comes out as exactly 0, as does the first through the fade-in.
      if (i >= frames - out) g *= static_cast<double>(frames - 1 - i) / out;
      interleaved[2 * i] = static_cast<float>(left[i] * g);
      interleaved[2 * i + 1] = static_cast<float>(right[i] * g);
    }
    return interleaved;
  }
};

// Notes by name.
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99, A5 = 880.0, B5 = 987.77, C6 = 1046.5, E6 = 1318.5,
                 G4 = 392.0, A4 = 440.0;

std::vector<float> cueSamples(CueSound cue) {
  const double len = cueSoundDurationMs(cue) / 1000.0;
  Buffer b(static_cast<int>(std::lround(len * kCueRate)));
  switch (cue) {
    case CueSound::close:
      b.tone(0, 0.2, G5, G5, 0.8, 9);
      b.tone(0.18, 0.24, D5, D5 * 0.97, 0.8, 7);
      break;
    case CueSound::open:
      // A rising tone: a glide up an octave, landing on a bright note.
      b.tone(0, 0.3, A4, A5, 0.75, 2.5, 0, 0.2);
      b.tone(0.28, 0.2, A5, A5, 0.7, 8);
      break;
    case CueSound::squeeze:
      for (int k = 0; k < 3; ++k) b.tone(k * 0.11, 0.09, E5, E5, 0.8, 18);
      break;
    case CueSound::hold:
      // Times 1.5 is a fifth above G4, about 588 Hz, with the quieter G4 beneath it.
      b.tone(0, 0.42, G4 * 1.5, G4 * 1.5, 0.8, 2.2, 0, 0.15);
      b.tone(0, 0.42, G4, G4, 0.4, 2.2, 0, 0.1);
      break;
    case CueSound::blink:
      b.tone(0, 0.1, E6, E6, 0.8, 28, 0, 0.1);
      break;
    case CueSound::left:
      // Left and right differ by glide as well as by side: this one falls from 659 to 587 Hz, the
      // right one rises from 659 to about 674 Hz.
      b.tone(0, 0.26, E5, D5, 0.9, 9, -0.85);
      break;
    case CueSound::right:
      b.tone(0, 0.26, E5, G5 * 0.86, 0.9, 9, 0.85);
      break;
    case CueSound::up:
      b.tone(0, 0.28, C5, G5, 0.85, 7);
      break;
    case CueSound::down:
      b.tone(0, 0.28, G5, C5, 0.85, 7);
      break;
    case CueSound::centre:
      b.tone(0, 0.2, E5, E5, 0.85, 12);
      break;
    case CueSound::far: {
      // A soft, wide chord that swells and fades.
      for (double f : {C5, E5, G5, C6}) {
        // Only C5, at 523 Hz, leans left; the other three are above 600 Hz and lean right. The
        // slight upward drift of 0.2% keeps the chord from standing still.
        b.tone(0, 1.1, f, f * 1.002, 0.32, 1.6, f > 600 ? 0.4 : -0.4, 0.05);
      }
      break;
    }
    case CueSound::near:
      b.tone(0, 0.1, B5, B5, 0.85, 26);
      break;
    case CueSound::stretch: {
      const double notes[] = {C5, E5, G5, C6};
      // Each note starts 0.12 s after the one before and is shorter by as much, so the four end
      // together at 0.6 s.
      for (int k = 0; k < 4; ++k) b.tone(k * 0.12, 0.6 - k * 0.12, notes[k], notes[k], 0.7, 6);
      break;
    }
    case CueSound::next:
      b.tone(0, 0.08, A5 * 2, A5 * 2, 0.75, 40, 0, 0.05);
      break;
    case CueSound::done:
      // A two-note chime, high then lower, with bell partials.
      b.bell(0, E6 / 2, 0.6, 0.7);
      b.bell(0.2, C6 / 2, 0.6, 0.5);
      break;
  }
  // Caps the fade at a quarter of the cue: a cue of 0.1 s would fade over 0.025 s, not 0.04 s.
  const double fadeOut = std::min(0.04, len * 0.25);
  std::vector<float> s = b.finish(cue == CueSound::far ? 0.6 : 0.7, 0.003, fadeOut);
  if (cue == CueSound::far) {
    // Swell in over the first 0.25 s.
    for (int i = 0; i < b.frames && i < kCueRate / 4; ++i) {
      // A quarter sine from 0 to 1 over 11025 frames. It runs after the peak scaling and can only
      // lower samples, so the peak limit still holds.
      const double g = std::sin(static_cast<double>(i) / (kCueRate / 4) * std::numbers::pi / 2);
      s[2 * i] = static_cast<float>(s[2 * i] * g);
      s[2 * i + 1] = static_cast<float>(s[2 * i + 1] * g);
    }
  }
  return s;
}

}  // namespace

QByteArray wavBytes(const std::vector<float>& samples, int channels, int rate) {
  QByteArray b;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  b.append("RIFF");
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples.
  put32(b, 36 + dataBytes);
  b.append("WAVE");
  b.append("fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, channels);
  put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame. A stereo cue gives 44100 * 2 * 2 = 176400 and 4.
  put32(b, static_cast<std::uint32_t>(rate * channels * 2));
  put16(b, channels * 2);
  put16(b, 16);
  b.append("data");
  put32(b, dataBytes);
  b.reserve(b.size() + static_cast<int>(dataBytes));
  for (float s : samples) {
    // Clamping first makes samples beyond full scale flatten; without it they would wrap round to
    // the opposite sign.
    const int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    put16(b, v);
  }
  return b;
}

void writeSounds(const QString& dir) {
  for (CueSound cue : cueSoundValues()) {
    // The enum name becomes the file name, so renaming a cue renames its file.
    const QString name = QString::fromUtf8(enumName(cue).data(), static_cast<int>(enumName(cue).size()));
    writeFile(dir + "/" + name + ".wav", wavBytes(cueSamples(cue), 2, kCueRate));
  }
}

void writeAmbient(const QString& dir) {
  constexpr int rate = 32000;
  constexpr int seconds = 36;
  constexpr int n = rate * seconds;
  constexpr int overlap = rate * 2;  // the tail that is folded onto the head
  Rng rng(0xA3B1E);
  // Both noises run 2 s longer than the 36 s loop; that surplus is what fold blends into the
  // start.
  std::vector<double> wind(n + overlap), brook(n + overlap);
  // Wind: low-passed noise.
  double lp1 = 0, lp2 = 0;
  for (int i = 0; i < n + overlap; ++i) {
    const double w = rng.gauss();
    // Two one-pole low-pass filters in a row, each cutting off near 100 Hz at this rate, leave a
    // dull rumble. The factor 9 below makes up for the level they remove.
    lp1 += 0.02 * (w - lp1);
    lp2 += 0.02 * (lp1 - lp2);
    wind[i] = lp2 * 9;
  }
  // Brook: band-passed noise with a quick, irregular burble.
  double hp = 0, prev = 0, bp = 0, burble = 0;
  for (int i = 0; i < n + overlap; ++i) {
    const double w = rng.gauss();
    // A high-pass step; the low-pass that follows on bp leaves the band between. burble is a slow
    // average of random magnitudes and moves the brook's volume.
    hp = 0.97 * (hp + w - prev);
    prev = w;
    bp += 0.35 * (hp - bp);
    burble += 0.0015 * (std::abs(rng.gauss()) - burble);
    brook[i] = bp * (0.5 + 1.4 * burble);
  }
  // Fold the tail onto the head with an equal-power crossfade, so the loop has no seam.
  auto fold = [&](std::vector<double>& x) {
    for (int i = 0; i < overlap; ++i) {
      const double u = static_cast<double>(i) / overlap;
      // At i = 0 the result is x[n] alone, the sample that followed x[n - 1], so the end runs on
      // into the start. Squared sine and cosine add up to 1, which keeps the loudness of unrelated
      // noise steady.
      x[i] = x[i] * std::sin(u * std::numbers::pi / 2) + x[n + i] * std::cos(u * std::numbers::pi / 2);
    }
    x.resize(n);
  };
  fold(wind);
  fold(brook);
  std::vector<double> mix(n, 0.0);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;  // loop phase; all swells repeat whole times per loop
    // Two and five whole cycles per loop meet at the seam. The sum stays between 0.1 and 1, so the
    // wind does not drop out or flip sign.
    const double gust = 0.55 + 0.3 * std::sin(kTau * 2 * t + 0.4) + 0.15 * std::sin(kTau * 5 * t + 1.3);
    mix[i] = wind[i] * 0.32 * gust + brook[i] * 0.16;
  }
  // Birds: little phrases of chirps, placed around the loop and wrapped at its end.
  for (int phrase = 0; phrase < 14; ++phrase) {
    const double at = rng.range(0, seconds);
    const double base = rng.range(2600, 4200);
    // Gives 2 to 5 chirps. These draws continue the generator used for the noise, so changing the
    // noise length also changes the birds.
    const int chirps = 2 + rng.below(4);
    const double gain = rng.range(0.05, 0.11);
    for (int c = 0; c < chirps; ++c) {
      const double start = at + c * rng.range(0.09, 0.16);
      const double dur = rng.range(0.05, 0.11);
      const double up = rng.range(1.15, 1.5);
      double phase = 0;
      const int len = static_cast<int>(dur * rate);
      for (int i = 0; i < len; ++i) {
        const double u = static_cast<double>(i) / len;
        // The pitch rises from base to base * up halfway through and falls back again; the squared
        // envelope starts and ends it in silence.
        const double f = base * (1 + (up - 1) * std::sin(u * std::numbers::pi));
        phase += kTau * f / rate;
        const double env = std::sin(u * std::numbers::pi);
        // A chirp that starts 320 samples before the end carries on at index 0, so it sounds whole
        // across the loop point.
        const int idx = (static_cast<int>(start * rate) + i) % n;
        mix[idx] += gain * env * env * std::sin(phase);
      }
    }
  }
  double peak = 1e-6;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  std::vector<float> samples(n);
  // Only scaled, not faded: a fade at the ends would be heard as a dip on each repeat.
  for (int i = 0; i < n; ++i) samples[i] = static_cast<float>(mix[i] / peak * 0.6);
  writeFile(dir + "/nature.wav", wavBytes(samples, 1, rate));
}

}  // namespace pelu::assetgen
