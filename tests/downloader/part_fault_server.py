#!/usr/bin/env python3
"""Loopback server of ranged answers that a sound server never gives, for the download engine's tests.

It serves the files of the www directory (argv[2]) on 127.0.0.1:argv[1]. URL paths:
  /fail-once-at/<start>/<file>     ranges answered as a server should, except that the first request
                                   whose range starts at <start> gets a body one byte short
  /fail-always-at/<start>/<file>   the same for every request whose range starts at <start>
  /bad-part/<fault>/<start>/<file> the request whose range starts at <start> is answered with <fault>:
                                   short (one byte short), long (one byte more), whole (200 and the
                                   whole file), wrong-range (206, right length, Content-Range of
                                   another range), status-200 (the exact bytes, status 200), drop
                                   (connection closed without an answer)
  /ignore-range/<file>             200 and the whole file for every request, no Content-Range
  /probe-total/<total>/<file>      206 with one byte and "Content-Range: bytes 0-0/<total>"
"""
import http.server
import os
import re
import socketserver
import sys
import threading

WWW = sys.argv[2] if len(sys.argv) > 2 else "."
failed_once = set()
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_range=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        if content_range:
            self.send_header("Content-Range", content_range)
        self.end_headers()
        self.wfile.write(body)

    def read_range(self, name):
        path = os.path.join(WWW, os.path.basename(name))
        size = os.path.getsize(path)
        m = re.match(r"bytes=(\d+)-(\d+)", self.headers.get("Range", ""))
        first, last = (int(m.group(1)), min(int(m.group(2)), size - 1)) if m else (0, size - 1)
        with open(path, "rb") as f:
            f.seek(first)
            return f.read(last - first + 1), first, last, size, path

    def ranged(self, name, fault=None):
        body, first, last, size, path = self.read_range(name)
        exact = "bytes %d-%d/%d" % (first, last, size)
        if fault is None:
            return self.answer(206, body, exact)
        if fault == "short":
            return self.answer(206, body[:-1], exact)
        if fault == "long":
            extra = open(path, "rb").read()[last + 1:last + 2] or b"x"
            return self.answer(206, body + extra, exact)
        if fault == "whole":
            return self.answer(200, open(path, "rb").read())
        if fault == "wrong-range":
            return self.answer(206, body, "bytes %d-%d/%d" % (first + 1, last + 1, size))
        if fault == "status-200":
            return self.answer(200, body)
        if fault == "drop":
            self.close_connection = True
            self.connection.shutdown(2)
            return None
        return self.answer(500, b"")

    def starts_at(self, start):
        return self.headers.get("Range", "").startswith("bytes=%s-" % start)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        kind = parts[0]
        try:
            if kind == "fail-once-at" and len(parts) == 3:
                key = (parts[1], parts[2])
                with lock:
                    fail = self.starts_at(parts[1]) and key not in failed_once
                    if fail:
                        failed_once.add(key)
                return self.ranged(parts[2], "short" if fail else None)
            if kind == "fail-always-at" and len(parts) == 3:
                return self.ranged(parts[2], "short" if self.starts_at(parts[1]) else None)
            if kind == "bad-part" and len(parts) == 4:
                return self.ranged(parts[3], parts[1] if self.starts_at(parts[2]) else None)
            if kind == "ignore-range" and len(parts) == 2:
                return self.answer(200, open(os.path.join(WWW, os.path.basename(parts[1])), "rb").read())
            if kind == "probe-total" and len(parts) == 3:
                return self.answer(206, b"x", "bytes 0-0/%s" % parts[1])
        except OSError:
            return self.answer(404, b"")
        return self.answer(404, b"")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


if __name__ == "__main__":
    Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
