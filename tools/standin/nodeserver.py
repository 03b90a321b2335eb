#!/usr/bin/env python3
"""Local stand-in for the speed-test nodes, for scripts/run.

Answers HEAD and GET of /helvane/dd64.zip over plain HTTP on 127.0.0.1 with a
Content-Length and a body of random bytes made at start; every other path
gets 404. Python 3's standard library only.

Usage: nodeserver.py --port P [--size BYTES]
With --port 0 a free port is chosen; the first line on stdout is the port.
"""

import argparse
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATH = "/helvane/dd64.zip"
CHUNK = 65536


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    body = b""

    def log_message(self, fmt, *args):
        pass

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        if self.path.split("?", 1)[0] != PATH:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/zip")
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        if head:
            return
        for start in range(0, len(self.body), CHUNK):
            self.wfile.write(self.body[start:start + CHUNK])


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A measurement ends its downloads early by closing or resetting the
        # connection, mid-body or between requests: normal, nothing to say.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--size", type=int, default=4 * 1024 * 1024)
    args = parser.parse_args()
    Handler.body = os.urandom(args.size)
    server = Server(("127.0.0.1", args.port), Handler)
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
