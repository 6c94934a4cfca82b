"""Writes every assets/art/NAME.svg, assets/art/sprites.json and assets/art/INVENTORY.md.

The SVGs are the art sources the build bakes; this script is how they were drawn. Change a
drawing here and run `python3 assets/art/source/gen.py` (needs ImageMagick's `convert` and
fonts-dejavu-core to measure caption text), then look at the baked PNGs and commit the SVGs.
"""
import glob
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import common
import inventory
from cars import all_cars
from home import all_home
from roads import all_roads, VISIBLE_WIDTH
from ui import all_ui

for f in glob.glob(os.path.join(common.OUT, '*.svg')):
    os.remove(f)
all_roads()
all_cars()
all_ui()
all_home()

# per-sprite overrides: only sprites whose pixels per unit differ from the default
sprites = {}
for name, w, h, ppu, purpose in sorted(common.INVENTORY):
    if ppu != common.PPU:
        sprites[name] = {"ppu": round(ppu, 6), "pivot": [0.5, 0.5]}
    if name.startswith('road_'):  # the atlas keeps only the columns a view can show, with 256 colours
        sprites[name]["visibleWidth"] = VISIBLE_WIDTH
        sprites[name]["lossyPalette"] = True
with open(os.path.join(common.OUT, 'sprites.json'), 'w') as f:
    json.dump(sprites, f, indent=2, sort_keys=True)
    f.write('\n')

total = inventory.write()
print(f'{len(common.INVENTORY)} sprites, {total} bytes of RGBA8 textures ({total / 2**20:.2f} MiB)')
