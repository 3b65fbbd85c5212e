#!/usr/bin/env python3
"""Loopback HTTP server that answers the way a well-behaved server never does, for the downloader tests.

Started by scripts/test-services.sh on 127.0.0.1:$TEST_FAULT_PORT. The answer is chosen by the URL path:

  /file/<size>              a well-behaved file of <size> bytes: "Range: bytes=a-b" gives 206 with
                            "Content-Range: bytes a-b/<size>" (b cut to size-1); a past the end gives 416;
                            no Range gives 200 with the whole file
  /short/<size>             as /file, but the body holds only the first half of the range (at most n-2 of n bytes)
  /empty/<size>             as /file, but with an empty body
  /long/<size>              as /file, but 100 bytes past the range follow the range's bytes
  /whole/<size>             ignores Range: 200 with the whole file and no Content-Range
  /drop/<size>              closes the connection without answering
  /slow/<seconds>/<size>    waits <seconds> (a decimal number) before answering as /file
  /stall/<seconds>/<size>   200 with the headers and the first half of the file at once, the rest after <seconds>
  /trickle/<seconds>/<size> 200 with the headers at once and the file in ten pieces spread over <seconds>
  /failonce/<size>/<offsets>[/<tag>]
                            as /file, but the first request whose range holds one of the comma-separated byte
                            offsets gets a body that stops right before that byte (once per offset and whole
                            path; use a fresh <tag> per test)
  /echo                     200; the body is the request line and header lines as received, CR LF separated
  /redirect/<path>          302 with "Location: /<path>"
  /cookies?set=<cookie>...  200 with one "Set-Cookie: <cookie>" line per set parameter (URL-decoded), body "ok"

Byte i of every file is ((i * 2654435761) mod 2**32) >> 24, so any range can be checked without the file.
Each request is appended to $TEST_FAULT_LOG, when that is set, as "<request line> | <Range header>".
"""
import argparse
import os
import re
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()
FAILED_ONCE = set()
FAILED_LOCK = threading.Lock()


def content(first, last):
    """Bytes first..last (inclusive) of every served file."""
    return bytes(((i * 2654435761) & 0xFFFFFFFF) >> 24 for i in range(first, last + 1))


def parse_range(header, size):
    """(first, last) of a "bytes=a-b" header, None without one, "bad" when it cannot be served."""
    if not header:
        return None
    m = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header)
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        first, last = max(size - int(m.group(2)), 0), size - 1
    else:
        first = int(m.group(1))
        last = int(m.group(2)) if m.group(2) else size - 1
    if first >= size or last < first:
        return "bad"
    return first, min(last, size - 1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        path = os.environ.get("TEST_FAULT_LOG")
        if path:
            with LOG_LOCK, open(path, "a") as log:
                log.write("%s | %s\n" % (self.requestline, self.headers.get("Range", "")))

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve_file(self, size, cut=None):
        """Answers as a file of `size` bytes; cut(first, last, body) may change a ranged body."""
        wanted = parse_range(self.headers.get("Range"), size)
        if wanted == "bad":
            self.answer(416, b"", [("Content-Range", "bytes */%d" % size)])
            return
        if wanted is None:
            self.answer(200, content(0, size - 1) if size else b"", [("Content-Type", "application/octet-stream")])
            return
        first, last = wanted
        body = content(first, last)
        if cut:
            body = cut(first, last, body)
        self.answer(206, body, [("Content-Type", "application/octet-stream"),
                                ("Content-Range", "bytes %d-%d/%d" % (first, last, size))])

    def do_GET(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        kind = parts[0] if parts else ""
        try:
            if kind == "file":
                self.serve_file(int(parts[1]))
            elif kind == "short":
                self.serve_file(int(parts[1]), lambda a, b, body: body[:min(len(body) // 2, max(len(body) - 2, 0))])
            elif kind == "empty":
                self.serve_file(int(parts[1]), lambda a, b, body: b"")
            elif kind == "long":
                self.serve_file(int(parts[1]), lambda a, b, body: body + content(b + 1, b + 100))
            elif kind == "whole":
                size = int(parts[1])
                self.answer(200, content(0, size - 1) if size else b"")
            elif kind == "drop":
                self.close_connection = True
            elif kind == "slow":
                time.sleep(float(parts[1]))
                self.serve_file(int(parts[2]))
            elif kind == "stall":
                self.stall(float(parts[1]), int(parts[2]))
            elif kind == "trickle":
                self.trickle(float(parts[1]), int(parts[2]))
            elif kind == "failonce":
                offsets = [int(o) for o in parts[2].split(",") if o]
                self.serve_file(int(parts[1]), lambda a, b, body: self.fail_once(url.path, offsets, a, b, body))
            elif kind == "echo":
                head = self.requestline + "\r\n" + "".join("%s: %s\r\n" % kv for kv in self.headers.items())
                self.answer(200, head.encode("latin-1"), [("Content-Type", "text/plain")])
            elif kind == "redirect":
                self.answer(302, b"", [("Location", "/" + "/".join(parts[1:]))])
            elif kind == "cookies":
                cookies = urllib.parse.parse_qs(url.query).get("set", [])
                self.answer(200, b"ok", [("Set-Cookie", c) for c in cookies])
            else:
                self.answer(404, b"")
        except (IndexError, ValueError):
            self.answer(400, b"")

    def stall(self, seconds, size):
        """Headers and the first half of the file at once, the rest after `seconds`."""
        body = content(0, size - 1)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.write(body[:size // 2])
        self.wfile.flush()
        time.sleep(seconds)
        self.wfile.write(body[size // 2:])

    def trickle(self, seconds, size):
        """Headers at once, then the file in ten pieces with a pause before each."""
        body = content(0, size - 1)
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.flush()
        for piece in range(10):
            time.sleep(seconds / 10)
            self.wfile.write(body[piece * size // 10:(piece + 1) * size // 10])
            self.wfile.flush()

    do_POST = do_GET
    do_HEAD = do_GET

    @staticmethod
    def fail_once(path, offsets, first, last, body):
        with FAILED_LOCK:
            for offset in offsets:
                key = (path, offset)
                if first <= offset <= last and key not in FAILED_ONCE:
                    FAILED_ONCE.add(key)
                    return body[:offset - first]
        return body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
