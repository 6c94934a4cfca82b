#!/usr/bin/env bash
# The web build must ship the art pages the desktop build draws, byte for byte: the same manifest
# and the same pages, at both sizes.
#   same_art.sh DESKTOP_ART_DIR WEB_ART_DIR
# Exits 77 (skipped) when there is no web build: build it with tools/bootstrap.sh web-build.
set -euo pipefail
desktop="$1" web="$2"
if [ ! -f "$web/atlas.json" ]; then
  echo "skipped: no web build's art at $web (tools/bootstrap.sh web-build makes it)"
  exit 77
fi
status=0
# Both sizes of art: the full pages and the half-size ones small views draw.
for set in "atlas pages" "atlas_half pages_half"; do
  read -r manifest folder <<< "$set"
  cmp "$desktop/$manifest.json" "$web/$manifest.json" || status=1
  for page in "$desktop/$folder"/*.png; do
    cmp "$page" "$web/$folder/$(basename "$page")" || status=1
  done
  [ "$(ls "$desktop/$folder" | wc -l)" = "$(ls "$web/$folder" | wc -l)" ] || { echo "the builds have different $folder counts"; status=1; }
done
exit $status
