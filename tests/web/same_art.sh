#!/usr/bin/env bash
# The web build must ship the art pages the desktop build draws, byte for byte: the same manifest
# and the same pages.
#   same_art.sh DESKTOP_ART_DIR WEB_ART_DIR
# Exits 77 (skipped) when there is no web build: build it with tools/bootstrap.sh web-build.
set -euo pipefail
desktop="$1" web="$2"
if [ ! -f "$web/atlas.json" ]; then
  echo "skipped: no web build's art at $web (tools/bootstrap.sh web-build makes it)"
  exit 77
fi
status=0
cmp "$desktop/atlas.json" "$web/atlas.json" || status=1
for page in "$desktop"/pages/*.png; do
  cmp "$page" "$web/pages/$(basename "$page")" || status=1
done
[ "$(ls "$desktop/pages" | wc -l)" = "$(ls "$web/pages" | wc -l)" ] || { echo "the builds have different page counts"; status=1; }
exit $status
