#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test.
# Non-interactive and idempotent; uses sudo when not run as root.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libgl-dev libxcb1-dev
  # codecs and formats
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libtiff-dev libgif-dev libraw-dev
  libexiv2-dev libzip-dev libcurl4-openssl-dev libheif-dev libwebp-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool openbox fonts-nanum
  imagemagick graphicsmagick netpbm python3 python3-pil libtiff-tools giflib-tools
  libjpeg-turbo-progs ffmpeg poppler-utils unzip hyperfine libvips-tools time exiv2
  # metafile reader for the codec tests
  libwmf-bin
  # draws EPS files that carry no preview
  ghostscript
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
