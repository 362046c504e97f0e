/*
 * Turns manifest entries into asset files, skipping those already newer than their inputs.
 * generateAll picks the stale entries and shares them among threads; writeAsset then draws,
 * synthesizes or copies one entry by its kind. Output goes to a temporary file first and reaches
 * its final name by a rename in commit, so a file under its final name is a finished one.
 */
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Sound.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace glorp::assets {

namespace fs = std::filesystem;

namespace {

// Writes through a temporary file so an interrupted run never leaves a
// truncated asset that looks up to date.
bool commit(const fs::path& tmp, const fs::path& final, std::string* error) {
  std::error_code ec;
  fs::rename(tmp, final, ec);
  if (ec) {
    // The message is built before the cleanup, because remove() overwrites ec.
    if (error) *error = "cannot rename " + tmp.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// The temporary lies beside its target, so the rename stays within one folder.
fs::path tmpFor(const fs::path& p) { return p.string() + ".tmp"; }

bool writeText(const fs::path& path, const std::string& text, std::string* error) {
  {
    // The inner block closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(tmpFor(path), std::ios::binary);
    out << text;
    if (!out) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return commit(tmpFor(path), path, error);
}

// Every file of the entry must exist and be strictly newer than the threshold; an equal time
// counts as stale.
bool upToDate(const AssetEntry& a, const fs::path& outDir, fs::file_time_type threshold) {
  for (const auto& f : a.files()) {
    std::error_code ec;
    auto t = fs::last_write_time(outDir / f, ec);
    if (ec || t <= threshold) return false;
  }
  return true;
}

}  // namespace

// Frames run left to right, then down: frame kSheetColumns starts the second row at x = 0, y =
// frameHeight. writeAsset places its drawings by the same formula, and the two must stay equal or
// the cuts miss the pictures.
std::string frameFileText(const AssetEntry& sheet) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frames>\n";
  for (int i = 0; i < sheet.frameCount; ++i) {
    int x = (i % kSheetColumns) * sheet.frameWidth, y = (i / kSheetColumns) * sheet.frameHeight;
    out << "  <frame><x>" << x << "</x><y>" << y << "</y><width>" << sheet.frameWidth << "</width><height>"
        << sheet.frameHeight << "</height><sourceWidth>" << sheet.frameWidth << "</sourceWidth><sourceHeight>"
        << sheet.frameHeight << "</sourceHeight><offsetX>0</offsetX><offsetY>0</offsetY></frame>\n";
  }
  out << "</frames>\n";
  return out.str();
}

bool writeAsset(const AssetEntry& a, const std::string& outDir, std::string* error) {
  const fs::path root(outDir);
  std::error_code ec;
  fs::create_directories((root / a.name).parent_path(), ec);
  if (a.kind == "image" || a.kind == "sheet") {
    if (a.width <= 0 || a.height <= 0) {
      if (error) *error = a.name + " has no size";
      return false;
    }
    Canvas canvas(a.width, a.height);
    if (a.kind == "image") {
      drawImage(canvas, a.desc, a.width, a.height);
    } else {
      for (int i = 0; i < a.frameCount; ++i) {
        int x = (i % kSheetColumns) * a.frameWidth, y = (i / kSheetColumns) * a.frameHeight;
        // The clip is in sheet pixels and keeps a frame's drawing from spilling into its
        // neighbours.
        canvas.setClip(x, y, a.frameWidth, a.frameHeight);
        // translate() adds to the current transform, so without this reset each frame would also
        // carry the offsets of the earlier ones.
        canvas.resetTransform();
        canvas.translate(x, y);
        drawFrame(canvas, a.desc, i, a.frameCount, a.frameWidth, a.frameHeight);
      }
      canvas.resetClip();
      canvas.resetTransform();
      if (!writeText(root / (a.name + ".xml"), frameFileText(a), error)) return false;
    }
    fs::path png = root / (a.name + ".png");
    if (!canvas.savePng(tmpFor(png).string(), error)) return false;
    return commit(tmpFor(png), png, error);
  }
  if (a.kind == "sound" || a.kind == "music") {
    fs::path ogg = root / (a.name + ".ogg");
    if (!writeOggVorbis(tmpFor(ogg).string(), synthesize(a.desc, a.name), kSoundRate, error)) return false;
    return commit(tmpFor(ogg), ogg, error);
  }
  if (a.kind == "font") {
    auto sources = a.desc.find("source");
    if (sources != a.desc.end() && sources->is_array()) {
      for (const auto& s : *sources) {
        // The first listed source that exists is used; later ones are not tried, even if the copy
        // fails.
        if (!s.is_string() || !fs::exists(s.get<std::string>())) continue;
        fs::path ttf = root / (a.name + ".ttf");
        fs::copy_file(s.get<std::string>(), tmpFor(ttf), fs::copy_options::overwrite_existing, ec);
        if (ec) {
          if (error) *error = "cannot copy " + s.get<std::string>() + ": " + ec.message();
          return false;
        }
        return commit(tmpFor(ttf), ttf, error);
      }
    }
    if (error) *error = a.name + ": none of its source fonts is installed";
    return false;
  }
  if (error) *error = a.name + ": unknown kind " + a.kind;
  return false;
}

GenerateReport generateAll(const Manifest& m, const GenerateOptions& options) {
  const fs::path out(options.outDir);
  // The threshold becomes the newer time of manifest and stamp. If neither can be read it stays at
  // the minimum, and assets that exist count as up to date.
  fs::file_time_type threshold = fs::file_time_type::min();
  for (const auto& p : {options.manifestPath, options.stampPath}) {
    std::error_code ec;
    if (p.empty()) continue;
    auto t = fs::last_write_time(p, ec);
    if (!ec && t > threshold) threshold = t;
  }
  // Filled before any thread starts and only read afterwards, so the workers need no lock for it.
  std::vector<const AssetEntry*> todo;
  GenerateReport report;
  for (const auto& a : m.assets()) {
    if (!options.force && upToDate(a, out, threshold))
      ++report.upToDate;
    else
      todo.push_back(&a);
  }
  std::atomic<size_t> next{0};
  std::atomic<int> written{0}, failed{0};
  std::mutex logMutex;
  auto work = [&]() {
    // The atomic increment hands each index to one worker, and a worker stops once its index
    // passes the end.
    for (size_t i = next++; i < todo.size(); i = next++) {
      std::string error;
      if (writeAsset(*todo[i], options.outDir, &error)) {
        ++written;
      } else {
        ++failed;
        // Keeps the error lines of different threads from mixing.
        std::lock_guard<std::mutex> lock(logMutex);
        std::cerr << "glorp-assetgen: " << todo[i]->name << ": " << error << "\n";
      }
    }
  };
  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  // No more threads than assets, but at least one, as hardware_concurrency() may return 0: 8
  // threads for 3 assets become 3.
  threads = std::max(1, std::min<int>(threads, static_cast<int>(todo.size())));
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread works too.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The workers use this function's locals by reference, so all must end before the counts are
  // read and the function returns.
  for (auto& t : pool) t.join();
  report.written = written;
  report.failed = failed;
  return report;
}

}  // namespace glorp::assets
