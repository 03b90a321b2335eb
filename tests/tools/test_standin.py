"""Tests of the stand-in ticket service over HTTPS with the local test CA."""

import base64
import hashlib
import http.client
import json
import os
import select
import socket
import ssl
import struct
import subprocess
import sys
import time
import unittest
import uuid

SOURCE_DIR = os.environ.get("HELVANE_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
CA_DIR = os.environ["HELVANE_TEST_CA_DIR"]
SERVER = os.path.join(SOURCE_DIR, "tools", "standin", "server.py")
NODE_SERVER = os.path.join(SOURCE_DIR, "tools", "standin", "nodeserver.py")


def start_server(cert_name="server", env=None):
    process = subprocess.Popen(
        [sys.executable, SERVER, "--port", "0", "--cert-dir", CA_DIR,
         "--cert-name", cert_name],
        stdout=subprocess.PIPE, env=dict(os.environ, **(env or {})))
    port = int(process.stdout.readline())
    return process, port


def multipart(fields, files=()):
    boundary = uuid.uuid4().hex
    chunks = []
    for name, value in fields:
        chunks.append(("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n"
                       % (boundary, name)).encode() + value.encode("utf-8") + b"\r\n")
    for name, filename, content_type, data in files:
        chunks.append(("--%s\r\nContent-Type: %s\r\nContent-Disposition: form-data; "
                       "name=\"%s\"; filename=\"%s\"\r\nContent-Length: %d\r\n\r\n"
                       % (boundary, content_type, name, filename, len(data))).encode()
                      + data + b"\r\n")
    chunks.append(("--%s--\r\n" % boundary).encode())
    return b"".join(chunks), "multipart/form-data; boundary=" + boundary


class StandInTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.process, cls.port = start_server(env={"HELVANE_HOST_KEY_SUFFIX": "testsufx"})
        cls.context = ssl.create_default_context(cafile=os.path.join(CA_DIR, "ca.crt"))

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait()
        cls.process.stdout.close()

    def setUp(self):
        self.control("POST", "/reset")

    def request(self, method, target, body=None, headers=None, timeout=30):
        connection = http.client.HTTPSConnection("127.0.0.1", self.port,
                                                 context=self.context, timeout=timeout)
        try:
            connection.request(method, target, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read(), response
        finally:
            connection.close()

    def api(self, method, target, body=None, headers=None):
        status, data, _ = self.request(method, "/api/v1" + target, body, headers)
        return status, (json.loads(data) if data else None)

    def control(self, method, path, data=None):
        status, reply, _ = self.request(method, "/_control" + path,
                                        json.dumps(data or {}).encode())
        self.assertLess(status, 300, reply)
        return json.loads(reply)

    def new_ticket(self, identity="a" * 40, message="It is slow", **extra):
        fields = dict(category="2", domainname="example.com", email="", game="7",
                      identity=identity, message=message, raw='{"dns":["1.1.1.1"]}',
                      url="http://example.com/", username="player", **extra)
        body, content_type = multipart(sorted(fields.items()))
        return self.api("POST", "/troubleshooting", body, {"Content-Type": content_type})

    def test_ticket_lifecycle(self):
        status, created = self.new_ticket()
        self.assertEqual(status, 201)
        ticket_id, token = created["id"], created["token"]
        self.assertTrue(ticket_id and token)

        status, ticket = self.api("GET", "/troubleshooting/%s?reading=0&token=%s"
                                  % (ticket_id, token))
        self.assertEqual(status, 200)
        self.assertEqual((ticket["id"], ticket["category"], ticket["game"], ticket["status"]),
                         (ticket_id, 2, 7, 1))
        self.assertNotIn("token", ticket)
        self.assertEqual([e["message"] for e in ticket["events"]], ["It is slow"])
        stored = self.control("GET", "/tickets/" + ticket_id)
        self.assertEqual(stored["raw"], {"dns": ["1.1.1.1"]})

        image = bytes(range(256)) + b"\r\n--not-a-boundary\r\n\0"
        body, content_type = multipart(
            [("autoReply", "1"), ("message", "result"), ("raw", '{"reply":{"id":"1"}}'),
             ("token", token)],
            [("attachments[]", "shot.final.PNG", "image/final.PNG", image)])
        status, comment = self.api("POST", "/troubleshooting/%s/comment" % ticket_id, body,
                                   {"Content-Type": content_type})
        self.assertEqual(status, 201)
        status, events = self.api("GET", "/troubleshooting/%s/events?reading=1&token=%s"
                                  % (ticket_id, token))
        self.assertEqual(status, 200)
        posted = events[-1]
        self.assertEqual((posted["id"], posted["source"], posted["raw"]),
                         (comment["id"], 4, {"reply": {"id": "1"}}))
        address = posted["attachmentAddresses"][0]
        status, _, response = self.request("GET", address.split(str(self.port), 1)[1])
        self.assertEqual(status, 200)
        self.assertEqual(response.getheader("Content-Type"), "image/final.PNG")
        recorded = [r for r in self.control("GET", "/requests")
                    if r["path"].endswith("/comment")][0]
        self.assertEqual([p["name"] for p in recorded["parts"]],
                         ["autoReply", "message", "raw", "token", "attachments[]"])
        self.assertEqual([h[0] for h in recorded["parts"][-1]["headers"]],
                         ["Content-Type", "Content-Disposition", "Content-Length"])
        self.assertEqual(recorded["parts"][-1]["size"], len(image))

        status, _ = self.api("PATCH", "/troubleshooting/%s/status" % ticket_id,
                             ("token=" + token).encode())
        self.assertEqual(status, 204)
        ticket = self.control("GET", "/tickets/" + ticket_id)
        self.assertEqual(ticket["status"], 6)
        self.assertEqual(ticket["events"][-1]["changes"][0]["modifiedString"], "Cancelled")

    def test_events_since(self):
        _, created = self.new_ticket()
        ticket_id = created["id"]
        self.control("POST", "/tickets/%s/events" % ticket_id,
                     {"message": "old", "create": "2015-06-01 12:00:00"})
        self.control("POST", "/tickets/%s/events" % ticket_id,
                     {"message": "new", "create": "2015-06-01 12:00:05"})
        status, events = self.api(
            "GET", "/troubleshooting/%s/events?reading=0&since=2015-06-01%%2012%%3A00%%3A05"
            "&token=" % ticket_id)
        self.assertEqual(status, 200)
        self.assertEqual([e["message"] for e in events], ["It is slow", "new"])
        status, reply = self.api("GET", "/troubleshooting/%s/events?since=yesterday"
                                 % ticket_id)
        self.assertEqual((status, reply), (400, {"error": 3002}))

    def test_engineer_event_keeps_raw_payload(self):
        _, created = self.new_ticket()
        raw = {"require": [{"type": "ping", "ip": "127.0.0.1", "count": 2,
                            "foreground": False}],
               "suggest": [{"type": "DNS", "name": "d", "preferred": "1.1.1.1",
                            "alternate": ""}]}
        event = self.control("POST", "/tickets/%s/events" % created["id"],
                             {"message": "please ping", "raw": raw})
        _, events = self.api("GET", "/troubleshooting/%s/events" % created["id"])
        self.assertEqual(events[-1]["id"], event["id"])
        self.assertEqual((events[-1]["source"], events[-1]["raw"]), (2, raw))

    def test_engineer_picture(self):
        _, created = self.new_ticket()
        picture = b"\x89PNG\r\n\x1a\n" + bytes(range(64))
        address = self.control("POST", "/attachments", {
            "body_base64": base64.b64encode(picture).decode("ascii"), "name": "a b.png"})["address"]
        self.assertTrue(address.endswith("/a%20b.png"), address)
        self.control("POST", "/tickets/%s/events" % created["id"],
                     {"message": "see this", "attachmentAddresses": [address]})
        _, events = self.api("GET", "/troubleshooting/%s/events" % created["id"])
        self.assertEqual(events[-1]["attachmentAddresses"], [address])
        status, body, response = self.request("GET", address.split(str(self.port), 1)[1])
        self.assertEqual((status, body), (200, picture))
        self.assertEqual(response.getheader("Content-Type"), "image/png")

    def test_requirement_answer(self):
        _, created = self.new_ticket()
        self.control("POST", "/tickets/" + created["id"],
                     {"requirements": [{"id": 5, "requirement": {"type": "ping"},
                                        "reply": "", "replied": False}]})
        target = "/troubleshooting/%s/requirement/5" % created["id"]
        status, _ = self.api("PATCH", target, b"reply=ok%20done&token=")
        self.assertEqual(status, 204)
        requirement = self.control("GET", "/tickets/" + created["id"])["requirements"][0]
        self.assertEqual((requirement["reply"], requirement["replied"]), ("ok done", True))
        status, reply = self.api("PATCH", target.replace("/5", "/6"), b"reply=x&token=")
        self.assertEqual((status, reply), (404, {"error": 3003}))

    def test_ticket_errors(self):
        _, created = self.new_ticket()
        cases = [
            ("GET", "/troubleshooting/nope?reading=0", None, 404, {"error": 3003}),
            ("GET", "/troubleshooting/%s?reading=0&token=wrong" % created["id"], None,
             403, {}),
            ("PATCH", "/troubleshooting/%s/status" % created["id"], b"token=wrong", 403, {}),
            ("GET", "/no/such/route", None, 404, {}),
        ]
        for method, target, body, status, reply in cases:
            with self.subTest(target=target):
                self.assertEqual(self.api(method, target, body), (status, reply))
        status, reply = self.new_ticket(identity="")
        self.assertEqual((status, reply), (400, {"error": 3002}))
        body, content_type = multipart(
            [("autoReply", "0"), ("message", ""), ("raw", "{}"), ("token", "")],
            [("attachments[]", "notes.txt", "text/plain", b"text")])
        self.assertEqual(self.api("POST", "/troubleshooting/%s/comment" % created["id"],
                                  body, {"Content-Type": content_type}),
                         (400, {"error": 4005}))

    def test_id_is_one_path_segment(self):
        self.control("POST", "/tickets", {"id": "a/b?c", "token": "t"})
        status, ticket = self.api("GET", "/troubleshooting/a%2Fb%3Fc?reading=0&token=t")
        self.assertEqual((status, ticket["id"]), (200, "a/b?c"))

    def test_recent_tickets(self):
        mine, other = "b" * 40, "c" * 40
        _, first = self.new_ticket(identity=mine)
        self.new_ticket(identity=other)
        self.assertEqual(self.api("GET", "/troubleshooting/recent/" + mine + "?"),
                         (200, [first["id"]]))
        self.control("POST", "/tickets/" + first["id"], {"status": 7})
        self.assertEqual(self.api("GET", "/troubleshooting/recent/" + mine + "?"), (200, []))
        self.control("POST", "/recent", {"ids": ["x1", "x2"]})
        self.assertEqual(self.api("GET", "/troubleshooting/recent/" + mine + "?"),
                         (200, ["x1", "x2"]))

    def test_maintenance_host_probe_and_version(self):
        games = [{"category": 1000, "start": "2015-06-01 23:00:00",
                  "end": "2015-06-02 01:00:00"}]
        self.control("POST", "/maintenance", {"games": games})
        self.assertEqual(self.api("GET", "/maintenance?"), (200, games))

        keys = self.control("POST", "/hosts", {"hosts": ["game.example.org"]})["keys"]
        data = b"game.example.org"
        joined = (hashlib.sha1(data).hexdigest() + "." + hashlib.md5(data).hexdigest()
                  + "testsufx").encode()
        self.assertEqual(keys["game.example.org"], hashlib.sha1(joined).hexdigest())
        self.assertEqual(self.api("GET", "/host/%s?" % keys["game.example.org"]),
                         (204, None))
        self.assertEqual(self.api("GET", "/host/%s?" % ("0" * 40)), (404, {}))

        self.assertEqual(self.api("GET", "/?"), (200, {}))
        window = {"start": "2015-06-01 23:00:00", "end": "2015-06-01 23:30:00"}
        self.control("POST", "/service-maintenance", window)
        self.assertEqual(self.api("GET", "/?"), (503, window))
        self.assertEqual(self.api("GET", "/version/min?"),
                         (503, dict(window, error=503)))
        self.control("POST", "/service-maintenance", {})
        self.assertEqual(self.api("GET", "/?"), (200, {}))

        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.6.0"}))
        self.control("POST", "/min-version", {"version": "1.7.0"})
        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.7.0"}))

    def test_records_requests(self):
        self.api("PATCH", "/troubleshooting/1/status", b"", {"User-Agent": "probe/1"})
        self.api("GET", "/version/min?", None)
        first, second = self.control("GET", "/requests")
        self.assertEqual((first["method"], first["target"], first["body"]),
                         ("PATCH", "/api/v1/troubleshooting/1/status", ""))
        self.assertIn(["User-Agent", "probe/1"], first["headers"])
        self.assertEqual((second["path"], second["query"], second["parts"]),
                         ("/api/v1/version/min", "", None))
        self.control("POST", "/requests/clear")
        self.assertEqual(self.control("GET", "/requests"), [])

    def test_next_reply(self):
        self.control("POST", "/next", {"path": "/version/", "status": 500,
                                       "json": {"error": "x"}, "count": 2})
        self.control("POST", "/next", {"method": "GET", "status": 200, "body": "not json",
                                       "headers": {"X-Test": "1"}})
        self.assertEqual(self.api("GET", "/version/min?"), (500, {"error": "x"}))
        self.assertEqual(self.api("GET", "/version/min?"), (500, {"error": "x"}))
        status, data, response = self.request("GET", "/api/v1/maintenance?")
        self.assertEqual((status, data, response.getheader("X-Test")),
                         (200, b"not json", "1"))
        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.6.0"}))

    def test_delay_and_close(self):
        self.control("POST", "/next", {"delay": 1.5})
        started = time.monotonic()
        self.assertEqual(self.api("GET", "/?"), (200, {}))
        self.assertGreaterEqual(time.monotonic() - started, 1.4)

        self.control("POST", "/next", {"close": True})
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.api("GET", "/?")
        # A client that gives up before a delayed answer does not upset the service.
        self.control("POST", "/next", {"delay": 2, "status": 200})
        with self.assertRaises(TimeoutError):
            self.request("GET", "/api/v1/?", timeout=0.5)
        time.sleep(2)
        self.assertEqual(self.api("GET", "/?"), (200, {}))

    def test_hold_and_window(self):
        # Held: the comment is stored at once, its answer comes later.
        _, created = self.new_ticket()
        self.control("POST", "/next", {"path": "/comment$", "hold": 3})
        body, content_type = multipart([("message", "held"), ("raw", "{}")])
        with self.assertRaises(TimeoutError):
            self.request("POST", "/api/v1/troubleshooting/%s/comment" % created["id"], body,
                         {"Content-Type": content_type}, timeout=1)
        _, ticket = self.api("GET", "/troubleshooting/%s?" % created["id"])
        self.assertEqual(ticket["events"][-1]["message"], "held")

        # For a while: every matching request, then none.
        self.control("POST", "/next", {"path": "/version/", "status": 500, "window": 1})
        for _ in range(3):
            self.assertEqual(self.api("GET", "/version/min?")[0], 500)
        time.sleep(1.2)
        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.6.0"}))

    def test_body_cut_short(self):
        for reset in (False, True):
            self.control("POST", "/next", {"status": 200, "body": "0123456789", "sent": 4,
                                           "reset": reset})
            with self.assertRaises((http.client.IncompleteRead, ConnectionError)):
                self.request("GET", "/api/v1/version/min?")
        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.6.0"}))

    def test_paced_body_and_answer(self):
        # The request body read and the answer written four bytes at a time,
        # 0.2 s after each piece read and before each written: nine waits.
        self.control("POST", "/next", {"status": 200, "body": "0123456789abcdef",
                                       "pace": 0.2, "piece": 4})
        started = time.monotonic()
        status, data, _ = self.request("PATCH", "/api/v1/probe", b"token=abcdefghijk")
        self.assertGreaterEqual(time.monotonic() - started, 1.8)
        self.assertEqual((status, data), (200, b"0123456789abcdef"))
        self.assertEqual(self.control("GET", "/requests")[-1]["body"], "token=abcdefghijk")
        # Only the first four bytes of the body paced: one wait of five.
        self.control("POST", "/next", {"status": 200, "body": "{}", "pace": 0.5, "piece": 4, "paced": 4})
        started = time.monotonic()
        status, data, _ = self.request("PATCH", "/api/v1/probe", b"token=abcdefghijk")
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertEqual((status, data), (200, b"{}"))
        self.assertEqual(self.control("GET", "/requests")[-1]["body"], "token=abcdefghijk")
        # Served as usual, paced all the same.
        self.control("POST", "/next", {"pace": 0.1, "piece": 5})
        self.assertEqual(self.api("GET", "/version/min?"), (200, {"version": "1.6.0"}))

    def test_reset(self):
        _, created = self.new_ticket()
        self.control("POST", "/next", {"status": 500})
        self.control("POST", "/reset")
        self.assertEqual(self.api("GET", "/troubleshooting/%s?reading=0" % created["id"]),
                         (404, {"error": 3003}))
        self.assertEqual(self.control("GET", "/tickets"), [])
        self.assertEqual(len(self.control("GET", "/requests")), 1)


class UntrustedCertificateTest(unittest.TestCase):
    def test_handshake_fails_against_test_ca(self):
        process, port = start_server("untrusted")
        try:
            context = ssl.create_default_context(cafile=os.path.join(CA_DIR, "ca.crt"))
            connection = http.client.HTTPSConnection("127.0.0.1", port, context=context)
            with self.assertRaises(ssl.SSLCertVerificationError):
                connection.request("GET", "/api/v1/?")
            connection.close()
        finally:
            process.terminate()
            process.wait()
            process.stdout.close()


class NodeServerTest(unittest.TestCase):
    """The speed-test node server, as scripts/run starts it."""

    def start(self, size):
        process = subprocess.Popen(
            [sys.executable, NODE_SERVER, "--port", "0", "--size", str(size)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(process.stderr.close)
        self.addCleanup(process.stdout.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.terminate)
        return process, int(process.stdout.readline().split()[1])

    def test_download_and_head(self):
        _, port = self.start(100000)
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection.request("HEAD", "/helvane/dd64.zip")
        answer = connection.getresponse()
        answer.read()
        self.assertEqual((answer.status, answer.getheader("Content-Length")), (200, "100000"))
        connection.request("GET", "/helvane/dd64.zip?t=1")
        self.assertEqual(len(connection.getresponse().read()), 100000)
        connection.request("GET", "/other")
        answer = connection.getresponse()
        answer.read()
        self.assertEqual(answer.status, 404)
        connection.close()

    def test_client_gone_mid_body_is_quiet(self):
        # A small body lies in the socket buffers by the time the client
        # resets, so the server meets the reset waiting for the next request;
        # a large one meets it while writing.
        for size in (100000, 32 * 1024 * 1024):
            for reset in (False, True):
                with self.subTest(size=size, reset=reset):
                    process, port = self.start(size)
                    client = socket.create_connection(("127.0.0.1", port), timeout=30)
                    client.sendall(b"GET /helvane/dd64.zip HTTP/1.1\r\nHost: node\r\n\r\n")
                    self.assertTrue(client.recv(4096).startswith(b"HTTP/1.1 200"))
                    if reset:
                        client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                          struct.pack("ii", 1, 0))
                    client.close()
                    # Served on: a later download still arrives whole.
                    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
                    connection.request("HEAD", "/helvane/dd64.zip")
                    self.assertEqual(connection.getresponse().status, 200)
                    connection.close()
                    # A trace would follow the reset at once; give it a moment.
                    select.select([process.stderr], [], [], 2)
                    process.terminate()
                    process.wait()
                    self.assertEqual(process.stderr.read(), "")


if __name__ == "__main__":
    unittest.main()
