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
        for name, data in PAGE.items():
            with open(os.path.join(web, name), "wb") as f:
                f.write(data)
        total = sum(len(gzip.compress(d, compresslevel=9, mtime=0)) for d in PAGE.values())
        shown = f"{total / 1e6:6.3f} MB"

        r = run(web, assets, total)
        if r.returncode != 0 or "total" not in r.stdout or shown not in r.stdout or "within" not in r.stdout:
            failures.append(f"a page exactly at the limit passes with its total {shown}:\n{r.stdout}{r.stderr}")
        r = run(web, assets, total - 1)
        if r.returncode != 1 or "OVER" not in r.stdout:
            failures.append(f"a page one byte over the limit fails:\n{r.stdout}{r.stderr}")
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
