/*
 * Turns a manifest entry into mono float samples and encodes such samples as an Ogg Vorbis file.
 * Synthesis takes one of two paths: a sixteen-note tune, or an effect built sample by sample from
 * a voice's pitch curve, waveform and envelope. Both take their pitch and pseudo-random choices
 * from a hash of the entry's name, so equal input gives equal samples. The encoder works on any
 * finished buffer and drives libvorbis and libogg through headers, audio blocks, end mark and
 * teardown, in that order.
 */
#include "tools/assetgen/Sound.h"

#include "tools/assetgen/Art.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace glorp::assets {
namespace {

// Gain from 0 to 1: a linear rise, a hold, then a linear fall to the end. With len 0.2 and release
// 0.05, t = 0.175 gives 0.5. The attack is tested first, so it wins where the ramps overlap.
double envelope(double t, double len, double attack = 0.01, double release = 0.05) {
  if (t < attack) return t / attack;
  if (t > len - release) return std::max(0.0, (len - t) / release);
  return 1;
}

// A deterministic noise source, so the same manifest gives the same file.
struct Noise {
  unsigned state;
  double next() {
    // Relies on unsigned wraparound. The top 24 bits divided by 2^23 give a value from -1 up to,
    // but not including, 1.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 8388608.0 - 1.0;
  }
};

void melody(std::vector<float>& out, double root, double seconds, unsigned seed, bool bass) {
  static const double scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic over two octaves
  const int notes = 16;
  const double noteLen = seconds / notes;
  Noise pick{seed};
  std::vector<double> tune;
  for (int i = 0; i < notes; ++i) {
    pick.next();
    // Only the advanced state is used; the modulo must match the number of scale entries. Entry 7
    // turns a 440 Hz root into about 659 Hz.
    tune.push_back(root * std::pow(2.0, scale[(pick.state >> 5) % 8] / 12.0));
  }
  size_t n = static_cast<size_t>(seconds * kSoundRate);
  out.assign(n, 0.f);
  double phase = 0, bassPhase = 0;
  for (size_t s = 0; s < n; ++s) {
    double t = static_cast<double>(s) / kSoundRate;
    // Rounding could yield 16 near the end, so the index is capped to stay inside tune.
    int note = std::min(notes - 1, static_cast<int>(t / noteLen));
    double local = t - note * noteLen;
    // Accumulating phase, rather than computing it from t, keeps the wave continuous when the note
    // changes.
    phase += 2 * M_PI * tune[note] / kSoundRate;
    double v = 0.35 * std::sin(phase) * envelope(local, noteLen, 0.01, noteLen * 0.4);
    if (bass) {
      // The bass line repeats every four notes, so the stream loops without a seam.
      double b = root / 2 * (note / 4 % 2 ? 1.5 : 1.0);
      bassPhase += 2 * M_PI * b / kSoundRate;
      v += 0.2 * std::sin(bassPhase);
    }
    out[s] = static_cast<float>(v);
  }
  // Fade the last and first few milliseconds so the loop point does not click.
  size_t edge = kSoundRate / 100;
  // The gain starts at 0, so the first and last samples become silent. Testing s < n keeps both
  // indexes valid in buffers shorter than the fade.
  for (size_t s = 0; s < edge && s < n; ++s) {
    float g = static_cast<float>(s) / edge;
    out[s] *= g;
    out[n - 1 - s] *= g;
  }
}

}  // namespace

std::vector<float> synthesize(const nlohmann::json& desc, const std::string& name) {
  const std::string voice = descText(desc, "voice", "blip");
  // The hash scales the pitch by 0.8 to 1.2, so 440 Hz lands between 352 and 528 Hz.
  unsigned h = stableHash(name);
  // Names of one pattern (land_1, land_2 ...) share a voice but differ in pitch.
  double freq = descNumber(desc, "freq", 440) * (0.8 + (h % 401) / 1000.0);
  double seconds = descNumber(desc, "ms", 200) / 1000.0;
  std::vector<float> out;
  if (descText(desc, "kind") == "music" || voice == "melody" || voice == "melody_short") {
    melody(out, freq, seconds, h, voice == "melody");
    return out;
  }
  size_t n = static_cast<size_t>(seconds * kSoundRate);
  out.assign(n, 0.f);
  bool loop = descFlag(desc, "loop");
  Noise noise{h};
  double phase = 0, lp = 0;
  for (size_t s = 0; s < n; ++s) {
    double t = static_cast<double>(s) / kSoundRate, u = t / seconds;
    // Loops fade for just 5 ms at each end, while one-shot sounds fade over their whole second
    // half.
    double env = loop ? envelope(t, seconds, 0.005, 0.005) : envelope(t, seconds, 0.005, seconds * 0.5);
    double f = freq, v = 0;
    // u goes from 0 towards 1 across the sound, so sweep_up ends near three times its pitch. The
    // arpeggio takes four steps of four semitones: 440, 554, 698 and 880 Hz.
    if (voice == "sweep_up") f = freq * (1 + 2 * u);
    else if (voice == "sweep_down") f = freq * (2 - 1.5 * u);
    else if (voice == "chirp") f = freq * (1 + 0.6 * std::sin(u * M_PI * 3));
    else if (voice == "arpeggio") f = freq * std::pow(2.0, std::floor(u * 4) * 4 / 12.0);
    else if (voice == "thud") f = freq * (1.5 - u);
    phase += 2 * M_PI * f / kSoundRate;
    if (voice == "noise" || voice == "noise_loop") {
      // Filtered noise: the frequency sets how bright it sounds.
      double a = std::min(1.0, freq / kSoundRate * 6);
      // One-pole low-pass: lp moves by the fraction a towards each new noise value. At 440 Hz a is
      // about 0.12; from 3675 Hz it is 1 and nothing is filtered.
      lp += a * (noise.next() - lp);
      v = lp * (voice == "noise" ? (1 - u) : 0.8) * 1.6;
    } else if (voice == "chord" || voice == "chord_minor") {
      double third = voice == "chord" ? 1.2599 : 1.1892;
      // The factors are equal-tempered intervals of 4 or 3 semitones and 7 semitones. Phase must
      // stay unwrapped, because wrapping it at 2 pi would make the multiplied phases jump.
      v = (std::sin(phase) + std::sin(phase * third) + std::sin(phase * 1.4983)) / 3 *
          (1 + 0.3 * std::sin(2 * M_PI * 5 * t));
    } else if (voice == "buzz") {
      v = (std::fmod(phase / (2 * M_PI), 1.0) * 2 - 1) * 0.5 * (loop ? 1 : 1 - 0.5 * u);
    } else if (voice == "thud") {
      v = std::sin(phase) * (1 - u) + noise.next() * 0.15 * (1 - u) * (1 - u);
    } else {
      v = std::sin(phase) + 0.3 * std::sin(2 * phase);
    }
    out[s] = static_cast<float>(std::clamp(v * env * 0.6, -1.0, 1.0));
  }
  return out;
}

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(f);
    if (error) *error = "vorbis encoder refused the settings";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "glorp-assetgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // Deriving the stream serial from the path keeps repeated runs identical; the mask keeps it
  // non-negative.
  ogg_stream_init(&os, static_cast<int>(stableHash(path) & 0x7fffffff));
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  // The three headers go in first and are flushed to pages of their own, so audio begins on a
  // fresh page as Ogg Vorbis requires.
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  bool ok = true;
  auto writePage = [&]() {
    // After one failed write the remaining ones are skipped, but encoding continues to the normal
    // cleanup.
    ok = ok && std::fwrite(og.header, 1, og.header_len, f) == static_cast<size_t>(og.header_len);
    ok = ok && std::fwrite(og.body, 1, og.body_len, f) == static_cast<size_t>(og.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) writePage();
  const size_t chunk = 1024;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t count = std::min(chunk, samples.size() - pos);
    if (count == 0) {
      // Zero samples tells libvorbis that the input has ended. A buffer of 2500 samples goes in as
      // 1024, 1024, 452 and then 0.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      std::copy(samples.begin() + pos, samples.begin() + pos + count, buffer[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      pos += count;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          writePage();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (count == 0 && !eos) {
      // Everything is flushed once the encoder has handed out its last block.
      while (ogg_stream_flush(&os, &og) != 0) writePage();
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // fclose comes first in the expression so the file is closed even after a failed write; it can
  // also report errors from buffered data.
  ok = std::fclose(f) == 0 && ok;
  if (!ok && error) *error = "write failed for " + path;
  return ok;
}

}  // namespace glorp::assets
