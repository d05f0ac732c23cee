#!/usr/bin/env bash
# Installs the build tools the project needs, where they are missing (Debian).
set -euo pipefail

need=()
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
# A compiler cache: a build of sources already compiled once, in another
# build folder or another clone, takes seconds (the build uses it when found).
command -v ccache >/dev/null 2>&1 || need+=(ccache)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# talvore-export writes its run record with nlohmann's JSON library; the
# export tests decode the browser's screenshots with zlib.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
# The page tests read the browser's printed PDFs with pdfinfo and pdftotext.
command -v pdftotext >/dev/null 2>&1 || need+=(poppler-utils)
# The study file (NAME.toml) is read with toml++.
[ -f /usr/include/toml++/toml.h ] || need+=(libtomlplusplus-dev)
for extra in "$@"; do
  case "$extra" in
    valgrind) command -v valgrind >/dev/null 2>&1 || need+=(valgrind) ;;
    *) dpkg -s "$extra" >/dev/null 2>&1 || need+=("$extra") ;;
  esac
done

if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${need[@]}"
fi
