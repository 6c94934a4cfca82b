"""Home menu art: background, logo, big buttons, control-mode pictures, hand, promotion and advert art."""
import math, random
from common import *
from ui import button_shape, glyph, round_button, BTN, SHADOW, BLUR


def home_bg():
    w, h = 768, 960   # 8 x 10 units at 96 px per unit
    defs = (lin('sky', [(0, '#1a2a6c'), (0.45, '#4a3a8c'), (0.7, '#c0508a'), (1, '#ff9a5a')]) +
            rad('sun', [(0, '#fff6c8'), (0.4, '#ffd36a'), (1, '#ff8a3a', 0)]) +
            lin('road', [(0, '#3a3f52'), (1, '#22252f')]) +
            lin('city', [(0, '#2a2350'), (1, '#1a1638')]))
    s = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    rng = random.Random(3)
    for k in range(60):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.4)
        s += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(1, 2.6):.1f}" fill="#fff" opacity="{rng.uniform(0.3, 0.9):.2f}"/>'
    s += f'<circle cx="{w / 2}" cy="{h * 0.56}" r="300" fill="url(#sun)" opacity="0.6"/>'
    s += f'<circle cx="{w / 2}" cy="{h * 0.56}" r="120" fill="#ffd36a"/>'
    for k in range(5):   # retro sun stripes
        y = h * 0.56 + 20 + k * 20
        s += f'<rect x="{w / 2 - 130}" y="{y:.1f}" width="260" height="{4 + k * 2}" fill="#c0508a"/>'
    # skyline silhouette
    x = 0
    d = f'M0,{h * 0.66}'
    while x < w:
        bw = rng.uniform(40, 90)
        bh = rng.uniform(50, 170) * (0.6 if abs(x - w / 2) < 140 else 1.0)
        d += f' L{x:.1f},{h * 0.66 - bh:.1f} L{x + bw:.1f},{h * 0.66 - bh:.1f}'
        x += bw
    d += f' L{w},{h * 0.66} Z'
    s += f'<path d="{d}" fill="url(#city)"/>'
    for k in range(90):
        wx, wy = rng.uniform(0, w), rng.uniform(h * 0.5, h * 0.65)
        s += f'<rect x="{wx:.1f}" y="{wy:.1f}" width="5" height="7" fill="#ffd36a" opacity="{rng.uniform(0.3, 0.9):.2f}"/>'
    # the road running to the horizon
    s += f'<rect x="0" y="{h * 0.66}" width="{w}" height="{h * 0.34}" fill="#1c1f2a"/>'
    s += f'<path d="M{w / 2 - 30},{h * 0.66} L{w / 2 + 30},{h * 0.66} L{w + 80},{h} L{-80},{h} Z" fill="url(#road)"/>'
    s += f'<path d="M{w / 2 - 30},{h * 0.66} L{-80},{h}" stroke="#ff5a3c" stroke-width="6"/>'
    s += f'<path d="M{w / 2 + 30},{h * 0.66} L{w + 80},{h}" stroke="#ff5a3c" stroke-width="6"/>'
    for k in range(6):
        t0, t1 = (k / 6) ** 1.8, ((k + 0.5) / 6) ** 1.8
        y0, y1 = h * 0.66 + t0 * h * 0.34, h * 0.66 + t1 * h * 0.34
        wd0, wd1 = 2 + 10 * t0, 2 + 10 * t1
        s += f'<path d="M{w / 2 - wd0},{y0:.1f} L{w / 2 + wd0},{y0:.1f} L{w / 2 + wd1},{y1:.1f} L{w / 2 - wd1},{y1:.1f} Z" fill="#ffd54a"/>'
    s += f'<rect width="{w}" height="{h}" fill="#000" opacity="0.12"/>'
    svg('home_bg', w, h, s, defs, 'home menu background (sunset city road), covers 8 x 10 units', ppu=96)


def title():
    w, h = 922, 330
    defs = (lin('t1', [(0, '#fff6a8'), (0.5, '#ffd21e'), (1, '#ff7a1e')]) +
            lin('t2', [(0, '#ffffff'), (1, '#9fd3ff')]) +
            '<filter id="ds" x="-10%" y="-20%" width="120%" height="150%"><feGaussianBlur stdDeviation="6"/></filter>')
    s = ''
    for ty, word, size, fill in ((142, 'ROAD', fit_size('ROAD', 160, 620), 'url(#t1)'), (292, 'BRAWL', fit_size('BRAWL', 170, 720), 'url(#t2)')):
        s += text(w / 2 + 6, ty + 10, size, word, '#000', f'opacity="0.5" stroke="#000" stroke-width="24" stroke-linejoin="round" filter="url(#ds)" transform="translate({0.1405 * (ty - size * 0.35):.1f},0) skewX(-8)"')
        s += text(w / 2, ty, size, word, fill, f'stroke="{OUTLINE}" stroke-width="20" stroke-linejoin="round" paint-order="stroke" transform="translate({0.1405 * (ty - size * 0.35):.1f},0) skewX(-8)"')
    # speed streaks
    for k, (y, l) in enumerate(((70, 110), (110, 80), (215, 70), (255, 100))):
        x = 6 if k % 2 == 0 else w - 6 - l
        s += rrect(x, y, l, 10, 5, '#ffffff', 'opacity="0.7"')
    svg('title', w, h, s, defs, 'game logo caption "ROAD BRAWL"')


def big_buttons():
    d, s = button_shape(614, 166, 'green', gid='s')
    svg('btn_start', 614, 166, s, d, 'big Start button (green); label is a text node')
    d, s = button_shape(540, 150, 'orange', gid='r')
    svg('btn_rate', 540, 150, s, d, 'Rate button (orange); label is a text node')
    d, s = button_shape(346, 134, 'green', gid='y')
    s += f'<g transform="translate({72 - 50},{58 - 50})">{glyph("check", 50, 30)}</g>'
    svg('btn_yes', 346, 134, s, d, 'exit dialog yes button (green, check mark at its left end; centre stays free for a label)')
    d, s = button_shape(346, 134, 'red', gid='n')
    s += f'<g transform="translate({72 - 50},{58 - 50})">{glyph("close", 50, 28)}</g>'
    svg('btn_no', 346, 134, s, d, 'exit dialog no button (red, cross at its left end; centre stays free for a label)')


def control_panels():
    size = 384
    defs = (lin('pp', [(0, '#f4f7fb'), (1, '#c9d3e0')]) + lin('ph', [(0, '#3a4158'), (1, '#1b1e2b')]) +
            lin('scr', [(0, '#5fb0ff'), (1, '#2a5fb0')]) + SHADOW)
    def frame():
        s = rrect(14, 18, size - 28, size - 28, 40, '#000', 'opacity="0.35" filter="url(#sh)"')
        s += rrect(12, 12, size - 24, size - 24, 40, 'url(#pp)', f'stroke="{OUTLINE}" stroke-width="6"')
        return s
    # touch: phone with the two halves and a finger on the right half
    s = frame()
    s += rrect(112, 50, 160, 284, 24, 'url(#ph)', f'stroke="{OUTLINE}" stroke-width="5"')
    s += rrect(124, 74, 136, 236, 8, 'url(#scr)')
    s += '<rect x="191" y="74" width="3" height="236" fill="#fff" opacity="0.8" stroke-dasharray="10 8"/>'
    s += '<path d="M160,180 l-22,12 l22,12 Z" fill="#fff" opacity="0.85"/><path d="M224,180 l22,12 l-22,12 Z" fill="#fff" opacity="0.85"/>'
    s += '<circle cx="232" cy="250" r="30" fill="#ffffff" opacity="0.35"/>'
    s += finger(232, 250)
    svg('panel_touch', size, size, s, defs, 'touch-mode picture (a finger on the screen halves); tinted green when selected')
    # tilt: tilted phone with curved arrows
    s = frame()
    s += '<g transform="rotate(-22 192 200)">'
    s += rrect(112, 60, 160, 284, 24, 'url(#ph)', f'stroke="{OUTLINE}" stroke-width="5"')
    s += rrect(124, 84, 136, 236, 8, 'url(#scr)')
    s += rrect(176, 170, 32, 60, 10, '#ff9a1f', f'stroke="{OUTLINE}" stroke-width="3"')
    s += '</g>'
    for sgn in (-1, 1):
        cx = 192 + sgn * 130
        s += (f'<path d="M{cx - sgn * 10},110 Q{cx + sgn * 30},190 {cx - sgn * 10},270" fill="none" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>'
              f'<path d="M{cx - sgn * 10},110 Q{cx + sgn * 30},190 {cx - sgn * 10},270" fill="none" stroke="#ffd21e" stroke-width="9" stroke-linecap="round"/>')
        s += f'<path d="M{cx - sgn * 30},262 L{cx - sgn * 4},290 L{cx + sgn * 6},252 Z" fill="#ffd21e" stroke="{OUTLINE}" stroke-width="3"/>'
    svg('panel_tilt', size, size, s, defs, 'tilt-mode picture (a tilted phone); tinted green when selected')
    # highlight frame
    fs = 422
    defs = lin('cfg', [(0, '#fff6a8'), (1, '#ffb21e')]) + BLUR.format(id='gl', s=6)
    s = rrect(12, 12, fs - 24, fs - 24, 48, 'none', 'stroke="#ffd21e" stroke-width="16" filter="url(#gl)" opacity="0.9"')
    s += rrect(12, 12, fs - 24, fs - 24, 48, 'none', f'stroke="{OUTLINE}" stroke-width="14"')
    s += rrect(12, 12, fs - 24, fs - 24, 48, 'none', 'stroke="url(#cfg)" stroke-width="8"')
    svg('control_frame', fs, fs, s, defs, 'glowing highlight frame around the selected control panel', bake_scale=0.5)


def finger(x, y):
    """Pointing finger (tip at x, y), hand below it."""
    sk = '#ffd9b8'
    s = f'<path d="M{x - 12},{y + 4} Q{x - 12},{y - 14} {x},{y - 14} Q{x + 12},{y - 14} {x + 12},{y + 4} L{x + 12},{y + 40} L{x + 40},{y + 44} Q{x + 54},{y + 48} {x + 52},{y + 66} L{x + 46},{y + 110} L{x - 18},{y + 110} L{x - 30},{y + 64} Q{x - 32},{y + 50} {x - 12},{y + 52} Z" fill="{sk}" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>'
    s += f'<path d="M{x + 12},{y + 44} L{x + 12},{y + 60} M{x + 30},{y + 44} L{x + 30},{y + 62}" stroke="{OUTLINE}" stroke-width="3" opacity="0.6"/>'
    s += f'<path d="M{x - 6},{y - 6} Q{x},{y - 10} {x + 6},{y - 6}" stroke="#fff" stroke-width="3" fill="none" opacity="0.7"/>'
    return s


def arrows():
    w, h = 115, 154
    for name, sgn in (('arrow_left', -1), ('arrow_right', 1)):
        defs = lin('ar', [(0, '#ffffff'), (1, '#d4dae3')])
        cx = w / 2
        pts = [(cx + sgn * 40, h / 2), (cx - sgn * 30, h / 2 - 58), (cx - sgn * 30, h / 2 + 58)]
        P = ' '.join(f'{a},{b}' for a, b in pts)
        s = f'<polygon points="{P}" fill="#000" opacity="0.3" transform="translate(3,6)"/>'
        s += f'<polygon points="{P}" fill="url(#ar)" stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>'
        svg(name, w, h, s, defs, f'{"left" if sgn < 0 else "right"} arrow of the control-mode frame (white: tinted grey when disabled)')


def sound_buttons():
    for name, on in (('btn_sound_on', True), ('btn_sound_off', False)):
        c, r = 77, 40
        inner = glyph('speaker', c - 8, r)
        if on:
            for k, rr in enumerate((22, 38)):
                inner += f'<path d="M{c + 4 + k * 4},{c - rr * 0.8} Q{c + 4 + rr},{c} {c + 4 + k * 4},{c + rr * 0.8}" fill="none" stroke="{OUTLINE}" stroke-width="11" stroke-linecap="round"/>'
                inner += f'<path d="M{c + 4 + k * 4},{c - rr * 0.8} Q{c + 4 + rr},{c} {c + 4 + k * 4},{c + rr * 0.8}" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round"/>'
        else:
            inner += f'<path d="M{c + 8},{c - 18} L{c + 38},{c + 18} M{c + 38},{c - 18} L{c + 8},{c + 18}" stroke="{OUTLINE}" stroke-width="13" stroke-linecap="round"/>'
            inner += f'<path d="M{c + 8},{c - 18} L{c + 38},{c + 18} M{c + 38},{c - 18} L{c + 8},{c + 18}" stroke="#ff5a5a" stroke-width="7" stroke-linecap="round"/>'
        round_button(name, 'blue' if on else 'grey', 154, inner, 'sound button while sound is ' + ('on' if on else 'off'))


def hand():
    # the finger drawn pointing up, turned to point right (towards a button on its right)
    sk, sd = '#ffd9b8', '#e8b48c'
    sw = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'
    s = '<ellipse cx="80" cy="120" rx="60" ry="10" fill="#000" opacity="0.2"/>'
    s += rrect(6, 44, 30, 66, 6, '#2f86e8', sw)                                   # sleeve cuff
    s += rrect(30, 46, 62, 62, 22, sk, sw)                                        # palm
    s += rrect(60, 48, 88, 24, 12, sk, sw)                                        # index finger, pointing right
    for k, y in enumerate((70, 84, 98)):                                          # folded fingers
        s += rrect(62, y - 1, 34 - k * 3, 16, 8, sk, f'stroke="{OUTLINE}" stroke-width="4"')
    s += f'<path d="M44,50 Q52,28 72,34 Q80,38 74,46 Q64,48 58,56 Z" fill="{sk}" {sw}/>'   # thumb
    s += rrect(132, 54, 10, 12, 4, '#fff', 'opacity="0.8"')                       # nail
    s += rrect(70, 52, 50, 6, 3, '#fff', 'opacity="0.45"')                        # highlight
    s += rrect(36, 92, 22, 12, 5, sd, 'opacity="0.7"')
    svg('hand', 154, 154, s, '', 'pointing hand, points RIGHT (finger tip at the right-centre edge); put it left of Start/Rate')


def icon_slot():
    size = 211
    s = rrect(10, 10, size - 20, size - 20, 36, '#ffffff', 'fill-opacity="0.12" stroke="#ffffff" stroke-width="8"')
    s += rrect(22, 22, size - 44, size - 44, 26, 'none', f'stroke="{OUTLINE}" stroke-width="3" stroke-opacity="0.5"')
    svg('icon_slot', size, size, s, '', 'empty rounded square frame for a promotion icon')


def ads():
    w, h = 1080, 86
    defs = lin('ab', [(0, '#f4f7fb'), (1, '#c9d3e0')])
    s = f'<rect width="{w}" height="{h}" fill="url(#ab)"/><rect width="{w}" height="5" fill="#8a93a3"/>'
    s += rrect(14, 16, 120, 54, 8, '#ffd21e', f'stroke="{OUTLINE}" stroke-width="3"')
    s += text(74, 54, 30, 'AD', OUTLINE)
    s += text(w / 2 + 40, 58, 44, 'SIMULATED AD', '#3a4158')
    svg('ad_banner', w, h, s, defs, 'simulated banner advert strip "SIMULATED AD" (caption image) at the bottom')
    w, h = 360, 480   # covers 7.5 x 10 units at 48 px per unit
    defs = lin('ib', [(0, '#2a5fb0'), (1, '#6a3ab0')]) + lin('vb', [(0, '#101420'), (1, '#2a3048')])
    s = f'<rect width="{w}" height="{h}" fill="url(#ib)"/>'
    for k in range(12):
        s += f'<circle cx="{(k * 67) % w}" cy="{(k * 131) % h}" r="{30 + (k * 17) % 40}" fill="#fff" opacity="0.06"/>'
    # inner card kept within the 5.625-unit-wide reference screen (the image itself is wider)
    s += rrect(50, 110, w - 100, 240, 16, '#ffffff', 'fill-opacity="0.1" stroke="#ffffff" stroke-opacity="0.5" stroke-width="3"')
    svg('ad_interstitial_bg', w, h, s, defs, 'full-screen background of the simulated interstitial advert (its card spans x -2.7 .. 2.7, y -2.5 .. 2.5)', ppu=48)
    s = f'<rect width="{w}" height="{h}" fill="url(#vb)"/>'
    s += rrect(70, 150, w - 140, 180, 10, '#000', 'stroke="#3a4158" stroke-width="3"')
    s += f'<circle cx="{w / 2}" cy="240" r="46" fill="#ffffff" opacity="0.15"/>'
    s += f'<path d="M{w / 2 - 16},214 L{w / 2 + 24},240 L{w / 2 - 16},266 Z" fill="#fff" opacity="0.8"/>'
    s += rrect(70, 345, w - 140, 8, 4, '#3a4158')
    svg('ad_video_bg', w, h, s, defs, 'full-screen background of the simulated rewarded video (its player spans x -2.4 .. 2.4, y -1.9 .. 1.9; its progress track x -2.29 .. 2.29 at y -2.27)', ppu=48)
    svg('ad_video_bar', w - 140, 8, rrect(0, 0, w - 140, 8, 4, '#ffd21e'), '',
        "the simulated video's progress, stretched along the background's track as the video plays", ppu=48)
    defs = rad('ac', [(0, '#5a6275'), (1, '#262a36')])
    s = f'<circle cx="57.5" cy="57.5" r="50" fill="url(#ac)" stroke="#ffffff" stroke-width="5"/>' + glyph('close', 57.5, 30)
    svg('ad_close', 115, 115, s, defs, 'close button of the simulated adverts')


def all_home():
    home_bg()
    title()
    big_buttons()
    control_panels()
    arrows()
    sound_buttons()
    hand()
    icon_slot()
    ads()
