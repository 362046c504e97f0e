// glorp-assetgen: writes the game's resource root from assets/manifest.json.
//
//   glorp-assetgen --manifest assets/manifest.json --source assets --out build/assets [--force] [-j N]
//
// Every manifest asset is drawn or synthesised (placeholder art, Ogg Vorbis
// tones, Debian fonts under our three font names); the committed files of the
// source folder (built-in levels, tile-set files) are copied beside them.
// Assets whose files are newer than the manifest and this program are left
// alone, so a build without changes takes well under a second.
//
// Frame files ("sprites/<name>.xml") have this form, and the level build's
// sprite-sheet reader reads exactly these values:
//
//   <frames>
//     <frame><x>0</x><y>0</y><width>80</width><height>80</height>
//            <sourceWidth>80</sourceWidth><sourceHeight>80</sourceHeight>
//            <offsetX>0</offsetX><offsetY>0</offsetY></frame>
//     ...
//   </frames>
//
// One <frame> per frame in play order; x, y, width, height: the frame's
// rectangle in the picture "sprites/<name>.png" (pixels); sourceWidth,
// sourceHeight: the untrimmed frame size; offsetX, offsetY: where the
// rectangle's top-left corner sits inside the untrimmed frame (0 when not
// trimmed). All values are whole numbers written as text.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Manifest.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using namespace glorp::assets;

namespace {

std::string firstFontSource(const Manifest& m, const std::string& name) {
  const AssetEntry* a = m.find(name);
  if (!a) return {};
  auto sources = a->desc.find("source");
  if (sources == a->desc.end() || !sources->is_array()) return {};
  for (const auto& s : *sources)
    if (s.is_string() && fs::exists(s.get<std::string>())) return s.get<std::string>();
  return {};
}

// Copies the committed files (everything but the manifest) that are missing
// or older in the resource root. Answers the number copied, or -1 on failure.
int copyCommitted(const fs::path& source, const fs::path& out) {
  int copied = 0;
  std::error_code ec;
  if (!fs::is_directory(source)) return 0;
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path rel = fs::relative(it->path(), source);
    if (rel.parent_path().empty() && rel.stem() == "manifest") continue;
    fs::path dest = out / rel;
    std::error_code e2;
    if (fs::exists(dest, e2) && fs::last_write_time(dest, e2) >= fs::last_write_time(it->path(), e2) &&
        fs::file_size(dest, e2) == fs::file_size(it->path(), e2))
      continue;
    fs::create_directories(dest.parent_path(), e2);
    fs::copy_file(it->path(), dest, fs::copy_options::overwrite_existing, e2);
    if (e2) {
      std::cerr << "glorp-assetgen: cannot copy " << it->path() << ": " << e2.message() << "\n";
      return -1;
    }
    ++copied;
  }
  return ec ? -1 : copied;
}

}  // namespace

int main(int argc, char** argv) {
  GenerateOptions options;
  std::string source;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (arg == "--manifest") options.manifestPath = value();
    else if (arg == "--out") options.outDir = value();
    else if (arg == "--source") source = value();
    else if (arg == "--force") options.force = true;
    else if (arg == "-j") options.threads = std::atoi(value().c_str());
    else {
      std::cerr << "usage: glorp-assetgen --manifest FILE --out DIR [--source DIR] [--force] [-j N]\n";
      return 2;
    }
  }
  if (options.manifestPath.empty() || options.outDir.empty()) {
    std::cerr << "glorp-assetgen: --manifest and --out are required\n";
    return 2;
  }
  std::string error;
  auto manifest = Manifest::load(options.manifestPath, &error);
  if (!manifest) {
    std::cerr << "glorp-assetgen: " << error << "\n";
    return 1;
  }
  // A changed generator redraws everything: its own file is the stamp.
  std::error_code ec;
  options.stampPath = fs::canonical("/proc/self/exe", ec).string();
  setPainterFonts(firstFontSource(*manifest, "fonts/Distro"), firstFontSource(*manifest, "fonts/DISTROB"));
  fs::create_directories(options.outDir, ec);
  GenerateReport report = generateAll(*manifest, options);
  closePainterFonts();
  int copied = source.empty() ? 0 : copyCommitted(source, options.outDir);
  std::cout << "glorp-assetgen: " << report.written << " written, " << report.upToDate << " up to date, "
            << (copied < 0 ? 0 : copied) << " copied\n";
  return report.failed == 0 && copied >= 0 ? 0 : 1;
}
