#!/usr/bin/env bash
# Installs what the build needs (Debian packages) and configures build/.
# Sourced by ./run and ./test.
set -euo pipefail

GLORP_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-dejavu-core fonts-liberation fonts-dosis
  libbox2d-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

glorp_install_missing() {
  local missing=()
  for p in "${GLORP_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# glorp_build ROOT DIR TYPE [CMAKE OPTION...]: configures DIR as a TYPE build
# when it has none yet (the options are given again to an existing one) and
# builds it: everything, or only GLORP_TARGET when that is set.
glorp_build() {
  local root="$1" dir="$2" type="$3"
  shift 3
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  elif [ $# -gt 0 ]; then
    cmake -S "$root" -B "$dir" "$@" >/dev/null
  fi
  cmake --build "$dir" -j "$(nproc)" ${GLORP_TARGET:+--target "$GLORP_TARGET"}
}

# glorp_configure_and_build ROOT [CMAKE OPTION...]: the RelWithDebInfo build in build/.
glorp_configure_and_build() {
  local root="$1"
  shift
  glorp_build "$root" "$root/build" RelWithDebInfo "$@"
}
