#!/usr/bin/env bash
# Cross-builds Qt from Debian's own qt6-base source, once per machine, for a target Debian
# ships no Qt for: 64-bit Windows (mingw-w64) or the web browser (WebAssembly, emscripten).
#
# Debian ships the source of the Qt it uses and both cross-compilers. The result goes to a
# cache folder outside the work tree, keyed by the Qt version, the compiler and the options
# below, and is only trusted once a stamp says it is whole: a failed build leaves no folder
# that a later run would take.
#
#   scripts/build-qt.sh TARGET          builds or reuses; prints the install prefix last
#   scripts/build-qt.sh TARGET --prefix prints the prefix the current options map to
#
# TARGET is windows or wasm. VELTRIX_QT_CACHE sets the cache folder (default
# ~/.cache/veltrix); JOBS the parallel jobs.
set -euo pipefail

target="${1:-}"
case "$target" in
windows | wasm) shift ;;
*)
    echo "usage: $0 windows|wasm [--prefix]" >&2
    exit 64
    ;;
esac

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
cache="${VELTRIX_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrix}"
jobs="${JOBS:-$(nproc)}"

# Only what the programs and their tests load: Core, Gui, Widgets, Test, Network (the local
# socket that hands a second start's file to the running window) and the Windows platform
# plugin. Fewer features, fewer of the ~1,100 compile steps.
qt_options=(
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
    # Direct2D is a platform plugin of its own; without it, DirectWrite 3 fonts do not link.
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_openssl=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF
)

# The browser: Qt's configure for the wasm-emscripten platform, static as Qt requires there,
# with Core, Gui and Widgets. Asyncify lets exec() of a message box or a file dialog block
# as on the desktop, and lets a serial write await the browser's promise.
wasm_options=(
    -platform wasm-emscripten -release -static -nomake tests -nomake examples
    -device-option QT_EMSCRIPTEN_ASYNCIFY=1
    -no-feature-sql -no-feature-dbus -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-network -no-feature-testlib
)

# Fixes of our own to Qt's source, applied once it is unpacked (scripts/qt-patches/).
patches=()
if [ "$target" = windows ]; then
    triple=x86_64-w64-mingw32
    compiler() { "$triple-g++-posix" --version | head -n1; }
    options=("${qt_options[@]}")
    patches=("$here"/qt-patches/windows-*.patch)
else
    triple=wasm32-emscripten
    compiler() { emcc --version | head -n1; }
    options=("${wasm_options[@]}")
    # Every emcc call starts Python: the interpreter itself, not a shim that looks it up.
    # Debian's node finds Debian's acorn (emcc's JavaScript optimiser) only with NODE_PATH.
    export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
fi
host_qt_version() { dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true; }

stage() { printf '== qt-%s: %s\n' "$target" "$*" >&2; }

need_packages() {
    if [ "$target" = windows ]; then
        "$here/install-deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
            qt6-base-dev qt6-base-dev-tools dpkg-dev ninja-build xz-utils
    else
        "$here/install-deps.sh" emscripten qt6-base-dev qt6-base-dev-tools dpkg-dev \
            ninja-build xz-utils
    fi
}

# The cache key: Debian's source version, the compiler, the options and our patches.
key() {
    local version="$1"
    local sum
    sum="$({
        printf '%s\n' "$version" "$(compiler)" "${options[@]}"
        [ ${#patches[@]} -eq 0 ] || cat "${patches[@]}"
    } | sha256sum | cut -c1-12)"
    printf 'qt-%s-%s-%s' "${version%%+*}" "$triple" "$sum"
}

# Qt's scripts find emscripten through an emsdk folder: one whose .emscripten file names the
# sub-folder that holds emcc. Debian's emcc, linked in, serves.
make_emsdk() {
    mkdir -p "$1/em"
    ln -sf /usr/bin/emcc "$1/em/emcc"
    ln -sf /usr/bin/em++ "$1/em/em++"
    printf "EMSCRIPTEN_ROOT = 'em'\n" >"$1/.emscripten"
}

if [ "${1:-}" = "--prefix" ]; then
    version="$(host_qt_version)"
    [ -n "$version" ] || { echo "qt6-base-dev is not installed" >&2; exit 1; }
    echo "$cache/$(key "$version")"
    exit 0
fi

need_packages
version="$(host_qt_version)"
prefix="$cache/$(key "$version")"
if [ -f "$prefix/.complete" ]; then
    stage "cached in $prefix"
    echo "$prefix"
    exit 0
fi

work="$cache/work-$(basename "$prefix")"
log="$work/log"
mkdir -p "$work"
rm -rf "$prefix" "$prefix.partial"

fail() {
    stage "FAILED: $1 (log: $2)"
    tail -n 40 "$2" >&2 || true
    rm -rf "$prefix.partial"
    exit 1
}

# The source, fetched through a private apt configuration whose deb-src entries are made
# from the machine's own sources; the system's configuration is left as it is.
src="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -n1)"
if [ -z "$src" ] || [ ! -f "$work/.source-complete" ]; then
    stage "fetching the source of qt6-base $version"
    rm -rf "$work"/qt6-base* "$work/apt"
    mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/parts"
    : >"$work/apt/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/parts/$(basename "$f")"
    done
    apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o "Dir::Etc::SourceParts=$work/apt/parts"
        -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache::Archives=$work/apt/archives"
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    apt-get -q "${apt_private[@]}" update >"$log.fetch" 2>&1 || fail "apt-get update" "$log.fetch"
    (cd "$work" && apt-get -q "${apt_private[@]}" source "qt6-base=$version") \
        >>"$log.fetch" 2>&1 || fail "apt-get source qt6-base=$version" "$log.fetch"
    src="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
    [ -n "$src" ] || fail "unpacking the source" "$log.fetch"
    touch "$work/.source-complete"
fi
if [ ${#patches[@]} -gt 0 ] && [ ! -f "$work/.patched" ]; then
    stage "patching the source"
    for p in "${patches[@]}"; do
        patch -d "$src" -p1 --forward <"$p" >>"$log.fetch" 2>&1 || fail "patching with $p" "$log.fetch"
    done
    touch "$work/.patched"
fi

mkdir -p "$prefix.partial"
# A build folder left by a failed run is taken up again: Ninja redoes only what is missing.
stage "configuring (log: $log.configure)"
if [ "$target" = windows ]; then
    # Qt's generated toolchain file chains to ours: keep a copy beside the result, so the
    # cache does not point into a work tree that may move.
    cp "$root/cmake/mingw-w64.cmake" "$prefix.partial/veltrix-mingw-w64.cmake"
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix.partial/veltrix-mingw-w64.cmake" \
        -DVELTRIX_MINGW_SHARED_RUNTIME=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
        "${qt_options[@]}" >"$log.configure" 2>&1 || fail "configure" "$log.configure"
else
    make_emsdk "$prefix.partial/emsdk"
    export EMSDK="$prefix.partial/emsdk"
    mkdir -p "$work/build"
    (cd "$work/build" && "$src/configure" -prefix "$prefix.partial" -qt-host-path /usr \
        "${wasm_options[@]}" -- \
        -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) \
        >"$log.configure" 2>&1 || fail "configure" "$log.configure"
fi

stage "building with $jobs jobs (log: $log.build)"
# A progress line every minute: Ninja's [done/total] counter, taken from its log.
(while sleep 60; do
    line="$(tr '\r' '\n' <"$log.build" 2>/dev/null | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n1)"
    [ -n "$line" ] && stage "building $line"
done) &
ticker=$!
trap 'kill $ticker 2>/dev/null || true' EXIT
cmake --build "$work/build" -j "$jobs" >"$log.build" 2>&1 || fail "build" "$log.build"
kill $ticker 2>/dev/null || true

stage "installing into $prefix"
cmake --install "$work/build" >"$log.install" 2>&1 || fail "install" "$log.install"
if [ "$target" = windows ]; then
    # The mingw runtime the Qt libraries were linked against, for deploying beside them.
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        found="$($triple-g++-posix -print-file-name="$dll")"
        [ -f "$found" ] || found="$(find /usr/lib/gcc/$triple /usr/$triple -name "$dll" -path '*posix*' 2>/dev/null | head -n1)"
        [ -f "$found" ] || found="$(find /usr/$triple/lib -name "$dll" 2>/dev/null | head -n1)"
        [ -f "$found" ] || fail "finding $dll" "$log.install"
        cp "$found" "$prefix.partial/bin/"
    done
fi
# Qt's toolchain file names the copied one by its build-time path; point it at the final one.
grep -rlI -- "$prefix.partial" "$prefix.partial" | xargs -r sed -i "s|$prefix.partial|$prefix|g"
touch "$prefix.partial/.complete"
mv "$prefix.partial" "$prefix"
rm -rf "$work/build"
stage "done: $prefix"
echo "$prefix"
