#!/usr/bin/env python3
"""Local HTTP server for the diagnostics tests. Every answer is chosen by the
request's query, so one server serves all cases:

  status=N      status code (200)
  size=N        a body of N bytes
  body=TEXT     this body (percent-decoded to bytes; wins over size)
  file=NAME     the content of the file NAME in the server's folder (wins over body)
  fail=N        the first N requests of this exact target are answered 500
  cl=0          no Content-Length: the body ends when the connection closes
  sent=N        announce the whole body but send only N bytes, then close
  hold=MS       keep the connection open this long after the last byte sent
  pace=MS       send the body in 16 KiB pieces, waiting this long after each
  piece=N       with pace, pieces of N bytes instead
  delay=MS      wait before the headers (GET and HEAD); getdelay/headdelay: one verb only
  location=URL  a Location header
  hops=K        K > 0: a 302 to the same address with hops=K-1 (Content-Length 0,
                or the body hopbody=TEXT)

A path named in <dir>/routes.json, a map from paths to addresses, is answered
as its address, so one server can answer a fixed path (such as /testtime.php
or a speed-test node's file) in a way chosen by the test. Each request is logged as
"METHOD target" to <dir>/requests.log. Prints "port N" once it listens."""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote_to_bytes, urlsplit, quote

CHUNK = 65536
PACED_PIECE = 16384


def parse_query(query):
    params = {}
    for item in query.split("&"):
        if not item:
            continue
        key, _, value = item.partition("=")
        params[unquote_to_bytes(key).decode()] = unquote_to_bytes(value)
    return params


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    directory = "."
    # Requests answered so far, by target, for fail=N.
    answered = {}
    answered_lock = threading.Lock()

    def count_answer(self):
        with Handler.answered_lock:
            count = Handler.answered.get(self.path, 0)
            Handler.answered[self.path] = count + 1
        return count

    def log_message(self, fmt, *args):
        pass

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        with open(os.path.join(self.directory, "requests.log"), "a") as log:
            log.write("%s %s\n" % (self.command, self.path))
        target = self.path
        parts = urlsplit(target)
        routes = os.path.join(self.directory, "routes.json")
        if os.path.exists(routes):
            with open(routes) as f:
                target = json.load(f).get(parts.path, target)
            parts = urlsplit(target)
        params = parse_query(parts.query)
        text = lambda key, default="": params.get(key, default.encode()).decode("latin-1")

        delay = text("headdelay" if head else "getdelay") or text("delay")
        if delay:
            time.sleep(int(delay) / 1000.0)

        hops = int(text("hops", "0"))
        if hops > 0:
            rest = "&".join("%s=%s" % (k, quote(v, safe=""))
                            for k, v in params.items() if k != "hops")
            location = "%s?hops=%d&%s" % (parts.path, hops - 1, rest)
            body = params.get("hopbody", b"")
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)
            return

        if self.count_answer() < int(text("fail", "0")):
            self.send_response(500)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        if "file" in params:
            with open(os.path.join(self.directory, os.path.basename(text("file"))), "rb") as f:
                body = f.read()
            size = len(body)
        elif "body" in params:
            body = params["body"]
            size = len(body)
        else:
            body = None
            size = int(text("size", "0"))
        with_length = text("cl", "1") != "0"
        sent = int(text("sent", str(size)))

        self.send_response(int(text("status", "200")))
        self.send_header("Content-Type", "application/octet-stream")
        if "location" in params:
            self.send_header("Location", text("location"))
        if with_length:
            self.send_header("Content-Length", str(size))
        if not with_length or sent < size:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if head:
            return
        try:
            pace = int(text("pace", "0"))
            if pace > 0:
                piece = max(1, int(text("piece", str(PACED_PIECE))))
                if body is None:
                    body = b"x" * size
                for start in range(0, sent, piece):
                    self.wfile.write(body[start:min(sent, start + piece)])
                    self.wfile.flush()
                    time.sleep(pace / 1000.0)
            elif body is not None:
                self.wfile.write(body[:sent])
            else:
                left = min(sent, size)
                block = b"x" * CHUNK
                while left > 0:
                    n = min(left, CHUNK)
                    self.wfile.write(block[:n])
                    left -= n
            self.wfile.flush()
            hold = text("hold")
            if hold:
                time.sleep(int(hold) / 1000.0)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()
    Handler.directory = args.dir
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
