#!/usr/bin/env bash
# Installs what Kalendo needs to build, run and test on Debian 12 (only what is missing).
set -euo pipefail
packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql libqt6opengl6-dev libgl-dev
  qt6-translations-l10n
  libpq-dev postgresql postgresql-client
  libsqlite3-dev libjpeg62-turbo-dev poppler-utils
  xvfb xauth fonts-dejavu-core locales
  libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
  libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
