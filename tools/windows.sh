#!/usr/bin/env bash
# Kalendo for Windows, built on Debian 12 with MinGW-w64 and tested under Wine.
#   windows.sh toolchain   the cross compilers, Wine and NSIS, and Qt with its drivers and libpq for Windows
#                          in $KALENDO_WIN_PREFIX (default /opt/kalendo-win); reused when present. With
#                          KALENDO_WIN_TOOLCHAIN naming a prebuilt one (a folder, or a .tar.xz of one that
#                          unpacks to kalendo-win/) that is used instead of building.
#   windows.sh build       the program and the tests in build-windows/
#   windows.sh test        the suite under Wine on the offscreen platform: SQLite, and PostgreSQL when
#                          KALENDO_TEST_PG (host:port of a server on this machine) is set, with
#                          KALENDO_TEST_PG_CLUSTER its tools/pgcluster.sh folder for the tests that stop it
#   windows.sh installer   build-windows/Kalendo-<version>-setup.exe (NSIS), and its test under Wine
# Every verb runs on a fresh Debian 12 as root (or with sudo for the packages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=${KALENDO_WIN_PREFIX:-/opt/kalendo-win}
build=$root/build-windows
jobs=$(nproc)

log() { echo "== windows.sh: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages() {
  local wanted=(g++-mingw-w64-x86-64-posix wine wine64 nsis cmake ninja-build pkg-config python3
    qt6-base-dev-tools qt6-base-dev xvfb xauth x11-apps netpbm fonts-dejavu-core)
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

toolchain_ready() {
  [ -f "$prefix/mingw-w64-x86_64.cmake" ] && [ -f "$prefix/qt/lib/cmake/Qt6/Qt6Config.cmake" ] &&
    [ -f "$prefix/qt/bin/Qt6Charts.dll" ] && [ -f "$prefix/qt/plugins/sqldrivers/qsqlpsql.dll" ] &&
    [ -f "$prefix/deps/bin/libpq.dll" ]
}

# The cross toolchain file for Debian's MinGW-w64 (posix threads), naming the prefix's own roots.
write_toolchain_file() {
  mkdir -p "$prefix"
  cat >"$prefix/mingw-w64-x86_64.cmake" <<EOF
# CMake toolchain file: Windows x86_64 via Debian's MinGW-w64 (posix thread model)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_tc x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   \${_tc}-gcc-posix)
set(CMAKE_CXX_COMPILER \${_tc}-g++-posix)
set(CMAKE_RC_COMPILER  \${_tc}-windres)
set(CMAKE_AR           /usr/bin/\${_tc}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/\${_tc}-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/\${_tc} $prefix/deps $prefix/qt)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} $prefix/deps/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
EOF
}

# A Debian source package unpacked in $src/<name>-*, once.
source_of() {
  local pkg=$1
  local found
  found=$(ls -d "$src/$pkg"-*/ 2>/dev/null | head -n1 || true)
  if [ -z "$found" ]; then
    grep -q '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null ||
      grep -qs 'Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/kalendo-src.list >/dev/null
    if [ -f /etc/apt/sources.list.d/debian.sources ] && ! grep -q 'deb-src' /etc/apt/sources.list.d/debian.sources; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        as_root tee /etc/apt/sources.list.d/kalendo-src.sources >/dev/null
    fi
    as_root apt-get update >/dev/null
    (cd "$src" && apt-get source "$pkg" >/dev/null)
    found=$(ls -d "$src/$pkg"-*/ | head -n1)
  fi
  echo "${found%/}"
}

build_toolchain() {
  packages
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y --no-install-recommends dpkg-dev xz-utils >/dev/null
  src=${KALENDO_WIN_SRC:-$prefix-src}
  mkdir -p "$src" "$prefix/deps/bin" "$prefix/deps/lib/pkgconfig" "$prefix/deps/include"
  write_toolchain_file
  local tc=$prefix/mingw-w64-x86_64.cmake cc=x86_64-w64-mingw32-gcc-posix

  if [ ! -f "$prefix/deps/bin/libsqlite3-0.dll" ]; then
    log "sqlite3 for Windows"
    local s
    s=$(source_of sqlite3)
    (cd "$s" && [ -f sqlite3.c ] || { ./configure >/dev/null && make sqlite3.c >/dev/null; })
    (cd "$s" && $cc -O2 -shared -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_THREADSAFE=1 sqlite3.c \
      -o "$prefix/deps/bin/libsqlite3-0.dll" -Wl,--out-implib,"$prefix/deps/lib/libsqlite3.dll.a")
    cp "$s/sqlite3.h" "$s/sqlite3ext.h" "$prefix/deps/include/"
    cat >"$prefix/deps/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix/deps
Name: SQLite
Description: SQL database engine
Version: 3
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
  fi

  if [ ! -f "$prefix/deps/bin/libpq.dll" ]; then
    log "libpq (the client library of Debian's postgresql-15) for Windows"
    local p
    p=$(source_of postgresql-15)
    (cd "$p" && ./configure --host=x86_64-w64-mingw32 CC=$cc --without-readline --without-zlib \
      --without-icu --prefix="$prefix/deps" >"$src/libpq-configure.log" &&
      make -C src/interfaces/libpq -j"$jobs" >"$src/libpq-make.log" &&
      make -C src/interfaces/libpq install >>"$src/libpq-make.log" &&
      make -C src/include install >>"$src/libpq-make.log")
    cp "$p/src/interfaces/libpq/libpq.dll" "$prefix/deps/bin/"
  fi

  if [ ! -f "$prefix/qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    log "qtbase 6.4.2 for Windows (about an hour on two cores)"
    local q
    q=$(source_of qt6-base)
    mkdir -p "$src/qtbase-build"
    (cd "$src/qtbase-build" && "$q/configure" -prefix "$prefix/qt" -xplatform win32-g++ \
      -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr -release -shared \
      -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-vulkan -no-pkg-config -no-direct2d \
      -no-feature-network -no-feature-xml -no-feature-concurrent -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre \
      -qt-harfbuzz -qt-freetype -system-sqlite -sql-sqlite -sql-odbc -- -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$tc" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DCMAKE_PREFIX_PATH="$prefix/deps" >"$src/qtbase-configure.log" &&
      cmake --build . --parallel "$jobs" >"$src/qtbase-build.log" && cmake --install . >>"$src/qtbase-build.log")
    # Qt's translations: Debian's own, built from the same version's sources.
    mkdir -p "$prefix/qt/translations"
    cp /usr/share/qt6/translations/qt*_cs.qm "$prefix/qt/translations/" 2>/dev/null || true
  fi

  if [ ! -f "$prefix/qt/plugins/sqldrivers/qsqlpsql.dll" ]; then
    log "Qt's PostgreSQL driver against libpq"
    local q
    q=$(source_of qt6-base)
    mkdir -p "$src/qsqlpsql-build"
    (cd "$src/qsqlpsql-build" && "$prefix/qt/bin/qt-cmake" -G Ninja "$q/src/plugins/sqldrivers" \
      -DCMAKE_PREFIX_PATH="$prefix/deps" -DFEATURE_sql_psql=ON -DPostgreSQL_ROOT="$prefix/deps" \
      >"$src/qsqlpsql.log" && cmake --build . >>"$src/qsqlpsql.log" && cmake --install . >>"$src/qsqlpsql.log")
  fi

  if [ ! -f "$prefix/qt/bin/Qt6Charts.dll" ]; then
    log "qtcharts 6.4.2 for Windows"
    local charts=${KALENDO_QTCHARTS_SRC:-}
    if [ -z "$charts" ]; then
      charts=$(source_of qt6-charts 2>/dev/null || true)
    fi
    if [ -z "$charts" ] && [ -f "$root/../shared/qtcharts-6.4.2-src.tar.xz" ]; then
      tar -xJf "$root/../shared/qtcharts-6.4.2-src.tar.xz" -C "$src"
      charts=$(ls -d "$src"/qtcharts*/ | head -n1)
    fi
    [ -n "$charts" ] || { echo "Qt Charts 6.4.2 source not found: set KALENDO_QTCHARTS_SRC" >&2; exit 1; }
    mkdir -p "$src/qtcharts-build"
    (cd "$src/qtcharts-build" && "$prefix/qt/bin/qt-configure-module" "${charts%/}" >"$src/qtcharts.log" &&
      cmake --build . --parallel "$jobs" >>"$src/qtcharts.log" && cmake --install . >>"$src/qtcharts.log")
  fi
  toolchain_ready || { echo "the toolchain in $prefix is incomplete: see the logs in $src" >&2; exit 1; }
  log "toolchain ready in $prefix"
}

toolchain() {
  packages
  if toolchain_ready; then
    log "toolchain present in $prefix"
    return
  fi
  local given=${KALENDO_WIN_TOOLCHAIN:-}
  if [ -n "$given" ]; then
    if [ -d "$given" ]; then
      prefix=$(cd "$given" && pwd)
    elif [ -f "$given" ]; then
      # The archive's files name the prefix they were built for: /opt/kalendo-win.
      log "unpacking $given"
      as_root mkdir -p "$(dirname "$prefix")"
      as_root tar -xJf "$given" -C "$(dirname "$prefix")"
    else
      echo "KALENDO_WIN_TOOLCHAIN=$given is neither a folder nor a file" >&2
      exit 1
    fi
    toolchain_ready || { echo "$given does not hold a complete toolchain" >&2; exit 1; }
    log "toolchain from $given"
    return
  fi
  build_toolchain
}

configure() {
  toolchain
  log "configuring $build"
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix/qt;$prefix/deps" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-run.sh" \
    -DKALENDO_WIN_PREFIX="$prefix" \
    ${KALENDO_TEST_PG:+-DKALENDO_TEST_PG="$KALENDO_TEST_PG"} \
    ${KALENDO_TEST_PG_CLUSTER:+-DKALENDO_TEST_PG_CLUSTER="$KALENDO_TEST_PG_CLUSTER"} >/dev/null
}

build_all() {
  configure
  log "building"
  cmake --build "$build" --parallel "$jobs"
  # What the programs need beside them to start: Qt's, the drivers', the MinGW runtime's DLLs and plugins.
  cmake --build "$build" --target kalendo_windows_runtime
}

# A Wine prefix of the run's own, started once, so that the first test does not wait for its setup.
wine_session() {
  export WINEPREFIX=${WINEPREFIX:-$build/wine}
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "making the Wine prefix $WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 || true
  fi
  # A server that stays up for the run; one still running from the prefix's making serves as well.
  wineserver -p 2>/dev/null || true
  wine wineboot >/dev/null 2>&1 || true
  # Wine starts its desktop process for the first program that uses windows; two tests doing so at once
  # have left one hanging at its end. One test program listing its cases brings the desktop up first.
  local first
  first=$(ls "$build"/tests/*_tst_*.exe 2>/dev/null | head -n1 || true)
  if [ -n "$first" ]; then
    QT_QPA_PLATFORM=offscreen timeout 300 "$root/tools/wine-run.sh" "$first" -functions >/dev/null 2>&1 || true
  fi
}

test_all() {
  [ -f "$build/CMakeCache.txt" ] || build_all
  wine_session
  log "the suite under Wine"
  local rc=0
  # Two at a time: a test under Wine waits on the Wine server more than it computes. A test that fails is
  # run once more, and both runs stay in the log: under Wine a server test has now and then failed at its
  # start with an exception that a run of it alone, and the next whole run, did not repeat.
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --repeat until-pass:2 ${CTEST_ARGS:-} || rc=$?
  wineserver -k || true
  return $rc
}

installer() {
  [ -f "$build/CMakeCache.txt" ] || build_all
  packages
  log "the installer"
  cmake --build "$build" --target kalendo_installer
  ls "$build"/Kalendo-*-setup.exe
  wine_session
  log "the installer's test under Wine"
  local rc=0
  bash "$root/tools/windows-installer-test.sh" "$build" || rc=$?
  wineserver -k || true
  return $rc
}

case "${1:-}" in
toolchain) toolchain ;;
build) build_all ;;
test) test_all ;;
installer) installer ;;
*)
  echo "usage: $0 toolchain|build|test|installer" >&2
  exit 2
  ;;
esac
