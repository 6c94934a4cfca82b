"""Road tiles of the four maps and the blend tiles between them (seamless in y, walls at fixed x)."""
import math, random
from common import *

W, H = 1536, 542
RPPU = 542 / 2.825          # road tiles: 542 px = exactly 2.825 world units
CX = W / 2
KERB = 0.13                 # wall (kerb/rail/barrier) width in world units
VISIBLE_WIDTH = 10 * 9 / 16  # of a tile any view shows: the widest portrait view (9:16) of the 10-unit camera


def px(x):
    return CX + x * RPPU


MAPS = {
    1: dict(left=-1.5, right=2.0, dashes=[-0.625, 0.25, 1.125]),
    2: dict(left=-1.02, right=1.89, dashes=[-0.05, 0.92]),
    3: dict(left=-1.02, right=1.89, dashes=[-0.05, 0.92]),
    4: dict(left=-1.02, right=1.89, dashes=[-0.05, 0.92]),
}


def const_edge(x):
    return [(0, x), (H, x)]


def edge_x(edge, y):
    for (y0, x0), (y1, x1) in zip(edge, edge[1:]):
        if y0 <= y <= y1:
            f = 0 if y1 == y0 else (y - y0) / (y1 - y0)
            return x0 + (x1 - x0) * f
    return edge[-1][1]


def band_poly(e_in, e_out):
    """Polygon between two edges (lists of (y, x_world)), full tile height."""
    ys = sorted(set([p[0] for p in e_in] + [p[0] for p in e_out]))
    pts = [(px(edge_x(e_in, y)), y) for y in ys] + [(px(edge_x(e_out, y)), y) for y in reversed(ys)]
    return 'M' + ' L'.join(f'{a:.2f},{b:.2f}' for a, b in pts) + ' Z'


def shift(edge, dx):
    return [(y, x + dx) for y, x in edge]


def wrap(fn, y, half):
    """Draw fn(y) and its copies one tile up/down when it crosses the tile's top or bottom edge."""
    out = fn(y)
    if y - half < 0:
        out += fn(y + H)
    if y + half > H:
        out += fn(y - H)
    return out


# ---------------------------------------------------------------- scenery per map

def tree(x, y, r, c1, c2, rng):
    """Round tree crown seen from above, with a soft shadow."""
    s = (f'<ellipse cx="{x + r * 0.25:.1f}" cy="{y + r * 0.3:.1f}" rx="{r * 1.05:.1f}" ry="{r:.1f}" '
         f'fill="#000" opacity="0.25" filter="url(#soft)"/>')
    s += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="url(#crown)" stroke="{OUTLINE}" stroke-opacity="0.35" stroke-width="3"/>'
    for k in range(5):
        a = rng.uniform(0, 6.28)
        d = rng.uniform(0.2, 0.55) * r
        s += (f'<circle cx="{x + math.cos(a) * d:.1f}" cy="{y + math.sin(a) * d:.1f}" r="{r * rng.uniform(0.25, 0.4):.1f}" '
              f'fill="{c2}" opacity="0.35"/>')
    return s


def scenery_city(rng):
    defs = (rad('crown', [(0, '#8fd45e'), (0.7, '#4f9e3a'), (1, '#2f6e2a')], fx=0.35, fy=0.35) +
            lin('walk', [(0, '#c9c4ba'), (1, '#b3ada2')], 0, 0, 1, 0))
    m = MAPS[1]
    L, R = m['left'] - KERB, m['right'] + KERB
    s = f'<rect width="{W}" height="{H}" fill="#6dbb4c"/>'
    # grass texture stripes (mowed), period 135.5 px
    for k in range(4):
        s += f'<rect x="0" y="{k * 135.5:.1f}" width="{W}" height="67.75" fill="#79c556" opacity="0.6"/>'
    # sidewalks with paving joints
    for a, b in ((L - 0.6, L), (R, R + 0.6)):
        s += f'<rect x="{px(a):.1f}" y="0" width="{px(b) - px(a):.1f}" height="{H}" fill="url(#walk)"/>'
        for k in range(8):
            s += f'<rect x="{px(a):.1f}" y="{k * 67.75:.2f}" width="{px(b) - px(a):.1f}" height="3" fill="#8f897f" opacity="0.55"/>'
        s += f'<rect x="{(px(a) + px(b)) / 2:.1f}" y="0" width="3" height="{H}" fill="#8f897f" opacity="0.45"/>'
        # outer kerb of the sidewalk
        edge = px(a) if a < 0 else px(b) - 8
        s += f'<rect x="{edge:.1f}" y="0" width="8" height="{H}" fill="#8a8479"/>'
    # building roofs at the far sides
    roofs = [('#d9826b', '#b5614d'), ('#7d93b3', '#5c7393'), ('#e0c07a', '#bd9b55'), ('#a9a9b8', '#85859a')]
    for side, x0, x1 in (('L', -4.2, L - 1.25), ('R', R + 1.25, 4.2)):
        y = 0
        k = 0 if side == 'L' else 2
        while y < H:
            h = 271 if y == 0 else H - y
            c, d = roofs[k % 4]
            a, b = px(x0), px(x1)
            s += f'<rect x="{a:.1f}" y="{y + 6:.1f}" width="{b - a:.1f}" height="{h - 12:.1f}" fill="{c}" stroke="{OUTLINE}" stroke-opacity="0.4" stroke-width="4"/>'
            s += f'<rect x="{a + 12:.1f}" y="{y + 18:.1f}" width="{b - a - 24:.1f}" height="{h - 36:.1f}" fill="{d}" opacity="0.55"/>'
            s += f'<rect x="{a + 30:.1f}" y="{y + 50:.1f}" width="46" height="36" rx="4" fill="#dfe3e8" stroke="#555" stroke-width="2"/>'
            s += f'<circle cx="{a + 53:.1f}" cy="{y + 68:.1f}" r="12" fill="#9aa3ad"/>'
            y += h
            k += 1
    # trees on the grass between sidewalk and buildings
    for x, ys in ((L - 0.93, (60, 330)), (R + 0.93, (200, 470))):
        for y in ys:
            s += wrap(lambda yy: tree(px(x), yy, 54, '#4f9e3a', '#a6e07a', random.Random(int(x * 100 + y))), y, 70)
    return defs, s


def cactus(x, y, r):
    s = f'<ellipse cx="{x + 10}" cy="{y + 12}" rx="{r * 1.2}" ry="{r * 0.9}" fill="#7a5330" opacity="0.25" filter="url(#soft)"/>'
    s += f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#cact)" stroke="#1f4a2a" stroke-width="3"/>'
    for k in range(8):
        a = k * math.pi / 4
        s += (f'<line x1="{x + math.cos(a) * r * 0.25:.1f}" y1="{y + math.sin(a) * r * 0.25:.1f}" '
              f'x2="{x + math.cos(a) * r * 0.92:.1f}" y2="{y + math.sin(a) * r * 0.92:.1f}" stroke="#a9d98a" stroke-width="2.5" opacity="0.7"/>')
    return s


def rock(x, y, r, rng):
    pts = []
    for k in range(7):
        a = k * 2 * math.pi / 7 + rng.uniform(-0.2, 0.2)
        d = r * rng.uniform(0.75, 1.1)
        pts.append(f'{x + math.cos(a) * d:.1f},{y + math.sin(a) * d * 0.8:.1f}')
    s = f'<ellipse cx="{x + 8}" cy="{y + 10}" rx="{r}" ry="{r * 0.7}" fill="#6b4a2b" opacity="0.3" filter="url(#soft)"/>'
    s += f'<polygon points="{" ".join(pts)}" fill="url(#rock)" stroke="#5a4634" stroke-width="3"/>'
    return s


def scenery_desert(rng):
    defs = (lin('sand', [(0, '#e9c784'), (0.5, '#f0d496'), (1, '#e3b872')], 0, 0, 1, 0) +
            rad('cact', [(0, '#7fc46a'), (1, '#3f8a4a')], fx=0.35, fy=0.35) +
            rad('rock', [(0, '#c8a47f'), (1, '#8e6c4d')], fx=0.3, fy=0.3))
    m = MAPS[2]
    L, R = m['left'] - KERB, m['right'] + KERB
    s = f'<rect width="{W}" height="{H}" fill="url(#sand)"/>'
    # dune ripples: wavy lines, 8 per tile, each a whole number of waves wide
    for k in range(8):
        y0 = k * 67.75 + 20
        d = 'M0,%.1f' % y0
        for x in range(0, W + 1, 24):
            d += ' L%d,%.1f' % (x, y0 + 9 * math.sin(2 * math.pi * x / 384 + k * 1.3))
        s += f'<path d="{d}" fill="none" stroke="#c99a58" stroke-width="5" opacity="0.45"/>'
        s += f'<path d="{d}" fill="none" stroke="#fbe6b5" stroke-width="3" opacity="0.6" transform="translate(0,-6)"/>'
    # gravel shoulders
    for a, b in ((L - 0.35, L), (R, R + 0.35)):
        s += f'<rect x="{px(a):.1f}" y="0" width="{px(b) - px(a):.1f}" height="{H}" fill="#c9a878"/>'
        for k in range(24):
            yy = (k * 22.58) % H
            xx = px(a) + ((k * 37) % 60) / 60 * (px(b) - px(a))
            s += f'<circle cx="{xx:.1f}" cy="{yy:.1f}" r="3.5" fill="#a08055" opacity="0.7"/>'
    for x, y, r in ((L - 0.85, 120, 34), (R + 0.75, 400, 30), (L - 1.6, 420, 40), (R + 1.5, 150, 38)):
        s += wrap(lambda yy: cactus(px(x), yy, r), y, r + 20)
    for x, y, r in ((L - 1.2, 300, 26), (R + 1.1, 60, 22), (L - 2.3, 200, 36), (R + 2.2, 330, 30), (L - 0.6, 470, 14)):
        s += wrap(lambda yy: rock(px(x), yy, r, random.Random(int(x * 1000))), y, r + 20)
    return defs, s


def pine(x, y, r):
    """Snowy fir seen from above: jagged branch layers, darker outside, with snow lying on them."""
    rng = random.Random(int(x * 7 + y * 13))
    s = f'<ellipse cx="{x + r * 0.45:.1f}" cy="{y + r * 0.5:.1f}" rx="{r * 1.05:.1f}" ry="{r * 0.95:.1f}" fill="#3b5675" opacity="0.32" filter="url(#soft)"/>'
    layers = ((1.0, '#1b4433', 22), (0.78, '#24563f', 18), (0.56, '#2f6b4f', 14), (0.34, '#3d8360', 10))
    for li, (rr, col, n) in enumerate(layers):
        pts = []
        for k in range(2 * n):
            a = k * math.pi / n + li * 0.37
            d = r * rr * ((1.0 if k % 2 == 0 else 0.72) + rng.uniform(-0.06, 0.06))
            pts.append(f'{x + math.cos(a) * d:.1f},{y + math.sin(a) * d:.1f}')
        s += f'<polygon points="{" ".join(pts)}" fill="{col}" stroke="#102a20" stroke-width="2" stroke-linejoin="round"/>'
        # snow lying on this layer's branches
        for k in range(5 - li):
            a = rng.uniform(0, 2 * math.pi)
            d = r * rr * rng.uniform(0.55, 0.8)
            ex, ey = x + math.cos(a) * d, y + math.sin(a) * d
            s += (f'<ellipse cx="{ex:.1f}" cy="{ey:.1f}" rx="{r * 0.13:.1f}" ry="{r * 0.07:.1f}" fill="#f4f8ff" '
                  f'transform="rotate({math.degrees(a) + 90:.0f} {ex:.1f} {ey:.1f})"/>')
    s += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.12:.1f}" fill="#ffffff"/>'
    return s


def scenery_snow(rng):
    defs = lin('snowg', [(0, '#dce8f5'), (0.5, '#f7fbff'), (1, '#dce8f5')], 0, 0, 1, 0)
    m = MAPS[3]
    L, R = m['left'] - KERB, m['right'] + KERB
    s = f'<rect width="{W}" height="{H}" fill="url(#snowg)"/>'
    # soft drifts
    for x, y, rx, ry in ((L - 0.7, 100, 110, 60), (R + 0.8, 300, 130, 70), (L - 1.9, 380, 150, 80), (R + 2.0, 80, 140, 70)):
        s += wrap(lambda yy: f'<ellipse cx="{px(x):.1f}" cy="{yy}" rx="{rx}" ry="{ry}" fill="#b9cde3" opacity="0.45" filter="url(#soft)"/>', y, ry + 20)
    # ploughed snow banks along the rails
    for a, b in ((L - 0.3, L), (R, R + 0.3)):
        s += f'<rect x="{px(a):.1f}" y="0" width="{px(b) - px(a):.1f}" height="{H}" fill="#ffffff"/>'
        for k in range(6):
            yy = k * 90.33
            s += f'<ellipse cx="{(px(a) + px(b)) / 2:.1f}" cy="{yy:.1f}" rx="{(px(b) - px(a)) * 0.6:.1f}" ry="30" fill="#e6eef8"/>'
        s += f'<ellipse cx="{(px(a) + px(b)) / 2:.1f}" cy="{H}" rx="{(px(b) - px(a)) * 0.6:.1f}" ry="30" fill="#e6eef8"/>'
    for x, y, r in ((L - 0.75, 70, 52), (L - 0.9, 330, 60), (R + 0.8, 210, 56), (R + 0.7, 480, 48),
                    (L - 1.9, 200, 70), (R + 1.9, 380, 66), (L - 2.7, 450, 60), (R + 2.8, 90, 64)):
        s += wrap(lambda yy: pine(px(x), yy, r), y, r + 20)
    return defs, s


def scenery_night(rng):
    defs = (lin('walkn', [(0, '#2c3142'), (1, '#242838')], 0, 0, 1, 0) +
            rad('pool', [(0, '#ffd98a', 0.55), (0.5, '#ffc25a', 0.22), (1, '#ffb040', 0)]))
    m = MAPS[4]
    L, R = m['left'] - KERB, m['right'] + KERB
    s = f'<rect width="{W}" height="{H}" fill="#161a28"/>'
    for a, b in ((L - 0.6, L), (R, R + 0.6)):
        s += f'<rect x="{px(a):.1f}" y="0" width="{px(b) - px(a):.1f}" height="{H}" fill="url(#walkn)"/>'
        for k in range(8):
            s += f'<rect x="{px(a):.1f}" y="{k * 67.75:.2f}" width="{px(b) - px(a):.1f}" height="3" fill="#11141f" opacity="0.8"/>'
    # roofs with neon trims and rooftop lights
    neon = ['#ff4fd8', '#37e6ff', '#b36bff', '#ffb347']
    for side, x0, x1 in (('L', -4.2, L - 0.75), ('R', R + 0.75, 4.2)):
        y = 0
        k = 0 if side == 'L' else 1
        while y < H:
            h = 271 if y == 0 else H - y
            a, b = px(x0), px(x1)
            c = neon[k % 4]
            s += f'<rect x="{a:.1f}" y="{y + 8:.1f}" width="{b - a:.1f}" height="{h - 16:.1f}" fill="#23283b" stroke="{c}" stroke-width="5" filter="url(#glow)"/>'
            s += f'<rect x="{a:.1f}" y="{y + 8:.1f}" width="{b - a:.1f}" height="{h - 16:.1f}" fill="none" stroke="{c}" stroke-width="3"/>'
            s += f'<rect x="{a + 20:.1f}" y="{y + 30:.1f}" width="{b - a - 40:.1f}" height="{h - 60:.1f}" fill="#1b1f2e"/>'
            for j in range(3):
                s += f'<circle cx="{a + 40 + j * 40:.1f}" cy="{y + h / 2:.1f}" r="7" fill="{c}" filter="url(#glow)"/>'
            y += h
            k += 1
    return defs, s


def night_overlay():
    """Street-lamp light pools over the road edges and the lamp heads, drawn above the asphalt."""
    m = MAPS[4]
    L, R = m['left'] - KERB, m['right'] + KERB
    s = ''
    for x, y in ((L - 0.3, 135.5), (R + 0.3, 406.5)):
        s += wrap(lambda yy: f'<ellipse cx="{px(x):.1f}" cy="{yy}" rx="230" ry="200" fill="url(#pool)"/>', y, 200)
        s += wrap(lambda yy: (f'<circle cx="{px(x):.1f}" cy="{yy}" r="16" fill="#fff3c4" filter="url(#glow)"/>'
                              f'<circle cx="{px(x):.1f}" cy="{yy}" r="10" fill="#ffffff" stroke="#555" stroke-width="2"/>'), y, 30)
    return s


SCENERY = {1: scenery_city, 2: scenery_desert, 3: scenery_snow, 4: scenery_night}
ASPHALT = {1: ('#50555e', '#5b616b'), 2: ('#6e655c', '#7b7167'), 3: ('#566170', '#626e7d'), 4: ('#21252f', '#2a2f3b')}
LINE = {1: '#f4f4f0', 2: '#f2c230', 3: '#f6f9ff', 4: '#ffd54a'}
EDGE_LINE = {1: '#f4f4f0', 2: '#f3ead2', 3: '#f6f9ff', 4: '#e8f4ff'}


def road_details(n):
    """Small surface details (repairs, manholes, puddles, ice) that make the asphalt less uniform."""
    out = ''
    # every detail repeats once per tile (2.825 units), so they are few and faint
    if n == 1:
        out += wrap(lambda yy: f'<rect x="{px(-1.2):.1f}" y="{yy:.1f}" width="110" height="70" rx="6" fill="#474b53" opacity="0.35"/>', 330, 80)
        out += wrap(lambda yy: f'<ellipse cx="{px(1.5):.1f}" cy="{yy}" rx="26" ry="40" fill="#2c2f35" opacity="0.18"/>', 460, 45)
    elif n == 2:
        crack = 'M0,0 l18,22 l-6,26 l20,18 l-4,30 M18,22 l22,-6 M14,66 l-20,12'
        out += wrap(lambda yy: f'<path d="{crack}" transform="translate({px(-0.4):.1f},{yy})" fill="none" stroke="#4f473f" stroke-width="3" opacity="0.5"/>', 100, 110)
        out += wrap(lambda yy: f'<path d="{crack}" transform="translate({px(1.3):.1f},{yy}) scale(-1,1)" fill="none" stroke="#4f473f" stroke-width="3" opacity="0.5"/>', 370, 110)
        out += wrap(lambda yy: f'<ellipse cx="{px(0.5):.1f}" cy="{yy}" rx="34" ry="22" fill="#3e3731" opacity="0.2"/>', 250, 30)
    elif n == 3:
        for x, y, rx, ry in ((-0.5, 150, 60, 34), (1.2, 400, 70, 30), (0.4, 40, 40, 20)):
            out += wrap(lambda yy: (f'<ellipse cx="{px(x):.1f}" cy="{yy}" rx="{rx}" ry="{ry}" fill="#cfe6ff" opacity="0.2"/>'
                                    f'<ellipse cx="{px(x) - rx * 0.3:.1f}" cy="{yy - ry * 0.3:.1f}" rx="{rx * 0.4:.1f}" ry="{ry * 0.25:.1f}" fill="#ffffff" opacity="0.25"/>'), y, ry + 5)
    else:
        for x, y, c in ((-0.55, 200, '#ff4fd8'), (1.35, 60, '#37e6ff'), (0.45, 420, '#b36bff')):
            out += wrap(lambda yy: (f'<ellipse cx="{px(x):.1f}" cy="{yy}" rx="58" ry="30" fill="#0f1118" opacity="0.25"/>'
                                    f'<ellipse cx="{px(x):.1f}" cy="{yy}" rx="46" ry="20" fill="{c}" opacity="0.3" filter="url(#glow)"/>'), y, 40)
    return out


def surface(n, eL, eR, idsuf):
    a, b = ASPHALT[n]
    gid = f'asph{n}{idsuf}'
    xl, xr = px(min(x for _, x in eL)), px(max(x for _, x in eR))
    defs = lin(gid, [(0, a), (0.5, b), (1, a)], xl, 0, xr, 0, 'userSpaceOnUse')
    s = f'<path d="{band_poly(eL, eR)}" fill="url(#{gid})"/>'
    # subtle asphalt grain, periodic in y
    rng = random.Random(n * 7)
    for k in range(70):
        x = rng.uniform(min(x for _, x in eL) + 0.05, max(x for _, x in eR) - 0.05)
        y = rng.uniform(0, H)
        r = rng.uniform(2, 5)
        col = '#000' if k % 2 else '#fff'
        s += wrap(lambda yy: f'<circle cx="{px(x):.1f}" cy="{yy:.1f}" r="{r:.1f}" fill="{col}" opacity="0.07"/>', y, r)
    s += road_details(n)
    m = MAPS[n]
    if n == 2:  # sand blown onto the road edges
        for e, sgn in ((eL, 1), (eR, -1)):
            s += f'<path d="{band_poly(e, shift(e, 0.28 * sgn))}" fill="#d9b77d" opacity="0.35"/>'
    if n == 3:  # snow dust on the road edges
        for e, sgn in ((eL, 1), (eR, -1)):
            s += f'<path d="{band_poly(e, shift(e, 0.22 * sgn))}" fill="#ffffff" opacity="0.35"/>'
            s += f'<path d="{band_poly(e, shift(e, 0.1 * sgn))}" fill="#ffffff" opacity="0.35"/>'
    return defs, s


def walls(n, eL, eR, idsuf):
    """The walls along both edges; eL/eR are the inner edges."""
    outL, outR = shift(eL, -KERB), shift(eR, KERB)
    polys = (band_poly(eL, outL), band_poly(eR, outR))
    cid = f'wc{n}{idsuf}'
    defs = f'<clipPath id="{cid}"><path d="{polys[0]} {polys[1]}"/></clipPath>'
    s = ''
    if n == 1:   # red and white kerb stones
        inner = f'<rect width="{W}" height="{H}" fill="#f2f2f2"/>'
        for k in range(0, 8, 2):
            inner += f'<rect x="0" y="{k * 67.75:.2f}" width="{W}" height="67.75" fill="#d8343a"/>'
        s += f'<g clip-path="url(#{cid})">{inner}</g>'
    elif n == 2:  # concrete barrier blocks
        inner = f'<rect width="{W}" height="{H}" fill="#d5ccbd"/>'
        for k in range(4):
            inner += f'<rect x="0" y="{k * 135.5:.2f}" width="{W}" height="5" fill="#7d7465"/>'
        s += f'<g clip-path="url(#{cid})">{inner}</g>'
    elif n == 3:  # steel guardrail with posts
        inner = f'<rect width="{W}" height="{H}" fill="#c4ccd6"/>'
        for k in range(4):
            inner += f'<rect x="0" y="{k * 135.5 + 55:.2f}" width="{W}" height="26" fill="#6c7683"/>'
        s += f'<g clip-path="url(#{cid})">{inner}</g>'
    else:         # dark barrier with a neon strip and glowing reflectors
        inner = f'<rect width="{W}" height="{H}" fill="#4a5268"/>'
        for k in range(8):
            inner += f'<rect x="0" y="{k * 67.75:.2f}" width="{W}" height="3" fill="#20242f"/>'
        s += f'<g clip-path="url(#{cid})">{inner}</g>'
        for e, sgn, col in ((eL, -1, '#37e6ff'), (eR, 1, '#ff4fd8')):
            mid = shift(e, sgn * KERB * 0.5)
            s += f'<path d="{band_poly(shift(mid, -0.03), shift(mid, 0.03))}" fill="{col}" opacity="0.8" filter="url(#glow)"/>'
            s += f'<path d="{band_poly(shift(mid, -0.012), shift(mid, 0.012))}" fill="#ffffff" opacity="0.9"/>'
        for e, sgn in ((eL, -1), (eR, 1)):
            for k in range(8):
                y = k * 67.75 + 33.9
                x = px(edge_x(e, y) + sgn * KERB * 0.18)
                c = '#ffb43c'
                s += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="9" fill="{c}" filter="url(#glow)"/><circle cx="{x:.1f}" cy="{y:.1f}" r="4" fill="#fff2d0"/>'
    # rounded shading: light ridge in the middle of each wall, dark outer lines
    for e, o in ((eL, outL), (eR, outR)):
        mid = [(y, (a + b) / 2) for (y, a), (_, b) in zip(e, o)]
        s += f'<path d="{band_poly(mid, shift(mid, 0.025))}" fill="#fff" opacity="0.35"/>'
        s += f'<path d="{band_poly(e, shift(e, 0.012 if e is eL else -0.012))}" fill="{OUTLINE}" opacity="0.5"/>'
        s += f'<path d="{band_poly(o, shift(o, -0.012 if e is eL else 0.012))}" fill="{OUTLINE}" opacity="0.6"/>'
    return defs, s


def markings(n, eL, eR, rows):
    """Lane dashes and edge lines; rows = (y0, y1) image rows in which this map's markings are drawn."""
    m = MAPS[n]
    c = LINE[n]
    y0, y1 = rows
    s = ''
    glow = ' filter="url(#glow)"' if n == 4 else ''
    for x in m['dashes']:
        for d0 in (0.0, 271.0):
            a, b = max(d0 + 8, y0), min(d0 + 127.5, y1)
            if b > a:
                s += f'<rect x="{px(x) - 7:.1f}" y="{a:.1f}" width="14" height="{b - a:.1f}" rx="3" fill="{c}"{glow}/>'
    for e, sgn in ((eL, 1), (eR, -1)):
        seg = [(y, x) for y, x in e]
        inner = shift(seg, sgn * 0.08)
        line = band_poly(inner, shift(inner, sgn * 0.045))
        s += (f'<clipPath id="rows{n}{int(y0)}{sgn}"><rect x="0" y="{y0}" width="{W}" height="{y1 - y0}"/></clipPath>'
              f'<path d="{line}" fill="{EDGE_LINE[n]}" opacity="0.9" clip-path="url(#rows{n}{int(y0)}{sgn})"{glow}/>')
    return s


COMMON_DEFS = ('<filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="8"/></filter>'
               '<filter id="glow" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="5"/></filter>')


def road_tile(n):
    m = MAPS[n]
    eL, eR = const_edge(m['left']), const_edge(m['right'])
    d1, sc = SCENERY[n](random.Random(n))
    d2, sf = surface(n, eL, eR, '')
    d3, wl = walls(n, eL, eR, '')
    body = sc + sf + (night_overlay() if n == 4 else '') + wl + markings(n, eL, eR, (0, H))
    names = {1: 'city by day', 2: 'desert', 3: 'snow', 4: 'city by night'}
    svg(f'road_{n}', W, H, body, COMMON_DEFS + d1 + d2 + d3,
        f'road tile of map {n} ({names[n]}); tiles seamlessly in y', ppu=RPPU)


def blend_tile(a, b):
    """Bottom rows continue map a's tile, top rows lead into map b's tile."""
    ma, mb = MAPS[a], MAPS[b]
    # edges: the taper (if the maps' widths differ) lies in the part of the tile whose map is wider,
    # so the narrow walls hold over most of the tile.
    def edges(side):
        xa, xb = ma[side], mb[side]
        if xa == xb:
            return const_edge(xa)
        if a == 1:   # narrowing: taper in the bottom quarter
            return [(0, xb), (400, xb), (H, xa)]
        return [(0, xb), (142, xa), (H, xa)]   # widening: taper in the top quarter
    eL, eR = edges('left'), edges('right')
    # wavy, soft boundary between the two maps' scenery and asphalt
    # (the shape reaches well past the tile's top and sides, so the blur leaves the top rows fully opaque)
    d = 'M-80,-120 L%d,-120 L%d,271' % (W + 80, W + 80)
    for x in range(W, -1, -16):
        y = 271 + 42 * math.sin(2 * math.pi * x / W * 3 + 0.7) + 18 * math.sin(2 * math.pi * x / W * 7 + 2.1)
        d += ' L%d,%.1f' % (x, y)
    d += ' L-80,271 Z'
    mask = ('<filter id="mblur" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="14"/></filter>'
            f'<mask id="wave" maskUnits="userSpaceOnUse" x="-100" y="-200" width="{W + 200}" height="{H + 400}">'
            f'<path d="{d}" fill="#fff" filter="url(#mblur)"/>'
            f'<rect x="-100" y="-200" width="{W + 200}" height="350" fill="#fff"/></mask>'
            f'<clipPath id="topHalf"><rect x="0" y="0" width="{W}" height="271"/></clipPath>'
            f'<clipPath id="botHalf"><rect x="0" y="271" width="{W}" height="271"/></clipPath>')
    da, sca = SCENERY[a](random.Random(a))
    db, scb = SCENERY[b](random.Random(b))
    # the two maps share gradient ids; give map b's its own
    for gid in ('crown', 'walk', 'sand', 'cact', 'rock', 'snowg', 'walkn', 'pool'):
        db = db.replace(f'id="{gid}"', f'id="{gid}B"')
        scb = scb.replace(f'url(#{gid})', f'url(#{gid}B)')
    dsa, sfa = surface(a, eL, eR, 'a')
    dsb, sfb = surface(b, eL, eR, 'b')
    dwa, wla = walls(a, eL, eR, 'a')
    dwb, wlb = walls(b, eL, eR, 'b')
    ova = night_overlay() if a == 4 else ''
    ovb = (night_overlay().replace('url(#pool)', 'url(#poolB)')) if b == 4 else ''
    def pavement_gap(gid):
        # where the road narrows, map 1's pavement continues up to the narrower kerb
        m1, mn = MAPS[1], MAPS[2]
        out = ''
        for x0, x1 in ((mn['left'] - KERB, m1['left'] - KERB), (m1['right'] + KERB, mn['right'] + KERB)):
            a, b = sorted((px(x0), px(x1)))
            out += f'<rect x="{a - 2:.1f}" y="0" width="{b - a + 4:.1f}" height="{H}" fill="url(#{gid})"/>'
        return out
    if a == 1:
        sca += pavement_gap('walk')
    if b == 1:
        scb += pavement_gap('walkB')
    body = (sca + sfa + ova +
            f'<g mask="url(#wave)">{scb}{sfb}{ovb}</g>' +
            f'<g clip-path="url(#botHalf)">{wla}</g><g clip-path="url(#topHalf)">{wlb}</g>' +
            markings(a, eL, eR, (271, H)) + markings(b, eL, eR, (0, 271)))
    svg(f'road_{a}to{b}', W, H, body, COMMON_DEFS + mask + da + db + dsa + dsb + dwa + dwb,
        f'blend tile from map {a} (bottom edge) to map {b} (top edge)', ppu=RPPU)


def all_roads():
    for n in (1, 2, 3, 4):
        road_tile(n)
    for a, b in ((1, 2), (2, 3), (3, 4), (4, 1)):
        blend_tile(a, b)
