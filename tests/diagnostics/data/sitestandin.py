#!/usr/bin/env python3
"""HTTPS sites for tests, on port 443 of loopback addresses. Each
--site ADDRESS=BODY answers every GET on ADDRESS with BODY after --pad bytes
of filler, with the certificate --cert and key --key. Prints "ready" once all
listen, then "ADDRESS HOST PATH" for each request."""
import argparse
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PRINT_LOCK = threading.Lock()


def handler_for(address, body):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def do_GET(self):
            with PRINT_LOCK:
                print("%s %s %s" % (address, self.headers.get("Host", ""), self.path),
                      flush=True)
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=443)
    parser.add_argument("--pad", type=int, default=0)
    parser.add_argument("--site", action="append", default=[], help="address=body")
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    for site in args.site:
        address, text = site.split("=", 1)
        body = b"x" * args.pad + text.encode()
        server = ThreadingHTTPServer((address, args.port), handler_for(address, body))
        server.daemon_threads = True
        server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("ready", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
