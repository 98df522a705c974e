#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

PACKAGES=(
    build-essential cmake ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-translations-l10n
    fonts-wqy-microhei fonts-liberation
    poppler-utils qpdf python3-aiosmtpd openssl
    libquazip1-qt6-dev libfreexl-dev libqpdf-dev libgnutls28-dev libcurl4-openssl-dev
    libqt6sql6-psql postgresql
)
[ "${1:-}" = "--gui" ] && PACKAGES+=(xvfb)
# What tests/data/make_fixtures.sh writes the workbook fixtures with.
[ "${1:-}" = "--fixtures" ] && PACKAGES+=(libreoffice-calc-nogui python3-uno python3-openpyxl)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
