// Writes the assets of a manifest into a resource root, skipping those whose
// files are newer than both the manifest and the generator itself.
#pragma once

#include "tools/assetgen/Manifest.h"

#include <string>

namespace glorp::assets {

struct GenerateOptions {
  std::string outDir;           // the resource root
  std::string stampPath;        // files older than this (and the manifest) are redone; empty: redo all
  std::string manifestPath;
  int threads = 0;              // 0: one per core
  bool force = false;
};

struct GenerateReport {
  int written = 0, upToDate = 0, failed = 0;
};

// The frame file of a sheet: <frames> with one <frame> per frame, row by row.
std::string frameFileText(const AssetEntry& sheet);

// Writes one asset's files; false (and *error) on failure.
bool writeAsset(const AssetEntry& a, const std::string& outDir, std::string* error);

GenerateReport generateAll(const Manifest& m, const GenerateOptions& options);

}  // namespace glorp::assets
