#!/usr/bin/env python3
"""Loopback HTTP server that answers the way a well-behaved server never does, for the tests.

Started by scripts/test-services.sh on 127.0.0.1:$TEST_FAULT_PORT. It serves a source, either
synthetic content or a file of the web root, as a sound server would or with one fault, chosen by
the URL path:

  /file/<source>                      a sound server: "Range: bytes=a-b" (also "a-" and "-n") gives
                                      206 with "Content-Range: bytes a-b/<size>" (b cut to size-1), a
                                      range past the end 416, no Range 200 with the whole source
  /<fault>[/<seconds>]/<source>       every answer has the fault (see FAULTS)
  /bad-part/<fault>[/<seconds>]/<start>/<source>
                                      only the answers to ranges that start at byte <start> have it
  /fail-once-at/<starts>/<source>     only the first answer to a range that starts at one of the
                                      comma-separated <starts> is short (once per start and URL path:
                                      use fresh names per test)
  /after-probe/<fault>[/<seconds>]/<source>
                                      the one-byte probe "bytes=0-0" is answered soundly, every
                                      other answer has the fault
  /fail-always-at/<start>/<source>    the same as /bad-part/short/<start>/<source>
  /ignore-range/<source>              the same as /whole/<source>
  /probe-total/<total>/<source>       206 with one byte and "Content-Range: bytes 0-0/<total>"
  /echo                               200; the body is the request line and header lines as received
  /redirect/<path>                    302 with "Location: /<path>"
  /cookies?set=<cookie>...            200 with one "Set-Cookie: <cookie>" per set parameter, body "ok"
  /log/<key>/<path>                   answered as /<path>; the request is also logged under <key>
                                      (letters, digits, "-" and "_"), so that a test reads its own
  /open/<key>                         200; the body is the number of connections still open that
                                      carried a request logged under <key>

A <source> that is a number is that many bytes of synthetic content: byte i is
((i * 2654435761) mod 2**32) >> 24, so any range can be checked without a file. Any other <source>
is a path under the web root (--root).

Each request is appended to the log (--log) as "<request line> | <Range header>", and a request
logged under a key also to requests-<key>.log in the log's directory. A slow, stalled or trickled
answer ends as soon as the client has closed its connection, so that a connection counts as open
only while the client holds it.
"""
import argparse
import os
import re
import select
import socket
import struct
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CHUNK = 1 << 16


class Synthetic:
    def __init__(self, size):
        self.size = size

    def read(self, first, count):
        return bytes(((i * 2654435761) & 0xFFFFFFFF) >> 24 for i in range(first, first + count))


class WebFile:
    def __init__(self, path):
        self.path = path
        self.size = os.path.getsize(path)

    def read(self, first, count):
        with open(self.path, "rb") as f:
            f.seek(first)
            return f.read(count)


class Literal:
    def __init__(self, data):
        self.data = data
        self.size = len(data)

    def read(self, first, count):
        return self.data[first:first + count]


class Body:
    """Spans (source, first, count) sent one after the other, read in chunks as they are sent."""

    def __init__(self, spans=()):
        self.spans = [s for s in spans if s[2] > 0]

    def __len__(self):
        return sum(count for _, _, count in self.spans)

    def slice(self, start, end):
        """Body bytes start..end-1."""
        kept, at = [], 0
        for source, first, count in self.spans:
            lo, hi = max(start, at), min(end, at + count)
            if lo < hi:
                kept.append((source, first + lo - at, hi - lo))
            at += count
        return Body(kept)

    def chunks(self):
        for source, first, count in self.spans:
            for at in range(first, first + count, CHUNK):
                yield source.read(at, min(CHUNK, first + count - at))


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


class Answer:
    """What a sound server answers for `source` and the request's range; faults change it."""

    def __init__(self, source, wanted):
        self.source = source
        self.delivery = "at-once"
        self.seconds = 0.0
        self.headers = [("Content-Type", "application/octet-stream")]
        if wanted == "bad":
            self.status, self.first, self.last, self.body = 416, 0, -1, Body()
            self.headers.append(("Content-Range", "bytes */%d" % source.size))
        elif wanted is None:
            self.status, self.first, self.last = 200, 0, source.size - 1
            self.body = Body([(source, 0, source.size)])
        else:
            self.status, (self.first, self.last) = 206, wanted
            self.body = Body([(source, self.first, self.last - self.first + 1)])
            self.headers.append(("Content-Range", "bytes %d-%d/%d" % (self.first, self.last, source.size)))

    def without_content_range(self):
        self.headers = [h for h in self.headers if h[0] != "Content-Range"]


def short(answer):
    answer.body = answer.body.slice(0, len(answer.body) - 1)


def long(answer):
    following = answer.last + 1
    extra = (answer.source, following, 1) if following < answer.source.size else (Literal(b"x"), 0, 1)
    answer.body = Body(answer.body.spans + [extra])


def empty(answer):
    answer.body = Body()


def whole(answer):
    answer.status = 200
    answer.without_content_range()
    answer.body = Body([(answer.source, 0, answer.source.size)])


def wrong_range(answer):
    answer.without_content_range()
    answer.headers.append(("Content-Range", "bytes %d-%d/%d" % (answer.first + 1, answer.last + 1,
                                                                answer.source.size)))


def status_200(answer):
    answer.status = 200
    answer.without_content_range()


def chunked_short(answer):
    short(answer)
    answer.delivery = "chunked"


def delivered(how):
    def fault(answer, seconds=0.0):
        answer.delivery, answer.seconds = how, seconds
    return fault


# Name -> (how it changes a sound answer, whether it takes <seconds>).
FAULTS = {
    "short": (short, False),            # the body one byte short
    "long": (long, False),              # one byte more than the range
    "empty": (empty, False),            # no body at all
    "whole": (whole, False),            # 200 and the whole source, no Content-Range
    "wrong-range": (wrong_range, False),  # the right bytes, Content-Range of the range one byte on
    "status-200": (status_200, False),  # the right bytes with status 200, no Content-Range
    "drop": (delivered("drop"), False),  # the connection closed without an answer
    "slow": (delivered("slow"), True),  # the answer after <seconds>
    "stall": (delivered("stall"), True),  # headers and half the body at once, the rest after <seconds>
    "trickle": (delivered("trickle"), True),  # headers at once, the body in ten pieces over <seconds>
    "chunked": (delivered("chunked"), False),  # the body in ten chunks, no Content-Length
    "chunked-short": (chunked_short, False),  # the body one byte short, in ten chunks and the last one
    "chunked-cut": (delivered("chunked-cut"), False),  # five of the ten chunks, then the connection closed
    "chunked-reset": (delivered("chunked-reset"), False),  # five of the ten chunks, then the connection reset
    "close-cut": (delivered("close-cut"), False),  # no Content-Length, half the body, then closed
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = None
    log_lock = threading.Lock()
    failed_once = set()
    failed_lock = threading.Lock()
    open_by_key = {}
    open_lock = threading.Lock()

    def setup(self):
        super().setup()
        self.keys = set()  # the keys this connection's requests were logged under

    def finish(self):
        try:
            super().finish()
        finally:
            with self.open_lock:
                for key in self.keys:
                    self.open_by_key[key] -= 1

    def count_open(self, key):
        if key in self.keys:
            return
        self.keys.add(key)
        with self.open_lock:
            self.open_by_key[key] = self.open_by_key.get(key, 0) + 1

    def log_message(self, *args):
        pass

    def record(self, key=None):
        if not self.log_path:
            return
        line = "%s | %s\n" % (self.requestline, self.headers.get("Range", ""))
        paths = [self.log_path]
        if key:
            paths.append(os.path.join(os.path.dirname(self.log_path), "requests-%s.log" % key))
        with self.log_lock:
            for path in paths:
                with open(path, "a") as log:
                    log.write(line)

    def source(self, parts):
        name = urllib.parse.unquote("/".join(parts))
        if re.fullmatch(r"\d+", name):
            return Synthetic(int(name))
        path = os.path.realpath(os.path.join(self.root, name))
        if not path.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(path):
            raise FileNotFoundError(name)
        return WebFile(path)

    def fault(self, parts):
        """The fault named at the start of `parts`, with its seconds; the parts after them."""
        fault, timed = FAULTS[parts[0]]
        if timed:
            seconds = float(parts[1])
            return (lambda answer: fault(answer, seconds)), parts[2:]
        return fault, parts[1:]

    def starts_at(self, start, source):
        wanted = parse_range(self.headers.get("Range"), source.size)
        return isinstance(wanted, tuple) and wanted[0] == start

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = [p for p in url.path.split("/") if p]
        key = parts[1] if parts[:1] == ["log"] and len(parts) > 1 and re.fullmatch(r"[\w-]+", parts[1]) else None
        self.record(key)
        if key:
            self.count_open(key)
            parts = parts[2:]
        kind = parts[0] if parts else ""
        try:
            if kind == "echo":
                head = self.requestline + "\r\n" + "".join("%s: %s\r\n" % kv for kv in self.headers.items())
                return self.send_bytes(200, head.encode("latin-1"), [("Content-Type", "text/plain")])
            if kind == "redirect":
                return self.send_bytes(302, b"", [("Location", "/" + "/".join(parts[1:]))])
            if kind == "cookies":
                cookies = urllib.parse.parse_qs(url.query).get("set", [])
                return self.send_bytes(200, b"ok", [("Set-Cookie", c) for c in cookies])
            if kind == "open" and len(parts) == 2:
                with self.open_lock:
                    count = self.open_by_key.get(parts[1], 0)
                return self.send_bytes(200, str(count).encode(), [("Content-Type", "text/plain")])
            if kind == "probe-total":
                return self.send_bytes(206, b"x", [("Content-Range", "bytes 0-0/%s" % parts[1])])
            if kind == "file":
                return self.serve(self.source(parts[1:]))
            if kind == "ignore-range":
                return self.serve(self.source(parts[1:]), whole)
            if kind in FAULTS:
                fault, rest = self.fault(parts)
                return self.serve(self.source(rest), fault)
            if kind == "bad-part":
                fault, rest = self.fault(parts[1:])
                source = self.source(rest[1:])
                return self.serve(source, fault if self.starts_at(int(rest[0]), source) else None)
            if kind == "fail-always-at":
                source = self.source(parts[2:])
                return self.serve(source, short if self.starts_at(int(parts[1]), source) else None)
            if kind == "fail-once-at":
                source = self.source(parts[2:])
                with self.failed_lock:
                    starts = [int(s) for s in parts[1].split(",")]
                    keys = [(url.path, s) for s in starts if self.starts_at(s, source)]
                    fail = bool(keys) and keys[0] not in self.failed_once
                    if fail:
                        self.failed_once.add(keys[0])
                return self.serve(source, short if fail else None)
            if kind == "after-probe":
                fault, rest = self.fault(parts[1:])
                source = self.source(rest)
                probe = parse_range(self.headers.get("Range"), source.size) == (0, 0)
                return self.serve(source, None if probe else fault)
            return self.send_bytes(404, b"")
        except OSError:
            return self.send_bytes(404, b"")
        except (IndexError, KeyError, ValueError):
            return self.send_bytes(400, b"")

    do_POST = do_GET
    do_HEAD = do_GET

    def send_bytes(self, status, data, headers=()):
        answer = Answer(Literal(data), None)
        answer.status, answer.headers = status, list(headers)
        self.send(answer)

    def serve(self, source, fault=None):
        answer = Answer(source, parse_range(self.headers.get("Range"), source.size))
        if fault and answer.status != 416:
            fault(answer)
        self.send(answer)

    def send(self, answer):
        if answer.delivery == "drop":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if answer.delivery == "slow" and not self.pause(answer.seconds):
            return
        self.send_response(answer.status)
        for name, value in answer.headers:
            self.send_header(name, value)
        body, size = answer.body, len(answer.body)
        if answer.delivery.startswith("chunked"):
            return self.send_chunked(body, answer.delivery)
        if answer.delivery == "close-cut":
            self.end_headers()
            self.write(body.slice(0, size // 2))
            return self.end_connection()
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.flush()
        if self.command == "HEAD":
            return
        if answer.delivery == "stall":
            self.write(body.slice(0, size // 2))
            if self.pause(answer.seconds):
                self.write(body.slice(size // 2, size))
        elif answer.delivery == "trickle":
            for piece in range(10):
                if not self.pause(answer.seconds / 10):
                    break
                self.write(body.slice(piece * size // 10, (piece + 1) * size // 10))
        else:
            self.write(body)

    def send_chunked(self, body, delivery):
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        size = len(body)
        sent = 5 if delivery != "chunked" else 10
        for piece in range(sent):
            data = b"".join(body.slice(piece * size // 10, (piece + 1) * size // 10).chunks())
            self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        if delivery == "chunked":
            self.wfile.write(b"0\r\n\r\n")
            return self.wfile.flush()
        self.end_connection(reset=delivery == "chunked-reset")

    def end_connection(self, reset=False):
        """Closes the connection, or resets it, right after what has been written."""
        self.wfile.flush()
        self.close_connection = True
        if reset:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
        else:
            self.connection.shutdown(socket.SHUT_WR)

    def pause(self, seconds):
        """Waits `seconds`; False, and the connection to be closed, as soon as the client has closed it."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            readable, _, _ = select.select([self.connection], [], [], left)
            if not readable:
                return True
            try:
                closed = not self.connection.recv(1, socket.MSG_PEEK)
            except OSError:
                closed = True
            if closed:
                self.close_connection = True
                return False
            time.sleep(left)  # a request sent ahead: only the close matters here

    def write(self, body):
        try:
            for chunk in body.chunks():
                self.wfile.write(chunk)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client stopped reading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", default=".", help="the web root whose files are sources")
    parser.add_argument("--log", help="the file each request is added to")
    args = parser.parse_args()
    Handler.root, Handler.log_path = args.root, args.log
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
