/*
 * Writes short mono WAV and Ogg Vorbis files holding a 440 Hz tone, and makes the directories the
 * tests keep them in. Both writers draw their samples from one generator, so equal length and rate
 * give equal sample counts. The WAV is assembled in memory with its sizes worked out beforehand,
 * while the Ogg is encoded in chunks and written page by page.
 */
#include "audio_files.h"

#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {
namespace {

std::vector<float> tone(int64_t ms, int rate) {
  // Whole samples only: 100 ms at 44100 Hz gives 4410, and a fraction is dropped.
  std::vector<float> s(static_cast<size_t>(ms * rate / 1000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * float(i) / float(rate));
  return s;
}

// Low byte first, as RIFF wants on any host: 0x1234 becomes 34 12.
void put16(std::string& b, uint16_t v) {
  b += char(v & 0xff);
  b += char(v >> 8);
}
void put32(std::string& b, uint32_t v) {
  put16(b, uint16_t(v & 0xffff));
  put16(b, uint16_t(v >> 16));
}

}  // namespace

void writeWav(const std::filesystem::path& path, int64_t ms, int rate) {
  std::vector<float> s = tone(ms, rate);
  std::string data;
  // Through int16_t first, so negative samples keep their two's complement bits: -9830 is stored
  // as 0xD99A.
  for (float f : s) put16(data, uint16_t(int16_t(f * 32767)));
  std::string b = "RIFF";
  // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data
  // chunk's head.
  put32(b, uint32_t(36 + data.size()));
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, uint32_t(rate));
  put32(b, uint32_t(rate * 2));
  put16(b, 2);
  put16(b, 16);
  b += "data";
  put32(b, uint32_t(data.size()));
  b += data;
  std::ofstream(path, std::ios::binary) << b;
}

void writeOgg(const std::filesystem::path& path, int64_t ms, int rate) {
  std::vector<float> s = tone(ms, rate);
  std::ofstream out(path, std::ios::binary);
  auto writePage = [&out](const ogg_page& pg) {
    out.write(reinterpret_cast<const char*>(pg.header), pg.header_len);
    out.write(reinterpret_cast<const char*>(pg.body), pg.body_len);
  };

  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 1, rate, 0.1f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);

  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing ends the header pages here, since Vorbis audio must begin on a fresh page.
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg)) writePage(pg);

  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min<size_t>(1024, s.size() - pos);
    // Writing zero samples tells the encoder the input is over; the page then marked as last ends
    // the loop. 4410 samples go in as four chunks of 1024, one of 314, then this.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i) buf[0][i] = s[pos + i];
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg)) {
          writePage(pg);
          if (ogg_page_eos(&pg)) eos = true;
        }
      }
    }
  }
  // The block and the encoder state refer to vi, so it is cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

std::filesystem::path scratchDir(const char* name) {
  std::string leaf = name;
  std::replace(leaf.begin(), leaf.end(), '/', '-');  // parameterised test names hold a slash
  auto dir = std::filesystem::temp_directory_path() / ("glorp-audio-" + std::to_string(::getpid()) + "-" + leaf);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace audiotest
