#!/usr/bin/env bash
# The web build: the same game for a phone's browser, built with Debian's Emscripten.
#   scripts/web.sh            build build-web/ (packwarden.html, .js, .wasm, .data)
#   scripts/web.sh --serve [PORT]   build, then serve build-web/ on 127.0.0.1:PORT (default 8016)
#   scripts/web.sh --test [ENGINE...]  build, then play it in Chromium, Firefox and WebKit (or
#                             the engines named) headless, side by side (web/browser_test.js),
#                             time their first frames (web/first_frame.js), and check that
#                             Chromium plays the desktop's game (web/sim_compare.js)
# The libraries the game links are built for the web from Debian's source packages, once, into
# build-web/deps (delete a library's folder there to build it again).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
build="$ROOT/build-web"
deps="$build/deps"
prefix="$deps/prefix"
jobs=${PACKWARDEN_JOBS:-6}
mode=build
port=8016
engines=()
case ${1:-} in
  "") ;;
  --serve) mode=serve; port=${2:-8016} ;;
  --test) mode=test; shift; engines=("$@") ;;
  *) echo "usage: scripts/web.sh [--serve [PORT] | --test [chromium|firefox|webkit...]]" >&2; exit 2 ;;
esac
# All three engines a phone's browser may run unless some are named.
[ $mode = test ] && [ ${#engines[@]} -eq 0 ] && engines=(chromium firefox webkit)

# Debian's emcc finds its acorn only here while the Node on the PATH is not Debian's own.
export NODE_PATH=/usr/share/nodejs
tools=(emscripten node-acorn dpkg-dev fonts-dejavu-core fonttools python3 binaryen brotli gzip)
if [ $mode = test ]; then
  tools+=(chromium)  # the comparison with the desktop's game plays in Chromium
  for e in "${engines[@]}"; do
    case $e in
      chromium) tools+=(chromium) ;;
      firefox) tools+=(firefox-esr) ;;
      # WebKitGTK's WebDriver brings its MiniBrowser; it needs a display, Xvfb's.
      webkit) tools+=(webkit2gtk-driver xvfb xauth) ;;
      *) echo "web.sh: unknown engine $e (chromium, firefox, webkit)" >&2; exit 2 ;;
    esac
  done
  # A Node from elsewhere brings its own npm, and conflicts with Debian's.
  command -v npm >/dev/null || tools+=(npm)
fi
"$ROOT/scripts/bootstrap.sh" "${tools[@]}"

source "$ROOT/scripts/common.sh"  # ensure_sources

# fetch SOURCE-PACKAGE: unpacks Debian's source (with Debian's patches) into deps/src once.
fetch() {
  local pkg=$1
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit 2>/dev/null || true)
  if [ -z "$dir" ]; then
    ensure_sources
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -q "$pkg" >"$deps/src/$pkg.log" 2>&1) ||
      { cat "$deps/src/$pkg.log" >&2; echo "web.sh: apt-get source $pkg failed" >&2; exit 1; }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
  fi
  echo "$dir"
}

# C++ errors are emulated exceptions (CMakeLists.txt says why): the game and every C++ library
# built alike (the kinds do not link together). A C++ library built with other flags is built again.
cxx_flags=-fexceptions
cxx_deps=" fmt spdlog nlohmann_json cli11 pugixml "

# dep NAME SOURCE-PACKAGE[/FOLDER] [cmake options...]: builds and installs one library into
# deps/prefix; FOLDER is where in the source its CMake project is, when not at the top.
dep() {
  local name=$1 pkg=${2%%/*} sub=
  [[ $2 == */* ]] && sub=/${2#*/}
  shift 2
  if [ -f "$deps/$name/.installed" ] && { [[ $cxx_deps != *" $name "* ]] ||
    [ "$(cat "$deps/$name/.installed")" = "$cxx_flags" ]; }; then
    return
  fi
  local src
  src=$(fetch "$pkg")
  echo "web.sh: building $name for the web from $(basename "$src")"
  rm -rf "$deps/$name"
  emcmake cmake -S "$src$sub" -B "$deps/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CXX_FLAGS=$cxx_flags" "$@" >"$deps/$name.log" 2>&1 &&
    cmake --build "$deps/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/$name" >>"$deps/$name.log" 2>&1 ||
    { tail -30 "$deps/$name.log" >&2; echo "web.sh: building $name failed (log: $deps/$name.log)" >&2; exit 1; }
  echo "$cxx_flags" >"$deps/$name/.installed"
}

# Sources first, one at a time (apt-get may have to update its lists); then three lines of
# builds side by side, since configuring for the web is slow and mostly serial.
for pkg in libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d fmtlib spdlog \
  nlohmann-json3 cli11 pugixml libzstd zlib; do
  fetch "$pkg" >/dev/null
done
sdl_line() {
  dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  dep sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  dep sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON
}
font_line() {
  # FreeType on the maps' zlib: with a copy of its own, the two would clash at the link.
  zlib_dep
  dep freetype-zlib freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
rest_line() {
  dep fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
  dep spdlog spdlog -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF
  dep nlohmann_json nlohmann-json3 -DJSON_BuildTests=OFF
  dep cli11 cli11 -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
  # The maps' XML and compressed layers.
  dep pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF
  dep zstd libzstd/build/cmake -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF \
    -DZSTD_LEGACY_SUPPORT=OFF
}
# zlib with its own configure: its CMake project names the static and the shared library alike,
# which collide where every library is static.
zlib_dep() {
  [ -f "$deps/zlib/.installed" ] && return
  local src
  src=$(fetch zlib)
  echo "web.sh: building zlib for the web from $(basename "$src")"
  rm -rf "$deps/zlib"
  cp -a "$src" "$deps/zlib"
  (cd "$deps/zlib" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$deps/zlib.log" 2>&1 ||
    { tail -30 "$deps/zlib.log" >&2; echo "web.sh: building zlib failed (log: $deps/zlib.log)" >&2; exit 1; }
  touch "$deps/zlib/.installed"
}
pids=()
sdl_line & pids+=($!)
font_line & pids+=($!)
rest_line & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || exit 1
dep sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# The game's font cut down to the letters its text is written in (Latin with its accents,
# punctuation, currency signs) and the arrows its hints point with: a third of the download less.
font="$build/font/DejaVuSans.ttf"
unicodes='U+0020-007E,U+00A0-024F,U+0300-036F,U+2000-206F,U+20A0-20CF,U+2190-21FF'
mkdir -p "$build/font"
if [ ! -f "$font" ] || [ /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -nt "$font" ] ||
  [ "$(cat "$font.unicodes" 2>/dev/null)" != "$unicodes" ]; then
  pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --output-file="$font" \
    --unicodes="$unicodes"
  echo "$unicodes" >"$font.unicodes"
fi

# The game itself, made small for the download: -Oz with LTO (emcc runs binaryen's wasm-opt too).
# Box2D is built with it from the same Debian source as on the desktop (cmake/box2d.cmake).
emcmake cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPACKWARDEN_BOX2D_SOURCE="$(fetch box2d)" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG -flto" "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Oz -flto" \
  -DPACKWARDEN_WEB_FONT="$font" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DPACKWARDEN_BENCH=OFF >/dev/null
cmake --build "$build" --target packwarden -j "$jobs"

# Installable and offline: the manifest, the icons drawn from our sprite sheet, and the service
# worker that keeps this build's files under a name of its own.
cp "$ROOT/web/packwarden.webmanifest" "$build/"
# The game's own privacy page, which the page opens beside itself.
cp "$ROOT/content/privacy.html" "$build/"
python3 "$ROOT/web/make_icons.py" "$ROOT/content" "$build/icons"
files=(packwarden.html packwarden.js packwarden.wasm packwarden.data packwarden.webmanifest privacy.html)
for f in "$build"/icons/icon-*.png; do files+=("icons/$(basename "$f")"); done
version=$(cd "$build" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" "$ROOT/web/sw.js" >"$build/sw.js"

# Each file also compressed, for a server that sends what the browser takes (web/serve.js).
for f in "${files[@]}" sw.js; do
  gzip -9 -n -k -f "$build/$f"
  brotli -q 11 -k -f "$build/$f"
done
total=0
for f in "${files[@]}" sw.js; do
  total=$((total + $(stat -c %s "$build/$f.br")))
done
ls -l "$build"/packwarden.{html,js,wasm,data} | awk '{ print "web.sh: " $5 " bytes " $9 }'
echo "web.sh: $total bytes with brotli, every file (build $version)"

case $mode in
  serve)
    # Each file as its .br or .gz where the browser takes that (web/serve.js).
    exec node "$ROOT/web/serve.js" "$build" "$port" ;;
  test)
    # puppeteer-core from the npm registry, at the version the lock file names, once.
    node_dir="$build/node"
    mkdir -p "$node_dir"
    if ! cmp -s "$ROOT/web/package-lock.json" "$node_dir/package-lock.json" ||
      [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
      cp "$ROOT/web/package.json" "$ROOT/web/package-lock.json" "$node_dir/"
      (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
    # The engines side by side, each with its own log; a failing one names itself.
    pids=()
    for e in "${engines[@]}"; do
      run=(node "$ROOT/web/browser_test.js" "$build" "$e")
      [ "$e" = webkit ] && run=(xvfb-run -a -s "-screen 0 1280x1280x24" "${run[@]}")
      NODE_PATH="$node_dir/node_modules" "${run[@]}" >"$build/browser-test-$e.log" 2>&1 &
      pids+=($!)
    done
    failed=()
    for i in "${!engines[@]}"; do
      wait "${pids[$i]}" || failed+=("${engines[$i]}")
      grep -v 'D-Bus address' "$build/browser-test-${engines[$i]}.log" || true
    done
    # The time to the first frame of a first visit, in each engine alone (side by side they would
    # slow each other), kept in its log.
    for e in "${engines[@]}"; do
      run=(node "$ROOT/web/first_frame.js" "$build" "$e" 5)
      [ "$e" = webkit ] && run=(xvfb-run -a -s "-screen 0 1280x1280x24" "${run[@]}")
      NODE_PATH="$node_dir/node_modules" "${run[@]}" >"$build/first-frame-$e.log" 2>&1 ||
        failed+=("$e (its first frames)")
      grep -v 'D-Bus address' "$build/first-frame-$e.log" | tee -a "$build/browser-test-$e.log" ||
        true
    done
    # The browsers' saves, read by the desktop's save tool where it is built: the same bytes.
    tool="$ROOT/build/tools/save/packwarden-save"
    for e in "${engines[@]}"; do
      save="$build/browser-test-$e-gamesave.dat"
      if [ -x "$tool" ] && [ -f "$save" ]; then
        "$tool" dump "$save" >"${save%.dat}.json"
        echo "web.sh: the desktop's save tool reads $e's save: $(grep -o '"gold":[0-9]*' "${save%.dat}.json")"
      fi
    done
    # Then, alone (the browser test's drag counts wall time), the same game as the desktop's: the
    # stress dungeon and a recorded fight, played in Chromium and by the desktop's executable
    # (built here as play.sh builds it), must end in the same reports and state hashes.
    "$ROOT/scripts/bootstrap.sh"
    configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$ROOT/build" --target packwarden >/dev/null
    NODE_PATH="$node_dir/node_modules" node "$ROOT/web/sim_compare.js" "$build" \
      "$ROOT/build/app/packwarden" "$ROOT/tests/replays/home_fight.jsonl" ||
      failed+=("the desktop's game (web/sim_compare.js)")
    if [ ${#failed[@]} -gt 0 ]; then
      echo "web.sh: the browser test FAILED in: ${failed[*]}" >&2
      exit 1
    fi
    echo "web.sh: the browser test passed in: ${engines[*]}, and plays the desktop's game"
    ;;
esac
