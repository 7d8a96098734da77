#!/bin/sh
# Screenshots of the report preview (run it under xvfb-run):
#   shoot-reports.sh APP_DIR DRIVER_MODULE DATABASE SHOTS_DIR
# Runs a copy of the application folder with the driver module
# (ReportShots.so) among its plug-ins on the local DATABASE; the driver
# opens the drawing view, its print menu and the composite report, and
# writes drawing-view.png, print-menu.png, preview-whole-page.png and
# preview-two-pages.png into SHOTS_DIR.
set -eu
app="$1"
driver="$2"
db="$3"
shots="$4"
unset QT_QPA_PLATFORM
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -a "$app/." "$copy/"
cp "$driver" "$copy/plugins/"
mkdir -p "$shots"
REPORT_SHOTS_DIR="$(cd "$shots" && pwd)" timeout 120 "$copy/Catalog" ",$db,SYSDBA,qopvently"
ls "$shots"
