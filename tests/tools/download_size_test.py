#!/usr/bin/env python3
"""The download size report on made-up pages: it sums the gzipped parts, fails only a complete page
over the limit, and without a page reports the assets and passes."""
import gzip
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "download_size.py")
PAGE = {"index.html": b"<html>" * 100, "roadbrawl.js": b"var a=1;" * 5000,
        "roadbrawl.wasm": os.urandom(30000), "roadbrawl.data": os.urandom(50000)}
ART = {"roadbrawl_half.js": b"var h=1;" * 100, "roadbrawl_half.data": os.urandom(10000),
       "roadbrawl_full.js": b"var f=1;" * 100, "roadbrawl_full.data": os.urandom(40000)}


def run(web_dir, assets, limit):
    return subprocess.run([sys.executable, TOOL, "--web-dir", web_dir, "--assets", assets, "--limit-bytes", str(limit)],
                          capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        web, assets = os.path.join(root, "web"), os.path.join(root, "assets")
        os.makedirs(os.path.join(assets, "sounds"))
        with open(os.path.join(assets, "sounds", "a.ogg"), "wb") as f:
            f.write(os.urandom(2000))
        os.makedirs(web)
        for name, data in {**PAGE, **ART}.items():
            with open(os.path.join(web, name), "wb") as f:
                f.write(data)
        def gz(names):
            return sum(len(gzip.compress(d, compresslevel=9, mtime=0)) for n, d in {**PAGE, **ART}.items() if n in names)
        # The larger first load (the full-size art's) is the one the limit meets first.
        total = gz(list(PAGE) + ["roadbrawl_full.js", "roadbrawl_full.data"])
        small = gz(list(PAGE) + ["roadbrawl_half.js", "roadbrawl_half.data"])
        shown = f"{total / 1e6:6.3f} MB"

        r = run(web, assets, total)
        if r.returncode != 0 or "total" not in r.stdout or shown not in r.stdout or "within" not in r.stdout:
            failures.append(f"a page exactly at the limit passes with its total {shown}:\n{r.stdout}{r.stderr}")
        if f"{small / 1e6:6.3f} MB" not in r.stdout or "half-size art" not in r.stdout:
            failures.append(f"the first load of a small view counts the half-size art's package only:\n{r.stdout}")
        r = run(web, assets, total - 1)
        if r.returncode != 1 or "OVER" not in r.stdout:
            failures.append(f"a page one byte over the limit fails:\n{r.stdout}{r.stderr}")
        os.remove(os.path.join(web, "roadbrawl_half.data"))
        r = run(web, assets, 1)
        if r.returncode != 0 or "No web build" not in r.stdout:
            failures.append(f"a page without one of the art's packages is not complete:\n{r.stdout}{r.stderr}")
        os.remove(os.path.join(web, "roadbrawl.data"))
        r = run(web, assets, 1)
        if r.returncode != 0 or "No web build" not in r.stdout or "sounds/" not in r.stdout:
            failures.append(f"an incomplete page reports the assets and passes:\n{r.stdout}{r.stderr}")
    for f in failures:
        print("FAIL", f)
    print("all cases passed" if not failures else f"{len(failures)} case(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
