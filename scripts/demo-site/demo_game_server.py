#!/usr/bin/env python3
"""A demo game server on loopback that answers the public server query
protocol (UDP), as a current server does: a challenge first, then the
server's facts (A2S_INFO) and its player list (A2S_PLAYER).

It plays no game: "Jouer" still hands its address to Steam, which would find
nothing there. --split N sends the player list in parts of N bytes;
--silent reads the queries and never answers. It runs until it gets SIGTERM
or SIGINT.
"""

import argparse
import os
import signal
import socket
import struct
import sys
import threading

HEADER = b"\xff\xff\xff\xff"
INFO_REQUEST = HEADER + b"TSource Engine Query\x00"
PLAYER_REQUEST = HEADER + b"U"

PLAYERS = [
    ("Maëlle", 42, 3725.0),
    ("Tor", 17, 1490.0),
    ("Ravn", 9, 612.0),
]


def string(text):
    return text.encode("utf-8") + b"\x00"


def info_reply(args):
    body = bytes([17]) + string(args.name) + string(args.map) + string("tolvern") + \
        string("TOLVERN Sandbox")
    body += struct.pack("<HBBBccBB", 4000, len(PLAYERS) + args.bots, args.max_players,
                        args.bots, b"d", b"l", 0, 1)
    body += string("1.0.3")
    body += bytes([0x80]) + struct.pack("<H", args.game_port)  # extra data: the game port
    return HEADER + b"I" + body


def player_reply():
    body = bytes([len(PLAYERS)])
    for name, score, seconds in PLAYERS:
        body += b"\x00" + string(name) + struct.pack("<if", score, seconds)
    return HEADER + b"D" + body


def split(message, part_bytes, reply_id):
    parts = [message[i:i + part_bytes] for i in range(0, len(message), part_bytes)]
    return [struct.pack("<iIBBH", -2, reply_id, len(parts), number, 1248) + part
            for number, part in enumerate(parts)]


def answer(request, challenge, args):
    """The datagrams that answer one request."""
    if request.startswith(INFO_REQUEST):
        given = request[len(INFO_REQUEST):]
        return [HEADER + b"A" + challenge] if given != challenge else [info_reply(args)]
    if request.startswith(PLAYER_REQUEST):
        if request[5:] != challenge:
            return [HEADER + b"A" + challenge]
        reply = player_reply()
        return split(reply, args.split, 0x51) if args.split else [reply]
    return []


def serve(sock, args, stop):
    challenge = os.urandom(4)
    while not stop.is_set():
        try:
            request, sender = sock.recvfrom(2048)
        except socket.timeout:
            continue
        if args.log:
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(request.hex() + "\n")
        if args.silent:
            continue
        for datagram in answer(request, challenge, args):
            sock.sendto(datagram, sender)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=48027, help="UDP port of the queries")
    parser.add_argument("--game-port", type=int, default=27015)
    parser.add_argument("--name", default="TOLVERN Sandbox · démo")
    parser.add_argument("--map", default="ile_centrale")
    parser.add_argument("--max-players", type=int, default=32)
    parser.add_argument("--bots", type=int, default=0)
    parser.add_argument("--split", type=int, default=0, metavar="BYTES")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--log", help="append each request, in hexadecimal, here")
    parser.add_argument("--ready-file", help="made once the port is bound")
    args = parser.parse_args()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", args.port))
    sock.settimeout(0.2)
    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())
    if args.ready_file:
        open(args.ready_file, "w", encoding="utf-8").close()
    print(f"demo game server: udp://127.0.0.1:{args.port}", flush=True)
    serve(sock, args, stop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
