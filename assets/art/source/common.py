"""Shared helpers for drawing the game's SVG art: file writing, gradients, shapes and captions."""
import os, math, subprocess, functools

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
PPU = 192
INVENTORY = []  # (name, w, h, ppu, purpose)
FONT = "font-family=\"DejaVu Sans\" font-weight=\"bold\""
OUTLINE = '#1b1e2b'


def svg(name, w, h, body, defs='', purpose='', ppu=PPU, bake_scale=1.0):
    """Writes NAME.svg drawn in a w x h canvas; bake_scale < 1 bakes it smaller (and at a lower ppu)."""
    bw, bh = round(w * bake_scale), round(h * bake_scale)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{bw}" height="{bh}" viewBox="0 0 {w} {h}">\n')
    if defs:
        text += f'<defs>\n{defs}\n</defs>\n'
    text += body + '\n</svg>\n'
    with open(os.path.join(OUT, name + '.svg'), 'w') as f:
        f.write(text)
    INVENTORY.append((name, bw, bh, ppu * bw / w, purpose))


def lin(id, stops, x1=0, y1=0, x2=0, y2=1, units='objectBoundingBox'):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else '') + '/>'
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return (f'<linearGradient id="{id}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" gradientUnits="{units}">'
            f'{s}</linearGradient>')


def rad(id, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units='objectBoundingBox'):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else '') + '/>'
                for o, c, a in [(st + (None,))[:3] for st in stops])
    f = ''
    if fx is not None:
        f = f' fx="{fx}" fy="{fy}"'
    return f'<radialGradient id="{id}" cx="{cx}" cy="{cy}" r="{r}"{f} gradientUnits="{units}">{s}</radialGradient>'


def shade(hexc, k):
    """k>0 lighten towards white, k<0 darken towards black."""
    hexc = hexc.lstrip('#')
    r, g, b = int(hexc[0:2], 16), int(hexc[2:4], 16), int(hexc[4:6], 16)
    if k >= 0:
        r, g, b = [int(c + (255 - c) * k) for c in (r, g, b)]
    else:
        r, g, b = [int(c * (1 + k)) for c in (r, g, b)]
    return f'#{r:02x}{g:02x}{b:02x}'


def rrect(x, y, w, h, r, fill, extra=''):
    return f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r}" ry="{r}" fill="{fill}" {extra}/>'


def text(x, y, size, s, fill, extra='', anchor='middle'):
    return (f'<text x="{x}" y="{y}" {FONT} font-size="{size}" text-anchor="{anchor}" fill="{fill}" {extra}>{s}</text>')


@functools.lru_cache(maxsize=None)
def text_width(s, size):
    """Width in px of s in DejaVu Sans Bold at the given font size (measured with ImageMagick)."""
    out = subprocess.run(['convert', '-font', '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf',
                          '-pointsize', '200', 'label:' + s, '-format', '%w', 'info:'],
                         capture_output=True, text=True, check=True).stdout
    return int(out) * size / 200.0


def fit_size(s, size, max_w):
    return min(size, size * max_w / text_width(s, size))


def caption(name, w, h, s, size, fill_top, fill_bot, stroke=OUTLINE, purpose='', sw=None, letter=0):
    """A caption image: bold text with a gradient fill, a thick outline and a soft drop shadow."""
    size = fit_size(s, size, w * 0.9)   # fit the caption's width
    sw = sw if sw is not None else max(4, size * 0.12)
    size = fit_size(s, size, w - 2 * sw - 16)
    defs = lin('cf', [(0, fill_top), (1, fill_bot)]) + \
        '<filter id="ds" x="-10%" y="-20%" width="120%" height="150%"><feGaussianBlur stdDeviation="4"/></filter>'
    y = h / 2 + size * 0.36
    ls = f'letter-spacing="{letter}"' if letter else ''
    body = (text(w / 2, y + 6, size, s, '#000', f'opacity="0.45" stroke="#000" stroke-width="{sw}" '
                 f'stroke-linejoin="round" filter="url(#ds)" {ls}') +
            text(w / 2, y, size, s, 'url(#cf)', f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" '
                 f'paint-order="stroke" {ls}'))
    svg(name, w, h, body, defs, purpose)
