#!/usr/bin/env bash
# Builds the static WebAssembly libraries the browser build links against, from Debian's
# own source packages, into a cache folder outside the source tree:
#   tools/web/build_libs.sh PREFIX
# PREFIX/.complete marks a finished build; a second run with it present does nothing.
# Needs emscripten, dpkg-dev and a deb-src entry (web.sh sees to all three).
set -euo pipefail
prefix="$1"
if [[ -f "$prefix/.complete" ]]; then exit 0; fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"  # acorn, for emcc with a node of its own
jobs="${SLINGFALL_JOBS:-$(nproc)}"
work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$work/src" "$prefix"
cd "$work/src"
# Source packages: the suite's current version first; a source file the mirror lacks
# (it happens with security updates) falls back to the main suite's version.
for pkg in libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d freetype nlohmann-json3; do
    if ! apt-get source -q "$pkg" >"$work/$pkg.log" 2>&1; then
        version=$(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -V | head -1)
        apt-get source -q "$pkg=$version" >>"$work/$pkg.log" 2>&1 || { cat "$work/$pkg.log"; exit 1; }
    fi
done
src() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_CXX_FLAGS=-fexceptions)
build() {  # NAME SOURCE-DIR CMAKE-OPTIONS...
    local name="$1" dir="$2"
    shift 2
    echo "web libraries: $name"
    emcmake cmake -S "$dir" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log"; exit 1; }
}

# Single-threaded: the page then needs no cross-origin isolation headers.
build sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build box2d "$(src box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build freetype "$(src freetype)" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build sdl2-image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2-ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# WAV and Ogg Vorbis (the decoder inside the mixer's own source); nothing else.
build sdl2-mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
build nlohmann-json "$(src nlohmann-json3)" -DJSON_BuildTests=OFF

rm -rf "$work"
touch "$prefix/.complete"
