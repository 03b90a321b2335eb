#!/usr/bin/python3
"""Stand-ins for nmcli, resolvectl and pkexec, chosen by the name they are
started under. Each logs its arguments as one JSON line to
$HELVANE_STANDIN_STATE/log and keeps its state in
$HELVANE_STANDIN_STATE/<name>.json, which tests write and read."""

import json
import os
import signal
import sys
import time

STATE_DIR = os.environ.get("HELVANE_STANDIN_STATE", "")


def state_path(name):
    return os.path.join(STATE_DIR, name + ".json")


def load(name):
    try:
        with open(state_path(name)) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def save(name, state):
    with open(state_path(name), "w") as f:
        json.dump(state, f, indent=1)


def log(name, args):
    if STATE_DIR:
        with open(os.path.join(STATE_DIR, "log"), "a") as f:
            f.write(json.dumps({"program": name, "args": args}) + "\n")


def fail(message, code):
    sys.stderr.write(message + "\n")
    sys.exit(code)


def escape(value):
    return value.replace("\\", "\\\\").replace(":", "\\:")


def nmcli(args):
    state = load("nmcli")
    if not state.get("running", False):
        fail("Error: NetworkManager is not running.", 8)
    devices = state.setdefault("devices", {})
    connections = state.setdefault("connections", {})
    failing = state.get("fail", [])

    if args == ["-t", "-f", "RUNNING", "general"]:
        print("running")
    elif args == ["-t", "-e", "yes", "-f", "DEVICE,STATE,CON-UUID", "device", "status"]:
        for name, device in devices.items():
            print(":".join(escape(v) for v in (name, device["state"], device.get("uuid", ""))))
    elif args[:6] == ["-t", "-e", "yes", "-f", "IP4,DHCP4", "device"] and len(args) == 8 and args[6] == "show":
        device = devices.get(args[7])
        if device is None:
            fail("Error: Device '%s' not found." % args[7], 10)
        stale = device.get("stale_reads", 0)
        if stale > 0:
            device["stale_reads"] = stale - 1
            save("nmcli", state)
        shown = device.get("old_dns", device["dns"]) if stale > 0 else device["dns"]
        print("IP4.ADDRESS[1]:%s" % escape(device.get("address", "")))
        for i, server in enumerate(shown, 1):
            print("IP4.DNS[%d]:%s" % (i, server))
        for i, option in enumerate(device.get("dhcp", []), 1):
            print("DHCP4.OPTION[%d]:%s" % (i, escape(option)))
    elif args[:6] == ["-t", "-e", "yes", "-f", "ipv4.method,ipv4.dns", "connection"] and len(args) == 8 \
            and args[6] == "show":
        connection = connections.get(args[7])
        if connection is None:
            fail("Error: %s - no such connection profile." % args[7], 10)
        print("ipv4.method:%s" % connection["method"])
        print("ipv4.dns:%s" % ",".join(connection["dns"]))
    elif len(args) == 7 and args[:2] == ["connection", "modify"] and args[3] == "ipv4.dns" \
            and args[5] == "ipv4.ignore-auto-dns" and args[6] in ("yes", "no"):
        if "modify " + args[2] in failing:
            fail("Error: failed to modify %s." % args[2], 1)
        connection = connections.get(args[2])
        if connection is None:
            fail("Error: unknown connection '%s'." % args[2], 10)
        connection["dns"] = [s for s in args[4].split(",") if s]
        connection["ignore_auto_dns"] = args[6] == "yes"
        save("nmcli", state)
    elif len(args) == 3 and args[:2] == ["device", "reapply"]:
        if "reapply " + args[2] in failing:
            fail("Error: reapplying %s failed." % args[2], 1)
        device = devices.get(args[2])
        if device is None:
            fail("Error: Device '%s' not found." % args[2], 10)
        connection = connections[device["uuid"]]
        dropped = state.get("drop_servers", [])
        servers = [s for s in connection["dns"] if s not in dropped]
        if not connection.get("ignore_auto_dns", False):
            servers += connection.get("auto_dns", [])
        device["old_dns"] = device["dns"]
        device["dns"] = servers
        device["stale_reads"] = state.get("apply_delay_reads", 0)
        save("nmcli", state)
    else:
        fail("stand-in nmcli: unexpected arguments %r" % args, 2)


def resolvectl(args):
    state = load("resolvectl")
    if not state.get("running", False):
        fail("Failed to get global data: Could not activate remote peer.", 1)
    links = state.setdefault("links", [])
    failing = state.get("fail", [])
    by_index = {str(link["index"]): link for link in links}

    if args == ["dns"]:
        print("Global: %s" % " ".join(state.get("global", [])))
        for link in links:
            print(("Link %d (%s): %s" % (link["index"], link["name"], " ".join(link["dns"]))).rstrip())
    elif len(args) >= 2 and args[0] in ("dns", "revert"):
        if " ".join(args[:2]) in failing:
            fail("Failed to set DNS configuration.", 1)
        link = by_index.get(args[1])
        if link is None:
            fail("Unknown interface %s" % args[1], 1)
        if args[0] == "dns":
            link["dns"] = args[2:]
        elif len(args) == 2:
            link["dns"] = []
        else:
            fail("stand-in resolvectl: unexpected arguments %r" % args, 2)
        save("resolvectl", state)
    else:
        fail("stand-in resolvectl: unexpected arguments %r" % args, 2)


def pkexec(args):
    time.sleep(float(os.environ.get("HELVANE_STANDIN_PKEXEC_SLEEP", "0")))
    outcome = os.environ.get("HELVANE_STANDIN_PKEXEC_EXIT", "0")
    if outcome == "crash":
        os.kill(os.getpid(), signal.SIGKILL)
    sys.exit(int(outcome))


def main():
    name = os.path.basename(sys.argv[0])
    args = sys.argv[1:]
    log(name, args)
    {"nmcli": nmcli, "resolvectl": resolvectl, "pkexec": pkexec}[name](args)


main()
