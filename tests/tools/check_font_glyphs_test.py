#!/usr/bin/env python3
"""The font glyph check on small made-up trees, against the build's cut-down font (argv[1]): texts
the game draws with characters outside the font must be reported with their place; characters in
comments, includes, escapes that make line breaks, and the plain ASCII texts must not."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_font_glyphs.py")

CLEAN_CODE = (
    '#include "ui/\u00fcber.h"\n'
    '// "\u00fc" in a comment is never drawn\n'
    '/* nor "\u00f6" here */\n'
    'SetText(speed, Padded(v, 3) + " km/h");\n'
    'SetText(thanks, "Thank you!\\nWe will \\"try\\".");\n'
    "char q = '\"';\n"
    'constexpr const char* kNbsp = "\\xC2\\xA0";  // white space in a trimming table\n'
)
CLEAN_SCENE = '{"nodes": [{"name": "t", "text": {"content": "SCORE 000000"}}]}'

CASES = [
    # (what, scene text, extra code, missing code points the check must name ([] for a pass),
    #  the file it must name them in)
    ("ASCII texts, comments and includes", "SCORE", "", [], None),
    ("a scene text with an accent", "Caf\u00e9", "", ["U+00E9"], "case.json"),
    ("a code text with an arrow", "OK", 'SetText(t, "next \u2192");\n', ["U+2192"], "Case.cpp:8"),
    ("a code text written as UTF-8 escapes", "OK", 'SetText(t, "\\xC3\\xB1");\n', ["U+00F1"], "Case.cpp:8"),
    ("a raw string", "OK", 'auto s = R"(\u00a7 sign)";\n', ["U+00A7"], "Case.cpp:8"),
]


def run(font, scene_text, extra_code):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scenes"))
        os.makedirs(os.path.join(root, "src", "ui"))
        with open(os.path.join(root, "scenes", "clean.json"), "w", encoding="utf-8") as f:
            f.write(CLEAN_SCENE)
        with open(os.path.join(root, "scenes", "case.json"), "w", encoding="utf-8") as f:
            f.write('{"nodes": [{"children": [{"text": {"content": %s}}]}]}' % repr(scene_text).replace("'", '"'))
        with open(os.path.join(root, "src", "ui", "Case.cpp"), "w", encoding="utf-8") as f:
            f.write(CLEAN_CODE + extra_code)
        return subprocess.run([sys.executable, CHECK, "--font", font, "--scenes", os.path.join(root, "scenes"),
                               "--code", os.path.join(root, "src")], capture_output=True, text=True)


def main():
    font = sys.argv[1]
    failures = 0
    for what, scene_text, extra_code, missing, where in CASES:
        r = run(font, scene_text, extra_code)
        named = sorted({w.split()[0] for line in r.stderr.splitlines() for w in [line.split("needs ")[-1]]
                        if "needs " in line})
        ok = r.returncode == (1 if missing else 0) and named == sorted(missing) and (where is None or where in r.stderr)
        if not ok:
            failures += 1
            print(f"FAIL {what}: exit {r.returncode}, named {named}, wanted {missing}\n{r.stdout}{r.stderr}")
    print("all cases passed" if not failures else f"{failures} case(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
