#!/usr/bin/env python3
"""Finishes the web page in DIR: stamps the build's content hash into its files and the service
worker, writes the worker's list of files to cache, and (with --compress) puts .gz and .br copies
beside the js, wasm and data for servers that send precompressed files.

  package_web.py DIR --worker sw.js [--compress] FILE...

The content hash (the web build id, 16 hex digits) is a SHA-256 over every FILE and the worker with
their stamps blanked, so it changes exactly when what a browser downloads changes. It is written
over each 'rb-web-build:' stamp in the files (the page's script, the js, the wasm's data and the
worker), so the page can tell which build each part came from. The game's own version (the one
replay files carry) is a different thing. Files are rewritten only when their bytes change.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

STAMP = re.compile(rb"rb-web-build:[0-9a-f]{16}")
BLANK = b"rb-web-build:" + b"0" * 16
FILE_LIST = re.compile(rb"^const FILES = .*;$", re.M)
# emscripten's data loader gets a random id at every link; it says nothing about the content.
PACKAGE_UUID = re.compile(rb'"package_uuid":"[0-9a-f-]*"')
COMPRESSED = (".js", ".wasm", ".data")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_if_changed(path, data):
    if os.path.exists(path) and read(path) == data:
        return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def blank(data):
    return STAMP.sub(BLANK, data)


def content(data):
    """What the build id is a hash of: the bytes without the stamps and the loader's random id."""
    return PACKAGE_UUID.sub(b'"package_uuid":""', blank(data))


def newer(out, src):
    return os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(src)


def compress(path):
    gz = path + ".gz"
    if not newer(gz, path):
        write_if_changed(gz, gzip.compress(read(path), compresslevel=9, mtime=0))
    br = path + ".br"
    if not newer(br, path):
        subprocess.run(["brotli", "--force", "--quality=11", "--output=" + br, path], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--worker", required=True, help="the service worker, relative to DIR")
    ap.add_argument("--compress", action="store_true")
    ap.add_argument("files", nargs="+", help="the page's files, relative to DIR")
    a = ap.parse_args()

    worker_path = os.path.join(a.dir, a.worker)
    worker = FILE_LIST.sub(b"const FILES = [];", blank(read(worker_path)))
    if not FILE_LIST.search(worker) or not STAMP.search(worker):
        sys.exit(f"{worker_path}: no 'const FILES = ...;' line or no build stamp to fill in")

    digest = hashlib.sha256()
    for name in [a.worker] + a.files:
        data = worker if name == a.worker else content(read(os.path.join(a.dir, name)))
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    build = digest.hexdigest()[:16]
    stamp = b"rb-web-build:" + build.encode()

    for name in a.files:
        path = os.path.join(a.dir, name)
        data = read(path)
        if STAMP.search(data):
            write_if_changed(path, STAMP.sub(stamp, data))
    listing = json.dumps(a.files).encode()
    write_if_changed(worker_path, FILE_LIST.sub(b"const FILES = " + listing.replace(b"\\", b"\\\\") + b";",
                                                STAMP.sub(stamp, worker)))
    if a.compress:
        for name in a.files:
            if name.endswith(COMPRESSED):
                compress(os.path.join(a.dir, name))
    print(f"web build {build}: {len(a.files)} files")


if __name__ == "__main__":
    main()
