#!/usr/bin/env python3
"""Prints what a phone downloads on the web page's first load, gzipped, part by part.

  download_size.py --web-dir build-web [--assets build/assets] [--limit-bytes 2500000] [--half-limit-bytes 1000000]

With a web build in --web-dir (index.html, roadbrawl.js, roadbrawl.wasm, roadbrawl.data and the atlas
pages' packages roadbrawl_half.js/.data and roadbrawl_full.js/.data) it prints each file's gzipped size
and the total of the first load for a view drawing each size of art (the page fetches one package of
the two), and exits 1 when either total is over the limit, or the half-size art's over
--half-limit-bytes when that is given. Without one it prints the assets folder the .data file
would hold (by folder, gzipped) as an estimate of the data part, says that the web build is
missing, and exits 0: the limit applies to a real page only.
Sizes are gzip level 9, as a server compressing the page would send them; MB is 1,000,000 bytes.
"""
import argparse
import gzip
import pathlib
import sys

PAGE_FILES = ["index.html", "roadbrawl.js", "roadbrawl.wasm", "roadbrawl.data"]
# The atlas pages' package each view loads beside them: the half-size art for views up to 1080 px tall.
ART_FILES = {"half": ["roadbrawl_half.js", "roadbrawl_half.data"], "full": ["roadbrawl_full.js", "roadbrawl_full.data"]}


def gzipped(data):
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def mb(n):
    return f"{n / 1e6:6.3f} MB"


def report_page(web_dir, limit, art_limits):
    status = 0
    for art, art_files in ART_FILES.items():
        art_limit = min(limit, art_limits.get(art, limit))
        total_raw = total_gz = 0
        print(f"First load of the web page in {web_dir} for a view drawing the {art}-size art (gzipped):")
        for name in PAGE_FILES + art_files:
            data = (web_dir / name).read_bytes()
            gz = gzipped(data)
            total_raw += len(data)
            total_gz += gz
            print(f"  {name:20} {mb(gz)}   ({mb(len(data))} as stored)")
        verdict = "within" if total_gz <= art_limit else "OVER"
        print(f"  {'total':20} {mb(total_gz)}   ({mb(total_raw)} as stored); {verdict} the limit of {mb(art_limit).strip()}")
        status |= 0 if total_gz <= art_limit else 1
    return status


def report_assets(assets, web_dir):
    print(f"No web build in {web_dir} yet (it needs {', '.join(PAGE_FILES + sum(ART_FILES.values(), []))}); "
          "the size limit applies once it exists.")
    if not assets or not assets.is_dir():
        print("No assets folder given or built either: nothing to estimate.")
        return 0
    groups = {}
    for path in sorted(p for p in assets.rglob("*") if p.is_file()):
        rel = path.relative_to(assets)
        groups.setdefault(rel.parts[0] + "/" if len(rel.parts) > 1 else "top level", []).append(path.read_bytes())
    print(f"The data part would hold {assets} (gzipped):")
    whole = b""
    for group, blobs in sorted(groups.items()):
        joined = b"".join(blobs)
        whole += joined
        print(f"  {group:16} {mb(gzipped(joined))}   ({mb(len(joined))} as stored, {len(blobs)} files)")
    print(f"  {'total':16} {mb(gzipped(whole))}   ({mb(len(whole))} as stored)")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web-dir", required=True, type=pathlib.Path)
    parser.add_argument("--assets", type=pathlib.Path)
    parser.add_argument("--limit-bytes", type=int, default=2_500_000)
    parser.add_argument("--half-limit-bytes", type=int, help="a lower limit for a view drawing the half-size art")
    args = parser.parse_args(argv)
    if all((args.web_dir / name).is_file() for name in PAGE_FILES + sum(ART_FILES.values(), [])):
        art_limits = {"half": args.half_limit_bytes} if args.half_limit_bytes else {}
        return report_page(args.web_dir, args.limit_bytes, art_limits)
    return report_assets(args.assets, args.web_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
