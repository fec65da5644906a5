#!/usr/bin/env bash
# Runs a Windows program of build-windows/ under Wine (ctest's emulator). Wine passes the environment on
# except the variables named QT_*; it hands WINEQT_* on as QT_*, so Qt's settings go that way. Qt's own
# messages go to the error output (QtTest prints there), the offscreen platform finds the fonts, and the
# programs find Qt's, the drivers' and the MinGW runtime's DLLs without copies beside each test.
set -euo pipefail
prefix=${KALENDO_WIN_PREFIX:-/opt/kalendo-win}
for v in $(compgen -e | grep '^QT_' || true); do
  export "WINE$v=${!v}"
done
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR="Z:${KALENDO_WIN_FONTDIR:-/usr/share/fonts/truetype/dejavu}"
export WINEQT_PLUGIN_PATH="Z:$prefix/qt/plugins"
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="Z:$prefix/qt/bin;Z:$prefix/deps/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib${WINEPATH:+;$WINEPATH}"
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
