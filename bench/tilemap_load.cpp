// Loading a large level file: 400 x 100 cells, three zlib layers, 500 objects
// with properties. The XML parse and inflate benchmarks beside it show how much
// of the load those two take; the loader's own bookkeeping is the difference.
//
// BM_LoadLargeMapVsFloor alternates our load with the floor, what any loader
// of the file must do (pugixml's parse, then Base64 and inflate of every
// layer, no model). BM_FirstLoadFreshProcess runs this program again, once
// per sample, as "--first-load ours|floor" so that each load meets a fresh
// heap. BM_LimitMapMemory runs it as "--limit-map": a map at the loader's own
// cell limit (2 M cells: two 1024 x 1024 layers), the process's peak memory,
// and what it holds once the map is gone.

#include "tilemap/Zarn.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Inflate.h"
#include "platform/codec/XmlElement.h"
#include "platform/system/Random.h"

#include "ChildProcess.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/Memory.h"

namespace {

constexpr int kWidth = 400, kHeight = 100;

using Clock = std::chrono::steady_clock;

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

std::string zlibLayer(int seed, int width = kWidth, int height = kHeight) {
  std::string raw;
  for (int i = 0; i < width * height; ++i) {
    uint32_t gid = ((i * 7 + seed) % 11 == 0) ? 0 : uint32_t((i * 13 + seed) % 64 + 1);
    for (int b = 0; b < 4; ++b) raw += char((gid >> (8 * b)) & 0xFF);
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  packed.resize(size);
  return base64(packed);
}

std::string makeMap(int layers, int objects, int width = kWidth, int height = kHeight) {
  {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" tilewidth=\"32\" tileheight=\"32\">\n <properties>\n"
                    "  <property name=\"twoStarScore\" value=\"1500\"/>\n  <property name=\"Physics:Scale\" value=\"30\"/>\n"
                    " </properties>\n <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">\n"
                    "  <image source=\"ground.png\" width=\"256\" height=\"256\"/>\n";
    for (int id = 0; id < 64; id += 4)
      s += "  <tile id=\"" + std::to_string(id) +
           "\"><properties><property name=\"HasBody\" value=\"True\"/></properties></tile>\n";
    s += " </tileset>\n";
    for (int l = 0; l < layers; ++l)
      s += " <layer name=\"Layer" + std::to_string(l) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">\n  <data encoding=\"base64\" compression=\"zlib\">\n   " +
           zlibLayer(l, width, height) +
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

// What any loader of the file must do: parse the XML, then decode and inflate
// every layer. Answers the cells decoded.
size_t loadFloor(const std::string& text) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return 0;
  size_t cells = 0;
  for (pugi::xml_node layer : doc.child("map").children("layer")) {
    const size_t cap = size_t(layer.attribute("width").as_uint()) * layer.attribute("height").as_uint() * 4;
    std::string packed = platform::decodeBase64(layer.child("data").child_value());
    cells += platform::inflate(packed, platform::Framing::Zlib, cap).data.size() / 4;
  }
  return cells;
}

size_t loadOurs(tilemap::Zarn& zarn, const std::string& text) {
  auto map = zarn.loadMapFromText(text, "levelobjects/large.tmx", ".", nullptr);
  return map ? 1 : 0;
}

// Ours and the floor in turn, one of each per iteration.
void BM_LoadLargeMapVsFloor(benchmark::State& state) {
  platform::keepFreedMemory(platform::kKeptFreedMemory);
  platform::Random random;
  tilemap::Zarn zarn({.random = &random});
  const std::string& text = largeMap();
  double ours = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(loadOurs(zarn, text));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(loadFloor(text));
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    floor += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = 1e6 * ours / n;
  state.counters["reference_us"] = 1e6 * floor / n;
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}
BENCHMARK(BM_LoadLargeMapVsFloor)->Unit(benchmark::kMillisecond);

// --- Runs in a fresh process (this program started again with a mode).

std::string selfPath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Starts this program with the arguments and answers the one number it
// prints (a negative one when it fails).
double runChild(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const std::string self = selfPath();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(self.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  const std::string out = glorp::bench::readChildOutput(fds[0], pid, status);
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::strtod(out.c_str(), nullptr);
}

using glorp::bench::median;

// One load of the large map in a fresh process, ours and the floor in turn
// (both start the same way: the map's text made, then the clock started).
void BM_FirstLoadFreshProcess(benchmark::State& state) {
  std::vector<double> ours, floor;
  for (auto _ : state) {
    const double a = runChild({"--first-load", "ours"});
    const double b = runChild({"--first-load", "floor"});
    if (a < 0 || b < 0) {
      state.SkipWithError("the fresh process failed");
      return;
    }
    ours.push_back(a);
    floor.push_back(b);
    state.SetIterationTime(a * 1e-6);
  }
  const double o = median(ours), f = median(floor);
  state.counters["ours_us"] = o;
  state.counters["reference_us"] = f;
  state.counters["ratio"] = f > 0 ? o / f : 0;
}
BENCHMARK(BM_FirstLoadFreshProcess)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The resident memory now and at its peak (bytes).
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}
size_t peakResidentBytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// The map at the loader's cell limit, in MB: the process's peak, the part of
// it the load added, and what the process holds once the map is gone.
void BM_LimitMapMemory(benchmark::State& state) {
  double peak = 0, load = 0, after = 0;
  for (auto _ : state) {
    peak = runChild({"--limit-map", "peak"});
    load = runChild({"--limit-map", "load"});
    after = runChild({"--limit-map", "after"});
    if (peak < 0 || load < 0 || after < 0) {
      state.SkipWithError("the fresh process failed");
      return;
    }
    state.SetIterationTime(1e-3);
  }
  state.counters["peak_MB"] = peak;
  state.counters["load_MB"] = load;
  state.counters["after_MB"] = after;
}
BENCHMARK(BM_LimitMapMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int childMain(const std::string& mode, const std::string& what) {
  platform::keepFreedMemory(platform::kKeptFreedMemory);
  if (mode == "--first-load") {
    const std::string& text = largeMap();
    platform::Random random;
    tilemap::Zarn zarn({.random = &random});
    const auto t0 = Clock::now();
    size_t done = what == "floor" ? loadFloor(text) : loadOurs(zarn, text);
    const auto t1 = Clock::now();
    if (done == 0) return 1;
    std::printf("%.1f\n", 1e6 * std::chrono::duration<double>(t1 - t0).count());
    return 0;
  }
  // --limit-map: two 1024 x 1024 layers, no objects.
  std::string text = makeMap(2, 0, 1024, 1024);
  platform::Random random;
  tilemap::Zarn zarn({.random = &random});
  const size_t before = residentBytes();
  auto map = zarn.loadMapFromText(text, "levelobjects/limit.tmx", ".", nullptr);
  if (!map) return 1;
  const size_t peak = peakResidentBytes();
  map.reset();
  text.clear();
  text.shrink_to_fit();
  const size_t left = residentBytes();
  const double mb = 1.0 / (1 << 20);
  const size_t bytes = what == "after" ? left : what == "load" ? peak - std::min(peak, before) : peak;
  std::printf("%.1f\n", double(bytes) * mb);
  return 0;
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

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], "--first-load") == 0 || std::strcmp(argv[1], "--limit-map") == 0))
    return childMain(argv[1], argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
