// Loading a large level file: 400 x 100 cells, three zlib layers, 500 objects
// with properties. The XML parse and inflate benchmarks beside it show how much
// of the load those two take; the loader's own bookkeeping is the difference.

#include "tilemap/Zarn.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Inflate.h"
#include "platform/codec/XmlElement.h"
#include "platform/system/Random.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400, kHeight = 100;

std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (i + 1 < bytes.size() ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string zlibLayer(int seed) {
  std::string raw;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    uint32_t gid = ((i * 7 + seed) % 11 == 0) ? 0 : uint32_t((i * 13 + seed) % 64 + 1);
    for (int b = 0; b < 4; ++b) raw += char((gid >> (8 * b)) & 0xFF);
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  packed.resize(size);
  return base64(packed);
}

std::string makeMap(int layers, int objects) {
  {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\" tilewidth=\"32\" tileheight=\"32\">\n <properties>\n"
                    "  <property name=\"twoStarScore\" value=\"1500\"/>\n  <property name=\"Physics:Scale\" value=\"30\"/>\n"
                    " </properties>\n <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">\n"
                    "  <image source=\"ground.png\" width=\"256\" height=\"256\"/>\n";
    for (int id = 0; id < 64; id += 4)
      s += "  <tile id=\"" + std::to_string(id) +
           "\"><properties><property name=\"HasBody\" value=\"True\"/></properties></tile>\n";
    s += " </tileset>\n";
    for (int l = 0; l < layers; ++l)
      s += " <layer name=\"Layer" + std::to_string(l) + "\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
           std::to_string(kHeight) + "\">\n  <data encoding=\"base64\" compression=\"zlib\">\n   " + zlibLayer(l) +
           "\n  </data>\n </layer>\n";
    s += " <objectgroup name=\"Physics\" color=\"#a0a0a4\">\n";
    for (int i = 0; i < objects; ++i) {
      s += "  <object id=\"" + std::to_string(i + 1) + "\" name=\"Block" + std::to_string(i) + "\" type=\"Block\" x=\"" +
           std::to_string(i * 25 % 12800) + "\" y=\"" + std::to_string(i * 7 % 3200) +
           "\" width=\"64\" height=\"32\">\n   <properties>\n"
           "    <property name=\"material\" value=\"wood\"/>\n    <property name=\"density\" value=\"1.5\"/>\n"
           "    <property name=\"points\" value=\"[0,0,64,0,64,32,0,32]\"/>\n"
           "    <property name=\"isSensor\" value=\"false\"/>\n   </properties>\n  </object>\n";
    }
    s += " </objectgroup>\n</map>\n";
    return s;
  }
}

const std::string& largeMap() {
  static const std::string text = makeMap(3, 500);
  return text;
}

void BM_LoadLargeMap(benchmark::State& state) {
  platform::Random random;
  tilemap::Zarn zarn({.random = &random});
  const std::string& text = largeMap();
  for (auto _ : state) {
    auto map = zarn.loadMapFromText(text, "levelobjects/large.tmx", ".", nullptr);
    benchmark::DoNotOptimize(map);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

// The two halves of the large map on their own.
void BM_LoadLayersOnly(benchmark::State& state) {
  tilemap::Zarn zarn({});
  const std::string text = makeMap(3, 0);
  for (auto _ : state) benchmark::DoNotOptimize(zarn.loadMapFromText(text, "large.tmx", ".", nullptr));
}
BENCHMARK(BM_LoadLayersOnly)->Unit(benchmark::kMillisecond);

void BM_LoadObjectsOnly(benchmark::State& state) {
  tilemap::Zarn zarn({});
  const std::string text = makeMap(0, 500);
  for (auto _ : state) benchmark::DoNotOptimize(zarn.loadMapFromText(text, "large.tmx", ".", nullptr));
}
BENCHMARK(BM_LoadObjectsOnly)->Unit(benchmark::kMillisecond);

void BM_ParseXmlOnly(benchmark::State& state) {
  const std::string& text = largeMap();
  for (auto _ : state) benchmark::DoNotOptimize(platform::XmlElement::parse(text));
}
BENCHMARK(BM_ParseXmlOnly)->Unit(benchmark::kMillisecond);

void BM_InflateThreeLayersOnly(benchmark::State& state) {
  std::vector<std::string> packed;
  for (int l = 0; l < 3; ++l) packed.push_back(platform::decodeBase64(zlibLayer(l)));
  for (auto _ : state)
    for (const auto& p : packed) benchmark::DoNotOptimize(platform::inflate(p, platform::Framing::Zlib, kWidth * kHeight * 4 + 1));
}
BENCHMARK(BM_InflateThreeLayersOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
