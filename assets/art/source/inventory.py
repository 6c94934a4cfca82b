"""Writes INVENTORY.md: every sprite with its size, plus the road recipe and wall positions."""
import os
import common
from roads import RPPU, MAPS, KERB, VISIBLE_WIDTH

def write():
    rows = sorted(common.INVENTORY)
    total = sum(w * h * 4 for _, w, h, _, _ in rows)
    L = []
    L.append('# Art inventory\n')
    L.append('Every sprite of the game. Source: `assets/art/NAME.svg`; the build bakes it with rsvg-convert to '
             '`<build>/art-masters/NAME.png` at the pixel size below. Pixels per world unit (ppu) are 192 unless '
             '`assets/art/sprites.json` says otherwise; every pivot is the centre. World size = pixels / ppu. '
             'All sprites are drawn unrotated: cars and trucks point their nose UP the screen (+y). '
             'The SVGs, sprites.json and this file are written by `assets/art/source/gen.py`.\n')
    L.append(f'Texture memory once loaded as RGBA8: {len(rows)} textures, {total} bytes = {total / 2**20:.2f} MiB '
             f'(limit 48 MB). Largest side: {max(max(w, h) for _, w, h, _, _ in rows)} px (limit 2048).\n')
    L.append('## Road: tiles, recipe and walls\n')
    L.append(f'Road tiles are 1536 x 542 px at ppu {RPPU:.6f} (542 / 2.825), so each tile is exactly '
             f'{1536 / RPPU:.4f} x 2.8250 world units. A road piece (22.6 units tall) is 8 tile children, '
             'stacked with their centres 2.825 apart: local y = -9.8875, -7.0625, -4.2375, -1.4125, 1.4125, 4.2375, '
             '7.0625, 9.8875 (bottom to top) when the piece node sits at the piece\'s centre. Tiles are centred on '
             'x = 0 (tile x = 0; the road is NOT centred on x = 0, see the wall table). No view shows more than '
             f'the middle {VISIBLE_WIDTH} units of a tile (the widest portrait view, 9:16, of the 10-unit tall '
             'camera), so the atlas keeps only those columns and a few more for filtering (`visibleWidth` in '
             'sprites.json); road tiles are fully opaque, and their atlas pages are stored with a 256-colour '
             'palette (`lossyPalette`).\n')
    L.append('- Map pieces: `one1`, `one2` use 8 x `road_1`; `two1`, `two2` 8 x `road_2`; `three1`, `three2` '
             '8 x `road_3`; `four1`, `four2` 8 x `road_4`. Each tile tiles seamlessly with itself vertically.')
    L.append('- Transition pieces, bottom to top: tiles 1-3 = the old map\'s tile, tile 4 = the blend tile, '
             'tiles 5-8 = the new map\'s tile:')
    L.append('  - `one2two` = [road_1, road_1, road_1, road_1to2, road_2, road_2, road_2, road_2]')
    L.append('  - `two2three` = [road_2, road_2, road_2, road_2to3, road_3, road_3, road_3, road_3]')
    L.append('  - `three2four` = [road_3, road_3, road_3, road_3to4, road_4, road_4, road_4, road_4]')
    L.append('  - `four2one` = [road_4to1, road_1, road_1, road_1, road_1, road_1, road_1, road_1] (the blend comes first so that new traffic, placed by map one\'s lane band while this piece is the upper one, appears on map-one road almost at once)')
    L.append('  The blend tile\'s bottom edge continues the old tile and its top edge leads into the new tile, so '
             'every joint (tile to tile and piece to piece) is seamless.\n')
    L.append('Walls: put box trigger shapes tagged "wall" just outside the road surface. Inner edge = where the '
             f'drivable asphalt ends and the wall begins (world x). The drawn kerb/rail is {KERB} units wide '
             'outward from the inner edge; make each wall box at least that wide (wider outward is fine).\n')
    L.append('| map | tile | look | left wall inner edge x | right wall inner edge x | road surface | lane lines at x | traffic x range (must lie inside) |')
    L.append('|---|---|---|---|---|---|---|---|')
    looks = {1: 'city by day: red/white kerbs, sidewalks, trees, roofs', 2: 'desert: concrete barriers, sand, cacti, yellow lines',
             3: 'snow: steel guardrails, snow banks, pines', 4: 'city by night: rails with glowing reflectors, street lamps, neon roofs'}
    tr = {1: '-1.15 .. 1.65', 2: '-0.65 .. 1.52', 3: '-0.65 .. 1.52', 4: '-0.65 .. 1.52'}
    for n in (1, 2, 3, 4):
        m = MAPS[n]
        L.append(f'| {n} | road_{n} | {looks[n]} | {m["left"]} | {m["right"]} | {m["left"]} .. {m["right"]} | '
                 f'{", ".join(str(d) for d in m["dashes"])} | {tr[n]} |')
    L.append('')
    L.append('Walls in the transition pieces (tiles counted 1-8 from the bottom; a tile spans 2.825 units):')
    L.append('- `one2two`: tiles 1-3 use the map-1 walls (x -1.5 / 2.0); tiles 4-8 use the map-2 walls (x -1.02 / 1.89). '
             'The drawn kerb narrows from the map-1 to the map-2 position within the bottom 26 % of tile 4.')
    L.append('- `two2three`, `three2four`: all 8 tiles use x -1.02 / 1.89 (same road geometry on both sides).')
    L.append('- `four2one`: tile 1 (the blend) uses the map-4 walls (x -1.02 / 1.89); tiles 2-8 use the map-1 walls (x -1.5 / 2.0). '
             'The drawn kerb widens to the map-1 position within the top 26 % of tile 1.')
    L.append('- So in a piece centred at local y = 0, the lower wall section spans local y -11.3 .. -2.825 (tiles 1-3) '
             'or -11.3 .. -8.475 (tile 1 of `four2one`), and the upper one the rest of the piece up to 11.3.\n')
    L.append('x = 0 (where the player starts and is reset after a crash) is on the asphalt of every map.\n')
    L.append('## Sprites\n')
    L.append('| name | pixels (w x h) | ppu | world size (w x h units) | what it is for |')
    L.append('|---|---|---|---|---|')
    for name, w, h, ppu, purpose in rows:
        L.append(f'| `{name}` | {w} x {h} | {ppu:.6g} | {w / ppu:.3f} x {h / ppu:.3f} | {purpose} |')
    L.append('')
    L.append('## Notes for scene authors\n')
    L.append('- Buttons are shapes without text: put an engine text node (assets/fonts/DejaVuSans-Bold.ttf) or an '
             'icon sprite on them. The pressable buttons are drawn with their "depth" at the bottom; the press shift '
             'moves the whole node.')
    L.append('- White/light sprites meant to be tinted: `pass_round`, `toast_border`, `arrow_left`, `arrow_right`, '
             '`panel_touch`, `panel_tilt`, all `icon_*` glyphs except `icon_coin`, `icon_fuel`, `icon_speed`, `icon_score`, `overlay_dim` (black, tint alpha).')
    L.append('- `panel_bg` is 1 unit tall and made to be stretched in y (scale 8 or 11.5): a vertical band with side borders.')
    L.append('- `boom_0` .. `boom_7`: explosion animation, 8 frames over 1 second (1/8 s each); `boom_7` is a faint puff.')
    L.append('- `car_shadow` sits under a car, offset slightly right/down (e.g. +0.04, -0.05), drawn behind it.')
    L.append('- Large backgrounds use a lower ppu so they stay small: `home_bg` (96 ppu, 8 x 10 units), '
             '`ad_interstitial_bg` and `ad_video_bg` (48 ppu, 7.5 x 10 units).')
    L.append('- Progress bar: `mini_path` is 8.2 units tall; centred at y = 0.11 its ends (-3.99 .. 4.21) enclose the '
             "marker's travel (`mini_car` y -3.78 .. 4.0); `flag_bottom` and `flag_top` sit on its ends.")
    L.append('- `hand` points right: place it left of the button it points at (its finger tip is at the right edge, '
             'vertically centred).')
    L.append('- `hud_panel` is 6 units wide (covers wide screens), 0.75 tall, translucent towards its bottom edge; '
             'put it at the top edge (y = 5 - 0.375) with the three icons and read-outs on it.')
    L.append('- Captions (`bonus_text`, `pass_round`, `petrol_notice`, `caption_done`, `caption_later`, `coin_badge`, '
             '`promotion_label`, `title`, `ad_banner`) are pictures of text in DejaVu Sans Bold; all other labels are '
             'engine text nodes.')
    with open(os.path.join(common.OUT, 'INVENTORY.md'), 'w') as f:
        f.write('\n'.join(L) + '\n')
    return total
