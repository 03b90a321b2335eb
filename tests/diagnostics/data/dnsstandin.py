#!/usr/bin/env python3
"""A tiny DNS server for tests: answers A queries for the names it is given,
an empty answer for other types of those names, NXDOMAIN for anything else.
A name given more than once has all its addresses, in order; "name=" alone
has none. Prints "ready" once it listens."""
import argparse
import socket
import struct


def parse_name(packet, offset):
    labels = []
    while True:
        length = packet[offset]
        offset += 1
        if length == 0:
            return ".".join(labels), offset
        labels.append(packet[offset:offset + length].decode("ascii", "replace"))
        offset += length


def answer(packet, names):
    ident, flags, qdcount = struct.unpack("!HHH", packet[:6])
    if qdcount != 1:
        return None
    name, offset = parse_name(packet, 12)
    qtype, qclass = struct.unpack("!HH", packet[offset:offset + 4])
    question = packet[12:offset + 4]
    key = name.lower().rstrip(".")
    rcode = 0 if key in names else 3
    addresses = names.get(key, []) if qtype == 1 else []
    answers = b"".join(b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 60, 4)
                       + socket.inet_aton(address) for address in addresses)
    header = struct.pack("!HHHHHH", ident, 0x8180 | (flags & 0x0100) | rcode,
                         1, len(addresses), 0, 0)
    return header + question + answers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=53)
    parser.add_argument("--name", action="append", default=[],
                        help="name=IPv4 address")
    args = parser.parse_args()
    names = {}
    for item in args.name:
        name, address = item.lower().split("=", 1)
        names.setdefault(name, [])
        if address:
            names[name].append(address)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.address, args.port))
    print("ready", flush=True)
    while True:
        packet, peer = sock.recvfrom(4096)
        try:
            reply = answer(packet, names)
        except (IndexError, struct.error):
            reply = None
        if reply:
            sock.sendto(reply, peer)


if __name__ == "__main__":
    main()
