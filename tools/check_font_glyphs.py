#!/usr/bin/env python3
"""Fails when a text the game can draw needs a glyph the built font lacks.

The build cuts the font down to the characters the game draws (cmake/Assets.cmake). This check
reads every text a player can see: the text contents of the scene files, and every string literal
in the game's code (where numbers, units and messages are built). Each character (other than
line breaks, other control characters and white space beyond the plain space) must have a glyph
in the font.

  check_font_glyphs.py --font build/assets/fonts/DejaVuSans-Bold.ttf --scenes assets/scenes \
      --code src/app --code src/home ...

Exit status 0 when every character is covered, 1 with one line per missing character (with the
first place it is used) otherwise, 2 for bad arguments.
"""
import argparse
import json
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?",
            "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def scene_texts(path):
    """(text, where) for every text node's content in one scene file."""
    found = []

    def walk(node, trail):
        if isinstance(node, dict):
            text = node.get("text")
            if isinstance(text, dict) and isinstance(text.get("content"), str):
                found.append((text["content"], f"{path} ({trail or 'top'})"))
            for key, value in node.items():
                walk(value, f"{trail}/{key}" if trail else key)
        elif isinstance(node, list):
            for i, value in enumerate(node):
                walk(value, f"{trail}[{i}]")

    walk(json.loads(path.read_text(encoding="utf-8")), "")
    return found


def _unescape(body):
    """The text of a narrow C++ string literal's body: escapes are bytes, the rest UTF-8."""
    out, i = bytearray(), 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 >= len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9a-fA-F]{1,2}", body[i + 2:])
            out.append(int(m.group(0), 16) if m else ord("x"))
            i += 2 + (len(m.group(0)) if m else 0)
        elif e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        else:
            out += _ESCAPES.get(e, e).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


def code_texts(path):
    """(text, where) for every string literal in one C++ file, comments and #include lines aside."""
    src = path.read_text(encoding="utf-8")
    found, i, line = [], 0, 1
    while i < len(src):
        c = src[i]
        if src.startswith("//", i):
            i = src.find("\n", i)
            i = len(src) if i < 0 else i
        elif src.startswith("/*", i):
            end = src.find("*/", i + 2)
            end = len(src) if end < 0 else end + 2
            line += src.count("\n", i, end)
            i = end
        elif src.startswith("#include", i):
            i = src.find("\n", i)
            i = len(src) if i < 0 else i
        elif c == "R" and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            open_end = src.find("(", i + 2)
            delim = ")" + src[i + 2:open_end] + '"'
            end = src.find(delim, open_end)
            found.append((src[open_end + 1:end], f"{path}:{line}"))
            line += src.count("\n", i, end)
            i = end + len(delim)
        elif c in "\"'":
            j = i + 1
            while j < len(src) and src[j] != c:
                j += 2 if src[j] == "\\" else 1
            if c == '"':
                found.append((_unescape(src[i + 1:j]), f"{path}:{line}"))
            i = j + 1
        else:
            if c == "\n":
                line += 1
            i += 1
    return found


def missing_glyphs(font_path, texts):
    """{character: first place} for every drawn character the font has no glyph for."""
    cmap = TTFont(font_path).getBestCmap()
    missing = {}
    for text, where in texts:
        for ch in text:
            # Control characters are line breaks and the like; white space beyond the plain space
            # appears only in the code's trimming tables, never in a drawn text.
            if ord(ch) < 0x20 or ord(ch) == 0x7F or (ch.isspace() and ch != " "):
                continue
            if ord(ch) not in cmap:
                missing.setdefault(ch, where)
    return missing


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True, type=pathlib.Path)
    parser.add_argument("--scenes", action="append", default=[], type=pathlib.Path)
    parser.add_argument("--code", action="append", default=[], type=pathlib.Path)
    args = parser.parse_args(argv)
    if not args.font.is_file():
        print(f"{args.font}: no such font (build the rb_assets target first)", file=sys.stderr)
        return 2
    texts = []
    for folder in args.scenes:
        for path in sorted(folder.rglob("*.json")):
            texts += scene_texts(path)
    for folder in args.code:
        for path in sorted(list(folder.rglob("*.cpp")) + list(folder.rglob("*.h"))):
            texts += code_texts(path)
    missing = missing_glyphs(args.font, texts)
    for ch, where in sorted(missing.items()):
        print(f"{where}: needs U+{ord(ch):04X} {ch!r}, which {args.font.name} lacks; "
              "add it to RB_FONT_UNICODES in cmake/Assets.cmake", file=sys.stderr)
    if not missing:
        print(f"{args.font.name}: every scene and code text has its glyphs ({len(texts)} texts)")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
