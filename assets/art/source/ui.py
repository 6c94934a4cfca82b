"""Race and shared UI art: buttons, icons, panels, pickups, explosion frames, progress bar, captions."""
import math, random
from common import *

BLUR = '<filter id="{id}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{s}"/></filter>'
SHADOW = BLUR.format(id='sh', s=5)

BTN = {  # main colour, light, dark
    'green': ('#3cc25a', '#8af07a', '#1f7a35'),
    'blue': ('#2f86e8', '#7cc4ff', '#1a4f9c'),
    'orange': ('#ff9a1f', '#ffd072', '#b85c0a'),
    'red': ('#e8383c', '#ff8a80', '#8f1a20'),
    'purple': ('#8f55e0', '#c9a2ff', '#54279a'),
    'grey': ('#8a93a3', '#d4dae3', '#4d5566'),
    'white': ('#e6eaf0', '#ffffff', '#9aa3b3'),
}


def button_shape(w, h, col, r=None, gid='b'):
    """A pressable pill/rounded button: dark base (its 'depth'), gradient face, glossy top highlight."""
    main, light, dark = BTN[col]
    r = h * 0.32 if r is None else r
    defs = (lin(gid + 'f', [(0, light), (0.45, main), (1, shade(main, -0.15))]) +
            lin(gid + 'g', [(0, '#ffffff', 0.7), (1, '#ffffff', 0.05)]) + SHADOW)
    d = 10  # depth
    s = rrect(6, 10, w - 12, h - 12, r, '#000', 'opacity="0.35" filter="url(#sh)"')
    s += rrect(6, 6 + d, w - 12, h - 12 - d, r, dark, f'stroke="{OUTLINE}" stroke-width="4"')
    s += rrect(6, 6, w - 12, h - 12 - d, r, f'url(#{gid}f)', f'stroke="{OUTLINE}" stroke-width="4"')
    s += rrect(6 + r * 0.5, 10, w - 12 - r, (h - 12 - d) * 0.42, r * 0.6, f'url(#{gid}g)')
    return defs, s


def wide_buttons():
    for c in ('green', 'blue', 'orange', 'red', 'white'):
        d, s = button_shape(500, 134, c)
        extra = '; white so a tint colours it (e.g. the video button: active/inactive tints)' if c == 'white' else ''
        svg(f'btn_wide_{c}', 500, 134, s, d, f'wide {c} button face without text (label is an engine text node on top){extra}')


def round_button(name, col, size=154, inner='', purpose=''):
    main, light, dark = BTN[col]
    defs = (rad('rf', [(0, light), (0.6, main), (1, shade(main, -0.2))], fx=0.4, fy=0.3) +
            lin('rg', [(0, '#ffffff', 0.75), (1, '#ffffff', 0)]) + SHADOW)
    c = size / 2
    r = size / 2 - 10
    s = f'<circle cx="{c}" cy="{c + 6}" r="{r}" fill="#000" opacity="0.35" filter="url(#sh)"/>'
    s += f'<circle cx="{c}" cy="{c + 5}" r="{r}" fill="{dark}" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#rf)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<ellipse cx="{c}" cy="{c - r * 0.45}" rx="{r * 0.65}" ry="{r * 0.38}" fill="url(#rg)"/>'
    s += inner
    svg(name, size, size, s, defs, purpose)


def glyph(kind, c, r, fill='#ffffff', stroke=OUTLINE):
    """White icon glyph centred at (c, c) of radius r, with a dark outline."""
    sw = f'stroke="{stroke}" stroke-width="{max(3, r * 0.1):.1f}" stroke-linejoin="round" stroke-linecap="round"'
    if kind == 'home':
        return (f'<path d="M{c - r},{c - r * 0.05} L{c},{c - r * 0.9} L{c + r},{c - r * 0.05} L{c + r * 0.72},{c - r * 0.05} '
                f'L{c + r * 0.72},{c + r * 0.8} L{c + r * 0.22},{c + r * 0.8} L{c + r * 0.22},{c + r * 0.25} L{c - r * 0.22},{c + r * 0.25} '
                f'L{c - r * 0.22},{c + r * 0.8} L{c - r * 0.72},{c + r * 0.8} L{c - r * 0.72},{c - r * 0.05} Z" fill="{fill}" {sw}/>')
    if kind == 'play':
        return f'<path d="M{c - r * 0.55},{c - r * 0.8} L{c + r * 0.8},{c} L{c - r * 0.55},{c + r * 0.8} Z" fill="{fill}" {sw}/>'
    if kind == 'again':
        a0, a1 = -0.6, 4.4
        R = r * 0.68
        pts = [(c + R * math.cos(a0 + (a1 - a0) * k / 20), c + R * math.sin(a0 + (a1 - a0) * k / 20)) for k in range(21)]
        d = 'M' + ' L'.join(f'{x:.1f},{y:.1f}' for x, y in pts)
        ex, ey = pts[-1]
        return (f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{r * 0.42:.1f}" stroke-linecap="round"/>'
                f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{r * 0.26:.1f}" stroke-linecap="round"/>'
                f'<path d="M{ex - r * 0.45:.1f},{ey + r * 0.05:.1f} L{ex + r * 0.35:.1f},{ey - r * 0.25:.1f} L{ex + r * 0.1:.1f},{ey + r * 0.55:.1f} Z" fill="{fill}" {sw}/>')
    if kind == 'plus':
        t = r * 0.3
        return (f'<path d="M{c - t},{c - r * 0.8} H{c + t} V{c - t} H{c + r * 0.8} V{c + t} H{c + t} V{c + r * 0.8} '
                f'H{c - t} V{c + t} H{c - r * 0.8} V{c - t} H{c - t} Z" fill="{fill}" {sw}/>')
    if kind == 'close':
        t = r * 0.22
        p = f'M{c - t},{c - r * 0.8} H{c + t} V{c - t} H{c + r * 0.8} V{c + t} H{c + t} V{c + r * 0.8} H{c - t} V{c + t} H{c - r * 0.8} V{c - t} H{c - t} Z'
        return f'<path d="{p}" fill="{fill}" {sw} transform="rotate(45 {c} {c})"/>'
    if kind == 'video':
        return (rrect(c - r * 0.85, c - r * 0.55, r * 1.15, r * 1.1, r * 0.2, fill, sw) +
                f'<path d="M{c + r * 0.35},{c - r * 0.1} L{c + r * 0.9},{c - r * 0.5} L{c + r * 0.9},{c + r * 0.5} L{c + r * 0.35},{c + r * 0.1} Z" fill="{fill}" {sw}/>'
                f'<path d="M{c - r * 0.45},{c - r * 0.28} L{c},{c} L{c - r * 0.45},{c + r * 0.28} Z" fill="#e8383c"/>')
    if kind == 'invite':
        s = ''
        for dx, sc in ((-0.38, 0.8), (0.3, 1.0)):
            x = c + r * dx
            s += f'<circle cx="{x}" cy="{c - r * 0.35 * sc}" r="{r * 0.3 * sc}" fill="{fill}" {sw}/>'
            s += f'<path d="M{x - r * 0.5 * sc},{c + r * 0.75} Q{x - r * 0.5 * sc},{c + r * 0.02} {x},{c + r * 0.02} Q{x + r * 0.5 * sc},{c + r * 0.02} {x + r * 0.5 * sc},{c + r * 0.75} Z" fill="{fill}" {sw}/>'
        return s
    if kind == 'check':
        return (f'<path d="M{c - r * 0.7},{c} L{c - r * 0.2},{c + r * 0.5} L{c + r * 0.75},{c - r * 0.55}" fill="none" stroke="{stroke}" stroke-width="{r * 0.45}" stroke-linecap="round" stroke-linejoin="round"/>'
                f'<path d="M{c - r * 0.7},{c} L{c - r * 0.2},{c + r * 0.5} L{c + r * 0.75},{c - r * 0.55}" fill="none" stroke="{fill}" stroke-width="{r * 0.27}" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == 'speaker':
        return f'<path d="M{c - r * 0.8},{c - r * 0.3} H{c - r * 0.4} L{c + r * 0.1},{c - r * 0.75} V{c + r * 0.75} L{c - r * 0.4},{c + r * 0.3} H{c - r * 0.8} Z" fill="{fill}" {sw}/>'
    raise ValueError(kind)


def coin(cx, cy, r, gid='coin'):
    defs = (rad(gid + 'f', [(0, '#fff3a0'), (0.55, '#ffcc1e'), (1, '#d98a00')], fx=0.35, fy=0.3) +
            lin(gid + 'e', [(0, '#b36b00'), (1, '#7a4500')]))
    s = f'<circle cx="{cx}" cy="{cy + r * 0.1}" r="{r}" fill="url(#{gid}e)" stroke="{OUTLINE}" stroke-width="{max(2, r * 0.08):.1f}"/>'
    s += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{gid}f)" stroke="{OUTLINE}" stroke-width="{max(2, r * 0.08):.1f}"/>'
    s += f'<circle cx="{cx}" cy="{cy}" r="{r * 0.72}" fill="none" stroke="#c98300" stroke-width="{max(1.5, r * 0.07):.1f}"/>'
    # star emblem
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        d = r * (0.48 if k % 2 == 0 else 0.2)
        pts.append(f'{cx + math.cos(a) * d:.1f},{cy + math.sin(a) * d:.1f}')
    s += f'<polygon points="{" ".join(pts)}" fill="#fff7c8" stroke="#c98300" stroke-width="{max(1, r * 0.04):.1f}"/>'
    s += f'<ellipse cx="{cx - r * 0.3}" cy="{cy - r * 0.45}" rx="{r * 0.3}" ry="{r * 0.14}" fill="#fff" opacity="0.6" transform="rotate(-30 {cx - r * 0.3} {cy - r * 0.45})"/>'
    return defs, s


def icons():
    for kind, name, purpose in (('home', 'icon_home', 'home glyph for the exit/home button'),
                                ('play', 'icon_play', 'play glyph for continue'),
                                ('again', 'icon_again', 'replay arrow for play again'),
                                ('plus', 'icon_plus', 'plus glyph for the add-coin button'),
                                ('video', 'icon_video', 'video camera glyph for the rewarded-video button'),
                                ('invite', 'icon_invite', 'two people glyph for the invite button'),
                                ('close', 'icon_close', 'cross glyph for close buttons')):
        svg(name, 96, 96, glyph(kind, 48, 40), '', purpose + ' (white so it can be tinted)')
    d, s = coin(48, 46, 40)
    svg('icon_coin', 96, 96, s, d, 'gold coin (coin totals, prices)')


def star(name, filled):
    c, R = 57.5, 52
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        d = R * (1 if k % 2 == 0 else 0.45)
        pts.append(f'{c + math.cos(a) * d:.1f},{c + 4 + math.sin(a) * d:.1f}')
    P = " ".join(pts)
    if filled:
        defs = rad('sf', [(0, '#fff6a8'), (0.5, '#ffd21e'), (1, '#f29a00')], fx=0.4, fy=0.3)
        s = f'<polygon points="{P}" fill="url(#sf)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>'
        s += f'<polygon points="{P}" fill="#fff" opacity="0.25" transform="translate({c * 0.2},{c * 0.12}) scale(0.8)" />'
    else:
        defs = lin('sf', [(0, '#6a7285'), (1, '#454c5c')])
        s = f'<polygon points="{P}" fill="url(#sf)" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>'
    svg(name, 115, 115, s, defs, 'rating star, ' + ('filled (rated)' if filled else 'empty (not rated)'))


def panel(name, w, h, purpose, top='#2e3b5e', bot='#1b2440', border='#7cc4ff', r=36):
    # smooth panels are baked at half resolution (96 ppu) to save texture memory
    defs = (lin('pf', [(0, top), (1, bot)]) + lin('pb', [(0, '#ffffff', 0.5), (1, '#ffffff', 0.0)]) + SHADOW)
    s = rrect(10, 14, w - 20, h - 20, r, '#000', 'opacity="0.45" filter="url(#sh)"')
    s += rrect(8, 8, w - 16, h - 16, r, 'url(#pf)', f'stroke="{OUTLINE}" stroke-width="6"')
    s += rrect(18, 18, w - 36, h - 36, r - 10, 'none', f'stroke="{border}" stroke-width="4" stroke-opacity="0.8"')
    s += rrect(26, 24, w - 52, min(70, h * 0.18), r - 16, 'url(#pb)', 'opacity="0.35"')
    svg(name, w, h, s, defs, purpose, bake_scale=0.5)


def panel_bg():
    w, h = 884, 192
    defs = lin('pbg', [(0, '#141b33'), (0.15, '#26345c'), (0.5, '#2e3f6e'), (0.85, '#26345c'), (1, '#141b33')], 0, 0, 1, 0)
    # a vertical light-to-dark overlay: gradients stretch cleanly with the band's y scale
    defs += lin('pbv', [(0, '#7cc4ff', 0.22), (0.5, '#7cc4ff', 0.0), (1, '#000000', 0.3)])
    s = f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#pbg)"/>'
    s += f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#pbv)"/>'
    for x in (44, w - 47):
        s += f'<rect x="{x}" y="0" width="3" height="{h}" fill="#7cc4ff" opacity="0.25"/>'
    for x in (0, w - 14):
        s += f'<rect x="{x}" y="0" width="14" height="{h}" fill="#0d1224"/>'
    for x in (16, w - 24):
        s += f'<rect x="{x}" y="0" width="8" height="{h}" fill="#7cc4ff" opacity="0.85"/>'
    svg('panel_bg', w, h, s, defs,
        'pause/game-over panel band; stretches in y (no rounded ends): scale y 8 or 11.5 for tall panels',
        bake_scale=0.5)


def hud():
    w, h = 1152, 144
    defs = (lin('hp', [(0, '#0d1224', 0.92), (0.8, '#1c2646', 0.8), (1, '#1c2646', 0.0)]) +
            lin('hl', [(0, '#7cc4ff', 0), (0.5, '#7cc4ff', 1), (1, '#7cc4ff', 0)], 0, 0, 1, 0))
    s = f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#hp)"/>'
    s += f'<rect x="0" y="{h * 0.72}" width="{w}" height="4" fill="url(#hl)" opacity="0.8"/>'
    svg('hud_panel', w, h, s, defs, 'translucent strip at the top of the race screen behind the fuel/speed/score texts',
        bake_scale=0.5)
    # fuel pump
    defs = lin('fp', [(0, '#ff6a5a'), (1, '#c41e1e')])
    s = rrect(14, 10, 40, 62, 6, 'url(#fp)', f'stroke="{OUTLINE}" stroke-width="4"')
    s += rrect(21, 18, 26, 16, 3, '#dff3ff', f'stroke="{OUTLINE}" stroke-width="2"')
    s += f'<path d="M54,24 L66,32 L66,60 Q66,68 60,66" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>'
    s += rrect(8, 70, 52, 8, 2, '#333')
    svg('icon_fuel', 80, 80, s, defs, 'fuel pump icon before the fuel (time) read-out')
    # speedometer
    defs = rad('sp', [(0, '#ffffff'), (1, '#c9d6e8')])
    s = f'<path d="M8,58 A32,32 0 1 1 72,58 Z" fill="url(#sp)" stroke="{OUTLINE}" stroke-width="4"/>'
    for k in range(7):
        a = math.pi + k * math.pi / 6
        s += f'<line x1="{40 + math.cos(a) * 26:.1f}" y1="{54 + math.sin(a) * 26:.1f}" x2="{40 + math.cos(a) * 20:.1f}" y2="{54 + math.sin(a) * 20:.1f}" stroke="{OUTLINE}" stroke-width="3"/>'
    s += f'<path d="M40,54 L60,30" stroke="#e8383c" stroke-width="6" stroke-linecap="round"/><circle cx="40" cy="54" r="6" fill="{OUTLINE}"/>'
    svg('icon_speed', 80, 80, s, defs, 'speedometer icon before the speed read-out')
    # trophy
    defs = lin('tr', [(0, '#fff3a0'), (0.5, '#ffcc1e'), (1, '#d98a00')], 0, 0, 1, 0)
    s = (f'<path d="M20,10 H60 V34 Q60,54 40,56 Q20,54 20,34 Z" fill="url(#tr)" stroke="{OUTLINE}" stroke-width="4"/>'
         f'<path d="M20,16 H8 Q8,36 22,38 M60,16 H72 Q72,36 58,38" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
         f'<rect x="34" y="55" width="12" height="10" fill="#d98a00" stroke="{OUTLINE}" stroke-width="3"/>'
         f'<rect x="22" y="64" width="36" height="10" rx="3" fill="#8a5a2b" stroke="{OUTLINE}" stroke-width="3"/>'
         f'<rect x="27" y="16" width="7" height="26" rx="3" fill="#fff" opacity="0.55"/>')
    svg('icon_score', 80, 80, s, defs, 'trophy icon before the score read-out')


def pickups():
    # petrol can
    defs = (lin('pc', [(0, '#ff6a5a'), (0.5, '#e52b2b'), (1, '#a51414')], 0, 0, 1, 0) + SHADOW)
    s = f'<rect x="14" y="20" width="66" height="76" rx="10" fill="#000" opacity="0.35" filter="url(#sh)"/>'
    s += f'<path d="M12,26 L26,12 H72 Q80,12 80,20 V88 Q80,96 72,96 H18 Q10,96 10,88 V30 Z" fill="url(#pc)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<path d="M24,34 L66,80 M66,34 L24,80" stroke="#a51414" stroke-width="7" stroke-linecap="round"/>'
    s += rrect(40, 4, 26, 14, 4, '#2a2d36', f'stroke="{OUTLINE}" stroke-width="3"')
    s += rrect(10, 2, 20, 18, 4, '#ffd21e', f'stroke="{OUTLINE}" stroke-width="3"')
    s += rrect(16, 30, 10, 54, 4, '#fff', 'opacity="0.35"')
    svg('petrol_can', 90, 100, s, defs, 'petrol can pickup (red jerrycan), +7 fuel')
    # orb
    defs = (rad('halo', [(0, '#aef6ff', 0.9), (0.4, '#4fd8ff', 0.55), (1, '#2a7bff', 0)]) +
            rad('core', [(0, '#ffffff'), (0.35, '#b8f6ff'), (0.8, '#31b7ff'), (1, '#1560d8')], fx=0.38, fy=0.32))
    s = '<circle cx="64" cy="64" r="62" fill="url(#halo)"/>'
    s += f'<circle cx="64" cy="64" r="30" fill="url(#core)" stroke="#0b3c8c" stroke-width="3"/>'
    s += '<ellipse cx="55" cy="52" rx="10" ry="6" fill="#fff" opacity="0.8" transform="rotate(-30 55 52)"/>'
    for k in range(4):
        a = k * math.pi / 2 + 0.4
        s += f'<circle cx="{64 + math.cos(a) * 44:.1f}" cy="{64 + math.sin(a) * 44:.1f}" r="4" fill="#e6fdff" opacity="0.9"/>'
    svg('orb', 128, 128, s, defs, 'glowing orb pickup with a soft halo')
    # start box: grid box painted on the road
    w, h = 576, 116
    defs = ''
    s = f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.92"/>'
    sq = 18
    for row in range(2):
        for col in range(int((w - 40) / sq)):
            if (row + col) % 2 == 0:
                s += f'<rect x="{20 + col * sq}" y="{h / 2 - sq + row * sq}" width="{sq}" height="{sq}" fill="#ffffff" opacity="0.92"/>'
            else:
                s += f'<rect x="{20 + col * sq}" y="{h / 2 - sq + row * sq}" width="{sq}" height="{sq}" fill="#111" opacity="0.7"/>'
    svg('start_box', w, h, s, defs, 'start line painted on the road (chequered band in a white box), no trigger shape')


def booms():
    size = 230
    rng = random.Random(7)
    # fire/smoke blobs evenly around the centre, with a little randomness
    blobs = [(k * 2 * math.pi / 9 + rng.uniform(-0.3, 0.3), rng.uniform(0.3, 0.6), rng.uniform(0.28, 0.42)) for k in range(9)]
    blobs.append((0.0, 0.0, 0.45))
    sparks = [(rng.uniform(0, 6.28), rng.uniform(0.6, 1.0)) for _ in range(12)]
    for f in range(8):
        t = f / 7.0
        c = size / 2
        grow = 0.45 + 0.55 * min(1.0, t * 2.5)
        fade = 1.0 if t < 0.45 else max(0.0, 1 - (t - 0.45) / 0.6)
        defs = (rad('fire', [(0, '#fffbe0'), (0.3, '#ffe14a'), (0.6, '#ff8a1e'), (1, '#d8321e')]) +
                rad('smoke', [(0, '#6b6b72'), (1, '#2c2c33')]) + BLUR.format(id='bl', s=3))
        s = ''
        R = size * 0.42 * grow
        # smoke ring grows later
        if t > 0.2:
            for a, d, r in blobs:
                sx = c + math.cos(a) * R * d * 1.2
                sy = c + math.sin(a) * R * d * 1.2
                s += f'<circle cx="{sx:.1f}" cy="{sy:.1f}" r="{R * r * 1.2:.1f}" fill="url(#smoke)" opacity="{0.75 * fade:.2f}"/>'
        fire = max(0.0, 1 - t * 1.15)
        if fire > 0:
            for a, d, r in blobs:
                fx = c + math.cos(a) * R * d
                fy = c + math.sin(a) * R * d
                s += f'<circle cx="{fx:.1f}" cy="{fy:.1f}" r="{R * r * (0.6 + 0.4 * fire):.1f}" fill="url(#fire)" opacity="{min(1, fire * 1.3):.2f}" stroke="#8f1a10" stroke-width="3" stroke-opacity="{0.6 * fire:.2f}"/>'
            s += f'<circle cx="{c}" cy="{c}" r="{R * 0.45 * fire + 4:.1f}" fill="#fffbe0" opacity="{fire:.2f}" filter="url(#bl)"/>'
        if t < 0.6:
            for a, d in sparks:
                r0 = R * (0.7 + t)
                r1 = r0 + 18 * (1 - t)
                s += (f'<line x1="{c + math.cos(a) * r0 * d:.1f}" y1="{c + math.sin(a) * r0 * d:.1f}" '
                      f'x2="{c + math.cos(a) * r1 * d:.1f}" y2="{c + math.sin(a) * r1 * d:.1f}" stroke="#ffe14a" stroke-width="5" stroke-linecap="round" opacity="{1 - t:.2f}"/>')
        if not s:
            s = f'<circle cx="{c}" cy="{c}" r="{R * 0.5:.1f}" fill="url(#smoke)" opacity="0.15"/>'
        svg(f'boom_{f}', size, size, s, defs, f'explosion frame {f} of 8 (show each for 1/8 s)')


def progress():
    w, h = 48, 1574
    defs = (lin('mp', [(0, '#0d1224'), (0.5, '#2a3660'), (1, '#0d1224')], 0, 0, 1, 0) +
            lin('mf', [(0, '#ffd21e'), (0.5, '#7cf07a'), (1, '#37e6ff')]))
    s = rrect(8, 4, w - 16, h - 8, 16, 'url(#mp)', f'stroke="{OUTLINE}" stroke-width="4"')
    s += rrect(18, 14, w - 36, h - 28, 6, 'url(#mf)', 'opacity="0.6"')
    for k in range(1, 10):
        y = 4 + (h - 8) * k / 10
        s += f'<rect x="12" y="{y:.1f}" width="{w - 24}" height="3" fill="#0d1224" opacity="0.8"/>'
    svg('mini_path', w, h, s, defs, 'progress bar at the left screen edge (the round from bottom to top)')
    # mini car: a small hero car marker with a white outline so it reads on the bar
    defs = lin('mc', [(0, '#0f5fc4'), (0.5, '#5fb0ff'), (1, '#0f5fc4')], 0, 0, 1, 0)
    s = rrect(4, 4, 50, 78, 18, '#ffffff')
    s += rrect(9, 9, 40, 68, 14, 'url(#mc)', f'stroke="{OUTLINE}" stroke-width="3"')
    s += rrect(14, 26, 30, 14, 5, '#1d3553')
    s += rrect(14, 56, 30, 9, 4, '#1d3553')
    s += rrect(26, 10, 6, 66, 2, '#ffffff', 'opacity="0.9"')
    svg('mini_car', 58, 86, s, defs, 'progress marker (small player car) that climbs the bar')
    for name, chequer, purpose in (('flag_top', True, 'chequered finish flag at the top of the bar'),
                                   ('flag_bottom', False, 'green start flag at the bottom of the bar')):
        defs = lin('pole', [(0, '#8a93a3'), (0.5, '#ffffff'), (1, '#8a93a3')], 0, 0, 1, 0)
        s = rrect(10, 6, 9, 76, 3, 'url(#pole)', f'stroke="{OUTLINE}" stroke-width="2"')
        flag = 'M19,8 Q40,2 52,10 Q66,18 80,10 L80,46 Q66,54 52,46 Q40,38 19,44 Z'
        if chequer:
            s += f'<clipPath id="fc"><path d="{flag}"/></clipPath><g clip-path="url(#fc)"><rect x="19" y="0" width="62" height="56" fill="#fff"/>'
            for r in range(6):
                for col in range(7):
                    if (r + col) % 2 == 0:
                        s += f'<rect x="{19 + col * 9}" y="{r * 9}" width="9" height="9" fill="#111"/>'
            s += '</g>'
        else:
            defs += lin('fl', [(0, '#8af07a'), (1, '#1f9a3a')])
            s += f'<path d="{flag}" fill="url(#fl)"/>'
        s += f'<path d="{flag}" fill="none" stroke="{OUTLINE}" stroke-width="3"/>'
        s += f'<circle cx="14.5" cy="6" r="5" fill="#ffd21e" stroke="{OUTLINE}" stroke-width="2"/>'
        svg(name, 86, 86, s, defs, purpose)


def superman():
    size = 230
    defs = (lin('cape', [(0, '#ff4a4a'), (1, '#a5141c')]) + lin('suit', [(0, '#1f6fe8'), (0.5, '#4fa3ff'), (1, '#1f6fe8')], 0, 0, 1, 0) +
            rad('skin', [(0, '#ffe0c2'), (1, '#e0a477')], fx=0.4, fy=0.35) + SHADOW)
    c = size / 2
    s = f'<ellipse cx="{c + 18}" cy="{c + 26}" rx="52" ry="90" fill="#000" opacity="0.25" filter="url(#sh)"/>'
    # cape flowing down (flying up the screen)
    s += f'<path d="M{c - 30},{c - 50} Q{c - 78},{c + 40} {c - 58},{c + 108} Q{c},{c + 86} {c + 58},{c + 108} Q{c + 78},{c + 40} {c + 30},{c - 50} Z" fill="url(#cape)" stroke="{OUTLINE}" stroke-width="4"/>'
    # arms stretched forward (up)
    s += f'<path d="M{c - 26},{c - 40} L{c - 20},{c - 96} L{c - 6},{c - 96} L{c - 8},{c - 40} Z" fill="url(#suit)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    s += f'<path d="M{c + 26},{c - 40} L{c + 20},{c - 96} L{c + 6},{c - 96} L{c + 8},{c - 40} Z" fill="url(#suit)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    s += f'<circle cx="{c - 13}" cy="{c - 100}" r="9" fill="#e8383c" stroke="{OUTLINE}" stroke-width="3"/>'
    s += f'<circle cx="{c + 13}" cy="{c - 100}" r="9" fill="#e8383c" stroke="{OUTLINE}" stroke-width="3"/>'
    # body and legs
    s += f'<path d="M{c - 30},{c - 48} Q{c},{c - 62} {c + 30},{c - 48} L{c + 22},{c + 30} L{c - 22},{c + 30} Z" fill="url(#suit)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<path d="M{c - 22},{c + 26} L{c - 18},{c + 92} L{c - 4},{c + 92} L{c - 2},{c + 26} Z" fill="url(#suit)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<path d="M{c + 22},{c + 26} L{c + 18},{c + 92} L{c + 4},{c + 92} L{c + 2},{c + 26} Z" fill="url(#suit)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += rrect(c - 20, c + 80, 17, 20, 5, '#e8383c', f'stroke="{OUTLINE}" stroke-width="3"')
    s += rrect(c + 3, c + 80, 17, 20, 5, '#e8383c', f'stroke="{OUTLINE}" stroke-width="3"')
    s += rrect(c - 23, c + 18, 46, 10, 3, '#ffd21e', f'stroke="{OUTLINE}" stroke-width="2"')
    # the cape over the back, with the emblem on it
    s += f'<path d="M{c - 30},{c - 46} Q{c - 44},{c + 30} {c - 34},{c + 70} Q{c},{c + 60} {c + 34},{c + 70} Q{c + 44},{c + 30} {c + 30},{c - 46} Q{c},{c - 56} {c - 30},{c - 46} Z" fill="url(#cape)" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<path d="M{c - 8},{c - 40} Q{c - 14},{c + 10} {c - 10},{c + 56}" fill="none" stroke="#7a0f16" stroke-width="3" opacity="0.6"/>'
    s += f'<path d="M{c + 8},{c - 40} Q{c + 14},{c + 10} {c + 10},{c + 56}" fill="none" stroke="#7a0f16" stroke-width="3" opacity="0.6"/>'
    s += f'<path d="M{c - 14},{c - 24} H{c + 14} L{c + 18},{c - 17} L{c},{c + 4} L{c - 18},{c - 17} Z" fill="#ffd21e" stroke="#a5141c" stroke-width="3"/>'
    # head seen from above and behind: mostly hair, ears showing
    s += f'<ellipse cx="{c - 19}" cy="{c - 60}" rx="5" ry="7" fill="url(#skin)" stroke="{OUTLINE}" stroke-width="3"/>'
    s += f'<ellipse cx="{c + 19}" cy="{c - 60}" rx="5" ry="7" fill="url(#skin)" stroke="{OUTLINE}" stroke-width="3"/>'
    s += f'<circle cx="{c}" cy="{c - 62}" r="20" fill="#23283a" stroke="{OUTLINE}" stroke-width="4"/>'
    s += f'<path d="M{c - 8},{c - 76} Q{c},{c - 84} {c + 10},{c - 74}" fill="none" stroke="#4a5575" stroke-width="4" stroke-linecap="round"/>'
    # speed lines trailing behind (down the screen)
    for dx, l in ((-70, 60), (-86, 36), (70, 60), (86, 36)):
        s += rrect(c + dx - 3, c + 30, 6, l, 3, '#ffffff', 'opacity="0.7"')
    svg('superman', size, size, s, defs, 'flying hero of the bonus flight, flies up the screen (head up)')


def captions():
    caption('bonus_text', 700, 160, 'BONUS +1000', 96, '#fff6a8', '#ff9a1f', purpose='caption "BONUS +1000" after the bonus flight')
    caption('pass_round', 860, 180, 'ROUND PASSED!', 100, '#ffffff', '#dfe8f2', purpose='caption "ROUND PASSED!" (white, fades by tint)')
    caption('petrol_notice', 320, 100, '+7 FUEL', 64, '#d9ffb0', '#3cc25a', purpose='caption "+7 FUEL" where a can was picked up')
    caption('caption_done', 300, 96, 'DONE', 64, '#ffffff', '#dfe8f2', purpose='caption "DONE" for the rate dialog close button')
    caption('caption_later', 300, 96, 'LATER', 64, '#ffffff', '#dfe8f2', purpose='caption "LATER" for the rate dialog close button')
    caption('promotion_label', 430, 100, 'MORE GAMES', 62, '#ffffff', '#ffd21e', purpose='caption "MORE GAMES" above the promotion icons')


def coin_badge():
    w, h = 270, 116
    d, s = coin(62, 56, 44)
    defs = d + lin('cbt', [(0, '#fff6a8'), (1, '#ff9a1f')])
    s += text(180, 82, 76, '+5', 'url(#cbt)', f'stroke="{OUTLINE}" stroke-width="9" stroke-linejoin="round" paint-order="stroke"')
    svg('coin_badge', w, h, s, defs, 'caption "+5" with a coin: the reward of one video')


def toast_border():
    w, h = 922, 116
    s = rrect(6, 6, w - 12, h - 12, 50, '#ffffff', 'fill-opacity="0.14" stroke="#ffffff" stroke-width="7"')
    svg('toast_border', w, h, s, '', 'rounded frame of the toast notice (white: tinted like its text)')


def overlay():
    svg('overlay_dim', 16, 16, '<rect width="16" height="16" fill="#000"/>', '',
        'opaque black square; stretch it over the screen and tint its alpha to dim')


def focus_ring():
    w = h = 192
    s = rrect(7, 7, 178, 178, 30, 'none', 'stroke="#15171f" stroke-opacity="0.7" stroke-width="14"')
    s += '\n' + rrect(7, 7, 178, 178, 30, '#ffe46b', 'fill-opacity="0.12" stroke="#ffd23c" stroke-width="8"')
    svg('focus_ring', w, h, s, '',
        'keyboard/gamepad focus highlight, stretched over the focused button (template focusHighlight)')


def all_ui():
    wide_buttons()
    round_button('btn_round', 'blue', purpose='round button base (0.8 units); put an icon on it')
    icons()
    star('star_rated', True)
    star('star_norate', False)
    panel("dialog_bg", 884, 692, 'dialog panel (rate-us dialog)')
    panel("reward_panel", 884, 806, 'coin offer (reward) panel', top='#3a2f5e', bot='#221b40', border='#ffd21e')
    panel('exit_dialog_bg', 922, 768, 'exit confirmation dialog panel')
    panel_bg()
    hud()
    pickups()
    booms()
    progress()
    superman()
    captions()
    coin_badge()
    toast_border()
    overlay()
    focus_ring()
