#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: installed silently for the user beside a clinic's
# settings file, the database installed from the installed program's service menu (chosen by its keys), one
# client booked through the main window of the installed program's code, uninstalled: the program's files
# are gone, the data folder stays. The program's code is driven by two test programs of the build copied
# into the installed folder for the while, so that they run on the installed DLLs, plugins and texts.
#   windows-installer-test.sh BUILD-WINDOWS-FOLDER
set -euo pipefail
build=$(cd "${1:?build-windows folder}" && pwd)
setup=$(ls "$build"/Kalendo-*-setup.exe | head -n1)
export WINEPREFIX=$build/wine-installer
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wine wineboot --init >/dev/null 2>&1 || true
drive=$WINEPREFIX/drive_c
clinic=$drive/Kinemo
dest=$clinic/Kalend
fail() {
  echo "installer test: $*" >&2
  exit 1
}
# Offscreen, with its fonts; Wine passes QT_* on only as WINEQT_*.
export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR="Z:${KALENDO_WIN_FONTDIR:-/usr/share/fonts/truetype/dejavu}"

echo "installing $(basename "$setup") silently into C:\\Kinemo\\Kalend"
wine "$setup" /S '/D=C:\Kinemo\Kalend'
wineserver -w
for f in kalendo.exe Uninstall.exe Qt6Core.dll Qt6Widgets.dll Qt6Charts.dll libpq.dll libsqlite3-0.dll \
  libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll \
  translations/qtbase_cs.qm Kalendo.rav; do
  [ -f "$dest/$f" ] || fail "$f was not installed"
done
ls "$drive/users/"*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/Kalendo.lnk >/dev/null 2>&1 ||
  fail "no Start-menu entry"

# The clinic's settings file in the folder above the program's: the embedded database, this station.
printf '[Connect]\r\nIdPc=RECEPCE1\r\n' >"$clinic/Kinemo.INI"

# The two drivers need Qt's test library beside them, which the program does not ship.
cp "$build/tests/app_tst_FoKLKonec.exe" "$build/tests/kalendo_stanice.exe" \
  "${KALENDO_WIN_PREFIX:-/opt/kalendo-win}/qt/bin/Qt6Test.dll" "$dest/"
echo "installing the database from the service menu, by its keys"
out=$(wine "$dest/app_tst_FoKLKonec.exe" --program 'C:\Kinemo\Kalend\' instalace klavesy 2>/dev/null | tr -d '\r')
echo "$out"
echo "$out" | grep -q "^exit 0$" || fail "the program did not end with 0 after installing the database"
[ -f "$dest/data/Kalendo.sqlite" ] || fail "no database in the data folder"

echo "the first start makes the tables; a workplace and a client are written in, then the client is booked"
answers=$(printf 'start\nquit\n' | wine "$dest/kalendo_stanice.exe" 'C:\Kinemo\Kalend\' 2>/dev/null | tr -d '\r')
echo "$answers" | head -n1 | grep -q '^ok' || fail "the station did not start: $answers"
python3 - "$dest/data/Kalendo.sqlite" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
# The clients' index orders names in the program's own Czech collation: the statement needs one by that
# name to be prepared, and the one client written into the empty table is compared with nothing.
db.create_collation("czech", lambda a, b: (a > b) - (a < b))
db.execute("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values ('00001','Vana',30,'00',1,1,1,1,1)")
db.execute("insert into Pacienti (RC,Prijmeni,Jmeno) values ('8551011234','Novák','Jan')")
db.commit()
EOF
day=$(date -d tomorrow +%Y-%m-%d)
answers=$(printf 'start\nday 00001 %s Vana\nfound\nedit 09:00\nclient Novák Jan\npost\nrow 09:00\nquit\n' "$day" |
  wine "$dest/kalendo_stanice.exe" 'C:\Kinemo\Kalend\' 2>/dev/null | tr -d '\r')
echo "$answers"
echo "$answers" | grep -q "name=Novák Jan" || fail "the booking was not shown in the list"
python3 - "$dest/data/Kalendo.sqlite" <<'EOF' || fail "the booking is not in the database"
import sqlite3, sys
n = sqlite3.connect(sys.argv[1]).execute("select count(*) from Reserve where JmenoPac='Novák Jan'").fetchone()[0]
sys.exit(0 if n == 1 else 1)
EOF
rm -f "$dest/app_tst_FoKLKonec.exe" "$dest/kalendo_stanice.exe" "$dest/Qt6Test.dll"

# With KALENDO_SNIMEK naming a PNG file: the installed program as a clinic starts it, on Qt's windows
# platform in a Wine desktop on a virtual X screen, photographed after it has settled.
if [ -n "${KALENDO_SNIMEK:-}" ]; then
  echo "the installed program on the windows platform, photographed into $KALENDO_SNIMEK"
  display=:${KALENDO_SNIMEK_DISPLAY:-97}
  Xvfb "$display" -screen 0 1100x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 2
  (cd "$dest" && env -u WINEQT_QPA_PLATFORM DISPLAY="$display" \
    wine explorer /desktop=Kalendo,1100x800 'C:\Kinemo\Kalend\kalendo.exe' >/dev/null 2>&1 &)
  sleep "${KALENDO_SNIMEK_CEKANI:-20}"
  xwd -root -display "$display" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$KALENDO_SNIMEK"
  wineserver -k || true
  kill "$xvfb" 2>/dev/null || true
  wine wineboot >/dev/null 2>&1 || true
fi

echo "uninstalling"
wine "$dest/Uninstall.exe" /S '_?=C:\Kinemo\Kalend'
wineserver -w
rm -f "$dest/Uninstall.exe" # run in place, it cannot remove itself
for f in kalendo.exe Qt6Core.dll platforms sqldrivers translations Kalendo.rav; do
  [ ! -e "$dest/$f" ] || fail "$f was left behind"
done
[ -f "$dest/data/Kalendo.sqlite" ] || fail "the data folder was not kept"
echo "installer test passed"
