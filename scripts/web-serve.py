#!/usr/bin/env python3
"""Serves the web build as a good static host does (scripts/web --serve).

Each file goes with its type, compressed where the browser takes it (the
build's .br copy, else its .gz copy), with an ETag, and with
"Cache-Control: no-cache": the files keep their names from build to build,
so the browser may keep a copy but asks whether it is still good (a 304
with no body when it is).

  usage: web-serve.py DIR [--port N] [--bind ADDR | --lan]
--lan binds the machine's address on its network and prints the address to
open on a phone on the same network.
"""
import argparse
import hashlib
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".json": "application/json",
    ".png": "image/png", ".svg": "image/svg+xml", ".ico": "image/x-icon", ".txt": "text/plain; charset=utf-8",
}


def lan_address():
    # The address the machine would reach the network from; a UDP socket
    # only picks its route, nothing is sent.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None


def accepts(header, coding):
    for part in (header or "").split(","):
        name, _, q = part.strip().partition(";q=")
        if name.strip() == coding:
            try:
                return float(q or "1") > 0
            except ValueError:
                return True
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    etags = {}

    def log_message(self, fmt, *args):
        sys.stderr.write("web-serve: %s\n" % (fmt % args))

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.root, rel)
        if rel.startswith("..") or not os.path.isfile(full) or rel.endswith((".gz", ".br")):
            self.send_error(404)
            return
        send, coding = full, None
        for name, ext in (("br", ".br"), ("gzip", ".gz")):
            if os.path.isfile(full + ext) and accepts(self.headers.get("Accept-Encoding"), name):
                send, coding = full + ext, name
                break
        tag = self.etag(send)
        self.send_response(304 if self.headers.get("If-None-Match") == tag else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        if self.headers.get("If-None-Match") == tag:
            self.end_headers()
            return
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(os.path.getsize(send)))
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                self.wfile.write(f.read())

    def etag(self, path):
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        if key not in self.etags:
            with open(path, "rb") as f:
                self.etags[key] = '"%s"' % hashlib.sha256(f.read()).hexdigest()[:20]
        return self.etags[key]


def main():
    ap = argparse.ArgumentParser(description="Serves the web build.")
    ap.add_argument("root")
    ap.add_argument("--port", type=int, default=8765)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--lan", action="store_true", help="bind the machine's network address and print it")
    a = ap.parse_args()
    bind = a.bind
    if a.lan:
        bind = lan_address()
        if not bind:
            sys.exit("web-serve: this machine has no network address to serve on")
    Handler.root = os.path.abspath(a.root)
    server = http.server.ThreadingHTTPServer((bind, a.port), Handler)
    url = "http://%s:%d/" % (bind, server.server_address[1])
    print("serving %s on %s (Ctrl-C stops)" % (a.root, url), flush=True)
    if a.lan:
        print("open %s on a phone on the same network; there the game has no offline copy "
              "(browsers allow that only on https or on this machine)" % url, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
