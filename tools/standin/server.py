#!/usr/bin/env python3
"""Local stand-in for the operator's ticket service.

Serves the ticket service's REST API below /api/v1 over HTTPS on 127.0.0.1,
keeps tickets, events and comments in memory, and records every request it
receives. Tests drive it through the JSON control interface below /_control/
(see README.md next to this file).

Usage: server.py --port P --cert-dir DIR [--cert-name NAME]
With --port 0 a free port is chosen; the first line on stdout is the port.
"""

import argparse
import base64
import email.parser
import email.policy
import hashlib
import http.server
import json
import os
import re
import secrets
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
from datetime import datetime, timedelta

API = "/api/v1"
CONTROL = "/_control"
TIME_FORMAT = "%Y-%m-%d %H:%M:%S"

DEFAULT_MIN_VERSION = "1.6.0"
DEFAULT_HOSTS = ("localhost", "127.0.0.1", "example.com", "www.example.com")
# Must equal the client's built-in host-key suffix; both sides read the same
# environment variable so tests can change it.
DEFAULT_HOST_KEY_SUFFIX = "zv8Hl4ne"

# Service error codes the client knows.
ERROR_NOT_FOUND = 3003
ERROR_INVALID = 3002
ERROR_MAINTENANCE = 503
ERROR_NOT_IMAGE = 4005

STATUS_CANCELLED = 6
STATUS_TEXTS = {
    1: "Pending", 2: "Processing", 3: "Network Adjustment",
    4: "Engineer Processing", 5: "Wating for more information",
    6: "Cancelled", 7: "Resolved", 8: "Resolved - Timeout",
    9: "Resolved - Invalid", 10: "Resolved - Maintain",
}
SOURCE_SYSTEM, SOURCE_ENGINEER, SOURCE_USER, SOURCE_TESTING_TOOL = 1, 2, 3, 4
RECENT_SECONDS = 3600


def now_text():
    return datetime.now().strftime(TIME_FORMAT)


def host_key(host, suffix):
    data = host.encode("utf-8")
    joined = (hashlib.sha1(data).hexdigest() + "." + hashlib.md5(data).hexdigest()
              + suffix)
    return hashlib.sha1(joined.encode("utf-8")).hexdigest()


class Reply:
    """What a route answers: status, body (bytes) and extra headers."""

    def __init__(self, status, body=None, headers=None):
        self.status = status
        if body is None:
            self.body = b""
        elif isinstance(body, (bytes, bytearray)):
            self.body = bytes(body)
        else:
            self.body = json.dumps(body, ensure_ascii=True).encode("ascii")
        self.headers = dict(headers or {})
        if body is not None and not isinstance(body, (bytes, bytearray)):
            self.headers.setdefault("Content-Type", "application/json")


def error_reply(status, code):
    return Reply(status, {"error": code})


class State:
    """Everything the service remembers; one lock guards it all."""

    def __init__(self, host_key_suffix):
        self.lock = threading.Lock()
        self.host_key_suffix = host_key_suffix
        self.next_event = 1
        self.reset()

    def reset(self):
        # Ticket numbers start again, event numbers never do: a client that
        # still holds an earlier ticket of the same number must not take
        # the new ticket's events for the ones it knew.
        self.tickets = {}
        self.ticket_order = []
        self.next_ticket = 10001
        self.attachments = []
        self.requests = []
        self.overrides = []
        self.game_maintenance = []
        self.service_maintenance = None
        self.recent_override = {}
        self.min_version = DEFAULT_MIN_VERSION
        self.known_hosts = list(DEFAULT_HOSTS)

    def known_keys(self):
        return {host_key(h, self.host_key_suffix) for h in self.known_hosts}

    def new_event(self, ticket, message="", raw=None, source=SOURCE_USER, user="",
                  event_type=1, changes=None, attachments=None, create=None):
        event = {
            "id": self.next_event,
            "type": event_type,
            "source": source,
            "user": user,
            "message": message,
            "raw": {} if raw is None else raw,
            "create": create or now_text(),
            "changes": changes or [],
            "attachmentAddresses": attachments or [],
        }
        self.next_event += 1
        ticket["events"].append(event)
        ticket["update"] = event["create"]
        return event

    def new_ticket(self, fields):
        ticket_id = str(fields.get("id") or self.next_ticket)
        if ticket_id == str(self.next_ticket):
            self.next_ticket += 1
        now = now_text()
        ticket = {
            "id": ticket_id,
            "token": fields.get("token") or secrets.token_hex(16),
            "category": 1, "game": 0, "status": 1, "url": "",
            "create": now, "update": now, "resolve": "",
            "events": [], "requirements": [],
            "identity": "", "username": "", "email": "", "domainname": "",
            "raw": {},
        }
        ticket.update({k: v for k, v in fields.items() if k not in ("id", "token")})
        self.tickets[ticket_id] = ticket
        self.ticket_order.append(ticket_id)
        return ticket

    def recent_ids(self, identity):
        for key in (identity, "*"):
            if key in self.recent_override:
                return list(self.recent_override[key])
        limit = datetime.now() - timedelta(seconds=RECENT_SECONDS)
        ids = []
        for ticket_id in self.ticket_order:
            ticket = self.tickets[ticket_id]
            if (ticket["identity"] == identity and 1 <= ticket["status"] <= 5
                    and datetime.strptime(ticket["create"], TIME_FORMAT) >= limit):
                ids.append(ticket_id)
        return ids

    def take_override(self, method, path):
        now = time.monotonic()
        # Treatments for a while go once their time is over.
        self.overrides = [o for o in self.overrides if o.get("until", now) >= now]
        for override in self.overrides:
            if override.get("method") and override["method"] != method:
                continue
            if override.get("path") and not re.search(override["path"], path):
                continue
            if "until" not in override:
                override["count"] = override.get("count", 1) - 1
                if override["count"] <= 0:
                    self.overrides.remove(override)
            return override
        return None


def public_ticket(ticket):
    return {k: ticket[k] for k in ("id", "category", "game", "status", "url", "create",
                                   "update", "resolve", "events", "requirements")}


def parse_multipart(content_type, body):
    """Parts of a multipart/form-data body, in order, with their own headers."""
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return None
    parts = []
    for part in message.iter_parts():
        data = part.get_payload(decode=True) or b""
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "headers": [[k, str(v)] for k, v in part.items()],
            "data": data,
        })
    return parts


def recorded_part(part):
    return {
        "name": part["name"],
        "filename": part["filename"],
        "headers": part["headers"],
        "size": len(part["data"]),
        "body": part["data"].decode("utf-8", "replace"),
        "body_base64": base64.b64encode(part["data"]).decode("ascii"),
    }


def find_route(routes, method, path):
    """The route of a (method, pattern, route) table that serves the request,
    with its path arguments decoded; (None, None) when none does."""
    for route_method, pattern, route in routes:
        match = re.fullmatch(pattern, path)
        if match and route_method == method:
            return route, [urllib.parse.unquote(g) for g in match.groups()]
    return None, None


class Request:
    """One received request as the routes see it."""

    def __init__(self, method, target, headers, body):
        self.method = method
        self.target = target
        self.path, _, self.query = target.partition("?")
        self.headers = headers
        self.body = body
        self.parts = None
        content_type = headers.get("Content-Type", "")
        if content_type.lower().startswith("multipart/"):
            self.parts = parse_multipart(content_type, body) or []

    def query_params(self):
        return dict(urllib.parse.parse_qsl(self.query, keep_blank_values=True))

    def form_params(self):
        return dict(urllib.parse.parse_qsl(self.body.decode("latin-1"),
                                           keep_blank_values=True))

    def text_parts(self):
        return {p["name"]: p["data"].decode("utf-8", "replace")
                for p in (self.parts or []) if p["filename"] is None}

    def record(self):
        return {
            "method": self.method,
            "target": self.target,
            "path": self.path,
            "query": self.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": self.body.decode("utf-8", "replace"),
            "body_base64": base64.b64encode(self.body).decode("ascii"),
            "parts": None if self.parts is None else [recorded_part(p) for p in self.parts],
        }


class Api:
    """The ticket service's REST operations below /api/v1."""

    def __init__(self, state):
        self.state = state
        self.routes = [
            ("POST", r"/troubleshooting", self.add_ticket),
            ("GET", r"/troubleshooting/recent/([^/]+)", self.recent),
            ("GET", r"/troubleshooting/([^/]+)", self.get_ticket),
            ("POST", r"/troubleshooting/([^/]+)/comment", self.add_comment),
            ("PATCH", r"/troubleshooting/([^/]+)/status", self.modify_status),
            ("GET", r"/troubleshooting/([^/]+)/events", self.events),
            ("PATCH", r"/troubleshooting/([^/]+)/requirement/([^/]+)", self.answer_requirement),
            ("GET", r"/maintenance", self.maintenance),
            ("GET", r"/host/([^/]+)", self.check_host),
            ("GET", r"/", self.probe),
            ("GET", r"/version/min", self.min_version),
        ]

    def handle(self, request):
        route, args = find_route(self.routes, request.method, request.path[len(API):])
        if route is None:
            return Reply(404, {})
        if self.state.service_maintenance and route != self.probe:
            return Reply(503, dict(self.state.service_maintenance, error=ERROR_MAINTENANCE))
        return route(request, *args)

    def ticket_for(self, ticket_id, token):
        """The ticket, or the error reply; an empty token may read and post."""
        ticket = self.state.tickets.get(ticket_id)
        if ticket is None:
            return None, error_reply(404, ERROR_NOT_FOUND)
        if token and token != ticket["token"]:
            return None, Reply(403, {})
        return ticket, None

    def add_ticket(self, request):
        fields = request.text_parts()
        try:
            category = int(fields["category"])
            game = int(fields["game"])
            raw = json.loads(fields.get("raw") or "{}")
            if not fields["identity"] or not fields["url"] or not fields["username"]:
                raise ValueError("missing field")
        except (KeyError, ValueError):
            return error_reply(400, ERROR_INVALID)
        ticket = self.state.new_ticket({
            "category": category, "game": game, "url": fields["url"],
            "identity": fields["identity"], "username": fields["username"],
            "email": fields.get("email", ""), "domainname": fields.get("domainname", ""),
            "raw": raw,
        })
        if fields.get("message"):
            self.state.new_event(ticket, fields["message"], source=SOURCE_USER,
                                 user=fields["username"])
        return Reply(201, {"id": ticket["id"], "token": ticket["token"]})

    def get_ticket(self, request, ticket_id):
        ticket, failure = self.ticket_for(ticket_id, request.query_params().get("token"))
        return failure or Reply(200, public_ticket(ticket))

    def add_comment(self, request, ticket_id):
        fields = request.text_parts()
        ticket, failure = self.ticket_for(ticket_id, fields.get("token"))
        if failure:
            return failure
        try:
            raw = json.loads(fields.get("raw") or "{}")
        except ValueError:
            return error_reply(400, ERROR_INVALID)
        addresses = []
        for part in request.parts or []:
            if part["filename"] is None:
                continue
            content_type = dict((k.lower(), v) for k, v in part["headers"]).get(
                "content-type", "")
            if not content_type.startswith("image/"):
                return error_reply(400, ERROR_NOT_IMAGE)
            self.state.attachments.append((content_type, part["data"]))
            addresses.append("https://%s/attachments/%d/%s" % (
                request.headers.get("Host", "127.0.0.1"), len(self.state.attachments),
                urllib.parse.quote(part["filename"])))
        auto = fields.get("autoReply") == "1"
        event = self.state.new_event(
            ticket, fields.get("message", ""), raw=raw,
            source=SOURCE_TESTING_TOOL if auto else SOURCE_USER,
            user=ticket["username"], attachments=addresses)
        return Reply(201, {"id": event["id"]})

    def modify_status(self, request, ticket_id):
        ticket, failure = self.ticket_for(ticket_id, request.form_params().get("token"))
        if failure:
            return failure
        old = ticket["status"]
        ticket["status"] = STATUS_CANCELLED
        event = self.state.new_event(ticket, source=SOURCE_SYSTEM, changes=[{
            "name": "status", "nameString": "Status",
            "origin": old, "originString": STATUS_TEXTS.get(old, ""),
            "modified": STATUS_CANCELLED, "modifiedString": STATUS_TEXTS[STATUS_CANCELLED],
        }])
        ticket["resolve"] = event["create"]
        return Reply(204)

    def events(self, request, ticket_id):
        params = request.query_params()
        ticket, failure = self.ticket_for(ticket_id, params.get("token"))
        if failure:
            return failure
        since = params.get("since")
        if since is None:
            return Reply(200, ticket["events"])
        try:
            limit = datetime.strptime(since, TIME_FORMAT)
        except ValueError:
            return error_reply(400, ERROR_INVALID)
        # Events of the same second are sent again; the client drops known ids.
        return Reply(200, [e for e in ticket["events"]
                           if datetime.strptime(e["create"], TIME_FORMAT) >= limit])

    def answer_requirement(self, request, ticket_id, requirement_id):
        params = request.form_params()
        ticket, failure = self.ticket_for(ticket_id, params.get("token"))
        if failure:
            return failure
        for requirement in ticket["requirements"]:
            if str(requirement.get("id")) == requirement_id:
                requirement["reply"] = params.get("reply", "")
                requirement["replied"] = True
                ticket["update"] = now_text()
                return Reply(204)
        return error_reply(404, ERROR_NOT_FOUND)

    def recent(self, request, identity):
        return Reply(200, self.state.recent_ids(identity))

    def maintenance(self, request):
        return Reply(200, self.state.game_maintenance)

    def check_host(self, request, key):
        return Reply(204) if key in self.state.known_keys() else Reply(404, {})

    def probe(self, request):
        if self.state.service_maintenance:
            return Reply(503, self.state.service_maintenance)
        return Reply(200, {})

    def min_version(self, request):
        return Reply(200, {"version": self.state.min_version})


class Control:
    """JSON interface for tests below /_control/; see README.md."""

    def __init__(self, state):
        self.state = state
        self.routes = [
            ("POST", r"/reset", self.reset),
            ("GET", r"/requests", self.requests),
            ("POST", r"/requests/clear", self.clear_requests),
            ("POST", r"/next", self.next_reply),
            ("POST", r"/maintenance", self.maintenance),
            ("POST", r"/service-maintenance", self.service_maintenance),
            ("POST", r"/recent", self.recent),
            ("POST", r"/hosts", self.hosts),
            ("POST", r"/min-version", self.min_version),
            ("GET", r"/tickets", self.tickets),
            ("POST", r"/tickets", self.add_ticket),
            ("GET", r"/tickets/([^/]+)", self.ticket),
            ("POST", r"/tickets/([^/]+)", self.update_ticket),
            ("POST", r"/tickets/([^/]+)/events", self.add_event),
            ("POST", r"/attachments", self.add_attachment),
        ]
        self.host = "127.0.0.1"

    def handle(self, request):
        try:
            data = json.loads(request.body or b"{}")
        except ValueError:
            return Reply(400, {"message": "body is not JSON"})
        route, args = find_route(self.routes, request.method, request.path[len(CONTROL):])
        if route is None:
            return Reply(404, {"message": "no such control"})
        self.host = request.headers.get("Host", "127.0.0.1")
        return route(data, *args)

    def reset(self, data):
        self.state.reset()
        return Reply(200, {})

    def requests(self, data):
        return Reply(200, self.state.requests)

    def clear_requests(self, data):
        self.state.requests = []
        return Reply(200, {})

    def next_reply(self, data):
        override = dict(data)
        if "window" in override:
            override["until"] = time.monotonic() + float(override["window"])
        self.state.overrides.append(override)
        return Reply(200, {})

    def maintenance(self, data):
        self.state.game_maintenance = data.get("games", [])
        return Reply(200, {})

    def service_maintenance(self, data):
        if "start" in data or "end" in data:
            self.state.service_maintenance = {"start": data.get("start", ""),
                                              "end": data.get("end", "")}
        else:
            self.state.service_maintenance = None
        return Reply(200, {})

    def recent(self, data):
        key = data.get("identity") or "*"
        if data.get("ids") is None:
            self.state.recent_override.pop(key, None)
        else:
            self.state.recent_override[key] = list(data["ids"])
        return Reply(200, {})

    def hosts(self, data):
        self.state.known_hosts = list(data.get("hosts", []))
        return Reply(200, {"keys": {h: host_key(h, self.state.host_key_suffix)
                                    for h in self.state.known_hosts}})

    def min_version(self, data):
        self.state.min_version = data.get("version", DEFAULT_MIN_VERSION)
        return Reply(200, {})

    def tickets(self, data):
        return Reply(200, [self.state.tickets[i] for i in self.state.ticket_order])

    def add_ticket(self, data):
        ticket = self.state.new_ticket(data)
        return Reply(201, {"id": ticket["id"], "token": ticket["token"]})

    def ticket(self, data, ticket_id):
        ticket = self.state.tickets.get(ticket_id)
        return Reply(200, ticket) if ticket else Reply(404, {"message": "no such ticket"})

    def update_ticket(self, data, ticket_id):
        ticket = self.state.tickets.get(ticket_id)
        if ticket is None:
            return Reply(404, {"message": "no such ticket"})
        ticket.update({k: v for k, v in data.items() if k not in ("id", "events")})
        ticket["update"] = now_text()
        return Reply(200, ticket)

    def add_event(self, data, ticket_id):
        ticket = self.state.tickets.get(ticket_id)
        if ticket is None:
            return Reply(404, {"message": "no such ticket"})
        event = self.state.new_event(
            ticket, data.get("message", ""), raw=data.get("raw"),
            source=data.get("source", SOURCE_ENGINEER), user=data.get("user", "Engineer"),
            event_type=data.get("type", 1), changes=data.get("changes"),
            attachments=data.get("attachmentAddresses"), create=data.get("create"))
        return Reply(201, {"id": event["id"]})


    def add_attachment(self, data):
        try:
            body = base64.b64decode(data.get("body_base64", ""), validate=True)
        except ValueError:
            return Reply(400, {"message": "body_base64 is not base64"})
        self.state.attachments.append((data.get("content_type", "image/png"), body))
        return Reply(201, {"address": "https://%s/attachments/%d/%s" % (
            self.host, len(self.state.attachments),
            urllib.parse.quote(data.get("name") or "picture.png"))})


class Pace:
    """How an override's request body is read and its answer's body written:
    at once, or one piece (bytes) at a time with pace seconds after each; of
    the request body only the first paced bytes, when given."""

    def __init__(self, override):
        override = override or {}
        self.seconds = float(override.get("pace", 0))
        self.piece = max(1, int(override.get("piece", 65536)))
        self.paced = override.get("paced")

    def read(self, handler, length):
        if not self.seconds:
            return handler.rfile.read(length) if length else b""
        # A small receive buffer, so that the client's bytes wait on its
        # side and it sees them go out as they are read here.
        handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.piece)
        chunks = []
        rest = 0 if self.paced is None else max(0, length - int(self.paced))
        length -= rest
        while length > 0:
            chunk = handler.rfile.read(min(self.piece, length))
            if not chunk:
                break
            chunks.append(chunk)
            length -= len(chunk)
            time.sleep(self.seconds)
        if rest:
            chunks.append(handler.rfile.read(rest))
        return b"".join(chunks)

    def write(self, handler, body):
        if not self.seconds:
            handler.wfile.write(body)
            return
        for start in range(0, len(body), self.piece):
            time.sleep(self.seconds)
            handler.wfile.write(body[start:start + self.piece])
            handler.wfile.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "HelvaneStandIn/1.0"
    timeout = 120

    def do_request(self):
        length = int(self.headers.get("Content-Length") or 0)
        path = self.path.partition("?")[0]
        state = self.server.state
        if path.startswith(CONTROL + "/"):
            body = self.rfile.read(length) if length else b""
            with state.lock:
                self.send(self.server.control.handle(Request(self.command, self.path, self.headers, body)))
            return
        with state.lock:
            override = state.take_override(self.command, path)
        pace = Pace(override)
        body = pace.read(self, length)
        request = Request(self.command, self.path, self.headers, body)
        with state.lock:
            state.requests.append(request.record())
        if override:
            time.sleep(float(override.get("delay", 0)))
            if override.get("close"):
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if "status" in override:
                if "json" in override:
                    body = override["json"]
                else:
                    body = override.get("body", "").encode("utf-8")
                self.send(Reply(int(override["status"]), body, override.get("headers")),
                          sent=override.get("sent"), reset=override.get("reset", False), pace=pace,
                          repeat=int(override.get("repeat", 1)), unannounced=override.get("unannounced", False))
                return
        with state.lock:
            if request.path.startswith(API + "/"):
                reply = self.server.api.handle(request)
            else:
                reply = self.attachment(request)
        if override and override.get("hold"):
            # Done already; only its answer waits.
            time.sleep(float(override["hold"]))
        self.send(reply, pace=pace)

    do_GET = do_POST = do_PATCH = do_PUT = do_DELETE = do_request

    def attachment(self, request):
        match = re.fullmatch(r"/attachments/(\d+)/[^/]*", request.path)
        state = self.server.state
        if request.method != "GET" or not match or not (
                1 <= int(match.group(1)) <= len(state.attachments)):
            return Reply(404, {})
        content_type, data = state.attachments[int(match.group(1)) - 1]
        return Reply(200, data, {"Content-Type": content_type})

    def send(self, reply, sent=None, reset=False, pace=None, repeat=1, unannounced=False):
        """Sends the reply; with sent, only that many bytes of the announced
        body and then the connection ends, closed or (reset) reset; with a
        pace, the body goes out in its pieces; with repeat, the body goes out
        that many times over; unannounced, without a length, ended by the
        connection's close."""
        self.send_response(reply.status)
        for name, value in reply.headers.items():
            self.send_header(name, value)
        # A 204 carries no body and so no length.
        if unannounced:
            self.send_header("Connection", "close")
            self.close_connection = True
        elif reply.status != 204:
            self.send_header("Content-Length", str(len(reply.body) * repeat))
        self.end_headers()
        self.wfile.flush()
        if reply.status != 204:
            for _ in range(repeat):
                (pace or Pace(None)).write(self, reply.body if sent is None else reply.body[:int(sent)])
        self.wfile.flush()
        if sent is not None:
            self.close_connection = True
            if reset:
                # Let the client read what came first: a reset drops the
                # bytes it has not yet read.
                time.sleep(0.5)
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                           struct.pack("ii", 1, 0))
                self.connection.close()
            else:
                self.connection.shutdown(socket.SHUT_RDWR)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, context, state, verbose):
        super().__init__(("127.0.0.1", port), Handler)
        self.context = context
        self.state = state
        self.api = Api(state)
        self.control = Control(state)
        self.verbose = verbose

    def finish_request(self, request, client_address):
        # The handshake runs in the connection's own thread, so a client that
        # stalls or rejects the certificate holds up nobody else.
        request.settimeout(30)
        tls = self.context.wrap_socket(request, server_side=True)
        super().finish_request(tls, client_address)

    def handle_error(self, request, client_address):
        # Clients that abort, time out or refuse the certificate are part of
        # the tests; only unexpected failures are worth a trace.
        error = sys.exc_info()[1]
        if not isinstance(error, OSError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--cert-name", default="server",
                        help="use NAME.crt and NAME.key of the folder (default: server)")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(args.cert_dir, args.cert_name + ".crt"),
                            os.path.join(args.cert_dir, args.cert_name + ".key"))
    suffix = os.environ.get("HELVANE_HOST_KEY_SUFFIX") or DEFAULT_HOST_KEY_SUFFIX
    server = Server(args.port, context, State(suffix), args.verbose)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
