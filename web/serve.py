#!/usr/bin/env python3
"""Serves the web build's site on the loopback interface, with the headers the
game needs: cross-origin isolation (its threads), the WebAssembly type, no
caching of the page and the service worker (a new build is seen at once), and
the gzip copy of a file to a browser that takes gzip.

  python3 web/serve.py --root build-web/site [--port 8080] [--no-isolation]

--no-isolation serves the site as a plain static host with no service worker
would: no isolation headers, and no sw.js (so none adds them either). The page
then runs the build without threads.
"""
import argparse
import email.utils
import functools
import http.server
import os
import socketserver
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        if os.environ.get("SPIDER_SERVE_QUIET") != "1":
            sys.stderr.write("serve: " + (fmt % args) + "\n")

    isolation = True

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        path = self.path.split("?", 1)[0]
        if path.endswith((".html", "/", "sw.js", "version.txt")):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        base = path[:-3] if path.endswith(".gz") else path
        return TYPES.get(os.path.splitext(base)[1], "application/octet-stream")

    def send_head(self):
        if not self.isolation and self.path.split("?", 1)[0].endswith("/sw.js"):
            self.send_error(404, "no service worker on this host")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            modified = int(os.stat(path).st_mtime)
            since = self.headers.get("If-Modified-Since")
            if since:
                try:
                    if int(email.utils.parsedate_to_datetime(since).timestamp()) >= modified:
                        self.send_response(304)
                        self.end_headers()
                        return None
                except (TypeError, ValueError, OverflowError):
                    pass
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Last-Modified", self.date_time_string(modified))
            self.end_headers()
            return f
        return super().send_head()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--no-isolation", action="store_true",
                    help="no isolation headers and no service worker, as a plain static host")
    a = ap.parse_args()
    Handler.isolation = not a.no_isolation
    # By its path, not the current folder: a new build replaces the folder.
    handler = functools.partial(Handler, directory=os.path.abspath(a.root))
    with Server((a.host, a.port), handler) as httpd:
        print(f"serve: http://{a.host}:{httpd.server_address[1]}/ ({a.root})", flush=True)
        httpd.serve_forever()


if __name__ == "__main__":
    main()
