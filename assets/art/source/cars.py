"""Top-view cars and trucks (nose up) and the car shadow."""
import math
from common import *

PROFILES = {  # (y fraction from the nose, half-width fraction) down the right side
    'sedan': [(0.0, 0.78), (0.04, 0.93), (0.2, 1.0), (0.5, 0.96), (0.78, 1.0), (0.96, 0.94), (1.0, 0.8)],
    'hatch': [(0.0, 0.8), (0.05, 0.94), (0.22, 1.0), (0.5, 0.97), (0.8, 1.0), (0.97, 0.95), (1.0, 0.86)],
    'sport': [(0.0, 0.6), (0.06, 0.86), (0.2, 1.0), (0.46, 0.88), (0.76, 1.0), (0.95, 0.96), (1.0, 0.84)],
    'hero': [(0.0, 0.58), (0.06, 0.86), (0.2, 1.0), (0.46, 0.87), (0.76, 1.0), (0.95, 0.96), (1.0, 0.84)],
    'muscle': [(0.0, 0.84), (0.04, 0.97), (0.2, 1.0), (0.5, 0.93), (0.78, 1.0), (0.96, 0.97), (1.0, 0.86)],
}


def body_path(cx, y0, hw, bh, profile):
    """Closed smooth outline (Catmull-Rom through the profile, mirrored left/right)."""
    right = [(cx + hw * w, y0 + bh * t) for t, w in profile]
    left = [(cx - hw * w, y0 + bh * t) for t, w in reversed(profile)]
    pts = right + left
    n = len(pts)
    d = f'M{pts[0][0]:.1f},{pts[0][1]:.1f}'
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f' C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}'
    return d + ' Z'


SOFT = '<filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{}"/></filter>'


def car(name, w, h, body, trim, style, purpose):
    """Top-view car, nose up. style: 'sedan', 'hatch', 'sport', 'muscle', 'hero'."""
    m = 4  # margin for the outline
    bw, bh = w - 2 * m, h - 2 * m
    x0, y0 = m, m
    light, dark = shade(body, 0.35), shade(body, -0.35)
    defs = (lin('body', [(0, dark), (0.18, body), (0.5, light), (0.82, body), (1, dark)], 0, 0, 1, 0) +
            lin('glass', [(0, '#9fd3f0'), (0.5, '#3d6f99'), (1, '#1d3553')], 0, 0, 0, 1) +
            lin('glassr', [(0, '#1d3553'), (1, '#4f86b5')], 0, 0, 0, 1) +
            lin('roof', [(0, shade(body, -0.15)), (0.5, shade(body, 0.2)), (1, shade(body, -0.15))], 0, 0, 1, 0))
    r = bw * 0.32
    s = ''
    # wheels peeking out at the sides
    for wy in (0.2, 0.74):
        for wx in (x0 - 1, x0 + bw - 9):
            s += rrect(wx, y0 + bh * wy, 10, bh * 0.15, 3, '#15171f')
    # body
    s += f'<path d="{body_path(x0 + bw / 2, y0, bw / 2 - 3, bh, PROFILES[style])}" fill="url(#body)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    # bonnet crease lines
    s += f'<path d="M{x0 + bw * 0.3},{y0 + bh * 0.06} Q{x0 + bw * 0.28},{y0 + bh * 0.18} {x0 + bw * 0.3},{y0 + bh * 0.28}" stroke="{dark}" stroke-width="3" fill="none" opacity="0.6"/>'
    s += f'<path d="M{x0 + bw * 0.7},{y0 + bh * 0.06} Q{x0 + bw * 0.72},{y0 + bh * 0.18} {x0 + bw * 0.7},{y0 + bh * 0.28}" stroke="{dark}" stroke-width="3" fill="none" opacity="0.6"/>'
    # windscreen, roof, rear window
    ws_top, ws_bot = 0.3, 0.44
    rw_top, rw_bot = 0.72, 0.82
    if style in ('sport', 'hero'):
        ws_top, ws_bot, rw_top, rw_bot = 0.34, 0.48, 0.7, 0.78
    if style == 'hatch':
        rw_top, rw_bot = 0.78, 0.9
    inset = bw * 0.14
    s += (f'<path d="M{x0 + inset},{y0 + bh * ws_bot} L{x0 + inset * 0.7},{y0 + bh * ws_top + 6} '
          f'Q{x0 + bw / 2},{y0 + bh * ws_top - 8} {x0 + bw - inset * 0.7},{y0 + bh * ws_top + 6} '
          f'L{x0 + bw - inset},{y0 + bh * ws_bot} Z" fill="url(#glass)" stroke="{OUTLINE}" stroke-width="3"/>')
    s += rrect(x0 + inset, y0 + bh * ws_bot, bw - 2 * inset, bh * (rw_top - ws_bot), 8, 'url(#roof)', f'stroke="{OUTLINE}" stroke-width="2" stroke-opacity="0.6"')
    s += (f'<path d="M{x0 + inset},{y0 + bh * rw_top} L{x0 + bw - inset},{y0 + bh * rw_top} '
          f'L{x0 + bw - inset * 0.8},{y0 + bh * rw_bot} Q{x0 + bw / 2},{y0 + bh * rw_bot + 5} {x0 + inset * 0.8},{y0 + bh * rw_bot} Z" '
          f'fill="url(#glassr)" stroke="{OUTLINE}" stroke-width="3"/>')
    # side windows
    s += f'<rect x="{x0 + inset * 0.45}" y="{y0 + bh * (ws_bot + 0.02)}" width="4" height="{bh * (rw_top - ws_bot - 0.04)}" fill="#2b4a6b" rx="2"/>'
    s += f'<rect x="{x0 + bw - inset * 0.45 - 4}" y="{y0 + bh * (ws_bot + 0.02)}" width="4" height="{bh * (rw_top - ws_bot - 0.04)}" fill="#2b4a6b" rx="2"/>'
    # decoration per style
    if style in ('sport', 'hero', 'muscle'):
        sw = bw * 0.12
        s += f'<rect x="{x0 + bw / 2 - sw * 1.3}" y="{y0 + 4}" width="{sw}" height="{bh * ws_top - 2}" fill="{trim}" opacity="0.9"/>'
        s += f'<rect x="{x0 + bw / 2 + sw * 0.3}" y="{y0 + 4}" width="{sw}" height="{bh * ws_top - 2}" fill="{trim}" opacity="0.9"/>'
        s += f'<rect x="{x0 + bw / 2 - sw * 1.3}" y="{y0 + bh * rw_bot + 2}" width="{sw}" height="{bh * (1 - rw_bot) - 6}" fill="{trim}" opacity="0.9"/>'
        s += f'<rect x="{x0 + bw / 2 + sw * 0.3}" y="{y0 + bh * rw_bot + 2}" width="{sw}" height="{bh * (1 - rw_bot) - 6}" fill="{trim}" opacity="0.9"/>'
    if style in ('sport', 'hero'):  # rear wing
        s += rrect(x0 + 2, y0 + bh * 0.9, bw - 4, bh * 0.07, 3, shade(body, -0.5), f'stroke="{OUTLINE}" stroke-width="2"')
    if style == 'muscle':  # bonnet scoop
        s += rrect(x0 + bw * 0.36, y0 + bh * 0.12, bw * 0.28, bh * 0.1, 4, '#1a1a1a', f'stroke="{trim}" stroke-width="2"')
    # roof highlight
    s += rrect(x0 + inset + 6, y0 + bh * ws_bot + 6, (bw - 2 * inset) * 0.25, bh * (rw_top - ws_bot) - 12, 4, '#fff', 'opacity="0.25"')
    # lights
    cx, hw = x0 + bw / 2, bw / 2 - 3
    nose = PROFILES[style][1][1]
    for sgn in (-1, 1):
        a, b = cx + sgn * hw * 0.28, cx + sgn * hw * (nose - 0.14)
        s += rrect(min(a, b), y0 + 5, abs(b - a), 7, 3, '#fff6c8', 'stroke="#333" stroke-width="1.5"')
        a, b = cx + sgn * hw * 0.3, cx + sgn * hw * 0.74
        s += rrect(min(a, b), y0 + bh - 9, abs(b - a), 6, 2, '#ff3030')
    # mirrors
    s += rrect(x0 - 3, y0 + bh * ws_bot - 4, 8, 7, 2, body, f'stroke="{OUTLINE}" stroke-width="2"')
    s += rrect(x0 + bw - 5, y0 + bh * ws_bot - 4, 8, 7, 2, body, f'stroke="{OUTLINE}" stroke-width="2"')
    svg(name, w, h, s, defs, purpose)


def truck(name, w, h, cab, box, purpose, tanker=False):
    m = 4
    bw, bh = w - 2 * m, h - 2 * m
    x0, y0 = m, m
    defs = (lin('cab', [(0, shade(cab, -0.35)), (0.5, shade(cab, 0.3)), (1, shade(cab, -0.35))], 0, 0, 1, 0) +
            lin('box', [(0, shade(box, -0.3)), (0.5, shade(box, 0.25)), (1, shade(box, -0.3))], 0, 0, 1, 0) +
            lin('glass', [(0, '#9fd3f0'), (1, '#24405f')], 0, 0, 0, 1))
    s = ''
    for wy in (0.12, 0.58, 0.68, 0.86):
        for wx in (x0 - 2, x0 + bw - 10):
            s += rrect(wx, y0 + bh * wy, 12, bh * 0.07, 3, '#15171f')
    cab_h = bh * 0.24
    s += rrect(x0 + 4, y0, bw - 8, cab_h, 14, 'url(#cab)', f'stroke="{OUTLINE}" stroke-width="4"')
    s += (f'<path d="M{x0 + 12},{y0 + cab_h * 0.38} Q{x0 + bw / 2},{y0 + cab_h * 0.22} {x0 + bw - 12},{y0 + cab_h * 0.38} '
          f'L{x0 + bw - 14},{y0 + cab_h * 0.6} L{x0 + 14},{y0 + cab_h * 0.6} Z" fill="url(#glass)" stroke="{OUTLINE}" stroke-width="3"/>')
    s += rrect(x0 + 16, y0 + cab_h * 0.66, bw - 32, cab_h * 0.26, 5, shade(cab, 0.15), f'stroke="{OUTLINE}" stroke-width="2" stroke-opacity="0.5"')
    s += rrect(x0 + 8, y0 + 3, 16, 7, 3, '#fff6c8')
    s += rrect(x0 + bw - 24, y0 + 3, 16, 7, 3, '#fff6c8')
    # coupling
    s += rrect(x0 + bw * 0.3, y0 + cab_h - 2, bw * 0.4, 14, 2, '#2a2d36')
    by = y0 + cab_h + 10
    bhh = bh - cab_h - 10
    if tanker:
        s += rrect(x0 + 2, by, bw - 4, bhh, (bw - 4) / 2, 'url(#box)', f'stroke="{OUTLINE}" stroke-width="4"')
        for k in range(1, 4):
            s += f'<rect x="{x0 + 6}" y="{by + bhh * k / 4 - 3:.1f}" width="{bw - 12}" height="6" fill="{shade(box, -0.4)}" opacity="0.7"/>'
        s += rrect(x0 + bw / 2 - 8, by + 10, 16, bhh - 20, 6, '#3a3f4a', 'opacity="0.8"')
    else:
        s += rrect(x0, by, bw, bhh, 8, 'url(#box)', f'stroke="{OUTLINE}" stroke-width="4"')
        for k in range(1, 7):
            s += f'<rect x="{x0 + 5}" y="{by + bhh * k / 7 - 2:.1f}" width="{bw - 10}" height="4" fill="{shade(box, -0.3)}" opacity="0.6"/>'
        s += rrect(x0 + 12, by + 14, bw * 0.2, bhh - 28, 4, '#fff', 'opacity="0.18"')
    s += rrect(x0 + 6, y0 + bh - 8, 14, 6, 2, '#ff3030')
    s += rrect(x0 + bw - 20, y0 + bh - 8, 14, 6, 2, '#ff3030')
    svg(name, w, h, s, defs, purpose)


def shadow():
    w, h = 124, 208
    defs = SOFT.format(9)
    s = f'<rect x="18" y="18" width="{w - 36}" height="{h - 36}" rx="34" fill="#000" opacity="0.55" filter="url(#soft)"/>'
    svg('car_shadow', w, h, s, defs, 'soft shadow under the player car (and traffic), drawn just below the car')


def all_cars():
    W, H = 100, 184
    car('car_player', W, H, '#1e88ff', '#ffffff', 'hero', 'the player car (hero blue with white racing stripes), nose up')
    car('car_normal_a', W, H, '#3fae6a', '#ffffff', 'sedan', 'calm traffic car (green sedan)')
    car('car_normal_b', W, H, '#b9c3cc', '#ffffff', 'hatch', 'calm traffic car (silver hatchback)')
    car('car_medium_a', W, H, '#ff8a1e', '#222222', 'sport', 'medium traffic car (orange sports car)')
    car('car_medium_b', W, H, '#ffc81e', '#222222', 'sport', 'medium traffic car (yellow sports car)')
    car('car_hard_a', W, H, '#e0202c', '#111111', 'muscle', 'hard traffic car (red muscle car, black stripes)')
    car('car_hard_b', W, H, '#262830', '#ff2a2a', 'muscle', 'hard traffic car (black muscle car, red stripes)')
    shadow()
    truck('truck_a', 126, 366, '#2e6bd1', '#e8e6e0', 'truck (blue cab, white box trailer), nose up')
    truck('truck_b', 126, 366, '#c43a2a', '#b9bfc8', 'truck (red cab, steel tanker), nose up', tanker=True)
