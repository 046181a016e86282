#!/usr/bin/env python3
"""A TCP proxy that makes a loopback site look as far away as a real one.

Each listening port forwards to one target port on 127.0.0.1 and delays the
bytes on the way, so that every connection and every exchange costs a round
trip as it would over a network with that round-trip time:
  - a new connection costs one round trip before its first bytes get through
    (the TCP handshake the client's connect() skipped on loopback);
  - each chunk of bytes, in either direction, arrives half a round trip after
    it was sent; the order of the bytes is kept.
A TLS 1.3 handshake then costs one round trip and a request one more, as they
would. Bandwidth is not limited.

    latency_proxy.py --rtt-ms 100 48443:50443 48080:50080

listens on 48443 and 48080 and forwards to 50443 and 50080. It prints a line
starting with "latency proxy:" once it listens, and runs until SIGTERM or
SIGINT.
"""

import argparse
import asyncio
import signal
import sys

CHUNK_SIZE = 65536


async def pipe(reader, writer, delay, not_before):
    """Copies reader to writer, each chunk arriving DELAY seconds after it was
    read and never before the loop time NOT_BEFORE + DELAY."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def receive():
        while True:
            data = await reader.read(CHUNK_SIZE)
            queue.put_nowait((max(loop.time(), not_before) + delay, data))
            if not data:
                return

    async def deliver():
        while True:
            due, data = await queue.get()
            await asyncio.sleep(max(0.0, due - loop.time()))
            if not data:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(data)
            await writer.drain()

    receiving = asyncio.ensure_future(receive())
    try:
        await deliver()
    finally:
        receiving.cancel()


async def serve_connection(client_reader, client_writer, target_port, rtt, connections):
    connections.add(asyncio.current_task())
    loop = asyncio.get_running_loop()
    handshake_done = loop.time() + rtt
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
    except OSError:
        client_writer.close()
        return
    one_way = rtt / 2
    try:
        await asyncio.gather(
            pipe(client_reader, server_writer, one_way, handshake_done),
            pipe(server_reader, client_writer, one_way, handshake_done),
            return_exceptions=True)
    except asyncio.CancelledError:
        pass  # the proxy is stopping
    finally:
        for writer in (server_writer, client_writer):
            writer.close()
        connections.discard(asyncio.current_task())


async def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rtt-ms", type=float, default=100.0,
                        help="round-trip time to add, in milliseconds (default 100)")
    parser.add_argument("routes", nargs="+", metavar="LISTEN:TARGET",
                        help="a port to listen on and the loopback port it forwards to")
    args = parser.parse_args()
    rtt = args.rtt_ms / 1000

    servers, connections = [], set()
    for route in args.routes:
        listen, target = (int(part) for part in route.split(":"))
        servers.append(await asyncio.start_server(
            lambda r, w, target=target: serve_connection(r, w, target, rtt, connections),
            "127.0.0.1", listen))
    print(f"latency proxy: {args.rtt_ms:g} ms round trips on "
          + ", ".join(args.routes), flush=True)

    stop = asyncio.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        asyncio.get_running_loop().add_signal_handler(signum, stop.set)
    await stop.wait()
    for server in servers:
        server.close()
    # Connections still open (kept alive by their clients) end with the proxy.
    for connection in list(connections):
        connection.cancel()
    await asyncio.gather(*connections, return_exceptions=True)
    return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
