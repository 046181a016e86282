#!/usr/bin/env python3
"""A local community site for demo and end-to-end runs of the launcher.

It serves, on 127.0.0.1 only:
  - https://127.0.0.1:HTTPS_PORT/feed.txt and /status.html, with a server
    certificate signed by a certificate authority made at start in STATE_DIR
    (STATE_DIR/ca.pem is the file a demo build trusts);
  - http://127.0.0.1:HTTP_PORT/, the connectivity probe page.

Faults for tests: --feed-status 404 answers the feed with that status,
--hang accepts HTTPS connections and never answers, --no-probe leaves the
probe port closed, --feed-drip sends the feed at 2 bytes a second,
--feed-size N sends a feed of one line of N bytes (made as it is sent, so
it can be far larger than memory), --feed-gzip sends the feed gzipped with
"Content-Encoding: gzip" though nobody asked for it, --status-delay SECONDS
answers the status page only after that long, --probe-delay SECONDS answers the
probe only after that long, --server-name NAME adds a host name to the server
certificate's names (for a launcher built with host names), --hostile-status serves a status page that tries to reach
the desktop and to leave HTTPS (hostile-status.html, with /to-plain-http
redirecting to a page on the plain-HTTP port). The site runs until it gets
SIGTERM or SIGINT.
"""

import argparse
import gzip
import http.server
import os
import pathlib
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

HERE = pathlib.Path(__file__).resolve().parent


def make_certificates(state_dir: pathlib.Path, server_names=()) -> None:
    """A fresh CA and a server certificate for 127.0.0.1 (and the given host
    names) signed by it."""
    state_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        ca_key = scratch / "ca.key"
        server_csr = scratch / "server.csr"
        extensions = scratch / "server.ext"
        extensions.write_text(
            "subjectAltName=IP:127.0.0.1,DNS:localhost"
            + "".join(f",DNS:{name}" for name in server_names) + "\n"
            "basicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n")

        def openssl(*args):
            subprocess.run(["openssl", *args], check=True, capture_output=True)

        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=TOLVERN demo CA", "-keyout", str(ca_key),
                "-out", str(state_dir / "ca.pem"))
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                "-keyout", str(state_dir / "server.key"), "-out", str(server_csr))
        openssl("x509", "-req", "-in", str(server_csr), "-CA", str(state_dir / "ca.pem"),
                "-CAkey", str(ca_key), "-CAcreateserial", "-days", "2",
                "-extfile", str(extensions), "-out", str(state_dir / "server.pem"))
        os.chmod(state_dir / "server.key", 0o600)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes: with Nagle's algorithm the
    # second one waits for the client's delayed acknowledgement (40 ms on
    # Linux), which no real web server makes its clients wait.
    disable_nagle_algorithm = True
    routes: dict = {}
    redirects: dict = {}
    feed_status = 200
    status_delay = 0.0
    probe_delay = 0.0
    feed_drip = False
    feed_size = None
    feed_gzip = False
    log_path = None

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        self._log(path)
        body, content_type = self.routes.get(path, (None, None))
        status = 200
        if path in self.redirects:
            self.send_response(302)
            self.send_header("Location", self.redirects[path])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if body is None:
            status, body, content_type = 404, b"Not found\n", "text/plain; charset=utf-8"
        elif path == "/feed.txt" and self.feed_status != 200:
            status, body = self.feed_status, b"Error page of the site\n"
        elif path == "/feed.txt":
            self._send_feed(body)
            return
        elif path == "/status.html":
            time.sleep(self.status_delay)
        elif path == "/":
            time.sleep(self.probe_delay)
        self._send_head(status, content_type, len(body))
        self.wfile.write(body)

    def _send_head(self, status, content_type, length, extra_headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()

    def _send_feed(self, body):
        content_type = "text/plain; charset=utf-8"
        try:
            if self.feed_size is not None:
                self._send_head(200, content_type, self.feed_size)
                block = b"x" * (1 << 16)
                left = self.feed_size
                while left > 0:
                    self.wfile.write(block[:min(left, len(block))])
                    left -= len(block)
            elif self.feed_gzip:
                coded = gzip.compress(body)
                self._send_head(200, content_type, len(coded), [("Content-Encoding", "gzip")])
                self.wfile.write(coded)
            elif self.feed_drip:
                self._send_head(200, content_type, len(body))
                for i in range(0, len(body), 2):
                    self.wfile.write(body[i:i + 2])
                    self.wfile.flush()
                    time.sleep(1)
            else:
                self._send_head(200, content_type, len(body))
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the launcher stopped reading: what the bounds are for

    def _log(self, path):
        if self.log_path:
            with open(self.log_path, "a", encoding="utf-8") as log:
                # The time is the system's monotonic clock, as Python's
                # time.monotonic() reads it in any process of the machine.
                log.write(f"{self.server.server_port} {path} {time.monotonic():.6f} "
                          f"{self.headers.get('User-Agent', '')}\n")

    def log_message(self, *args):
        pass


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def hang_forever(port):
    """Accepts connections and never answers them."""
    listener = socket.create_server(("127.0.0.1", port))
    held = []

    def accept():
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    threading.Thread(target=accept, daemon=True).start()
    return listener


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--state-dir", required=True, type=pathlib.Path)
    parser.add_argument("--https-port", type=int, default=48443)
    parser.add_argument("--http-port", type=int, default=48080)
    parser.add_argument("--feed", type=pathlib.Path, default=HERE / "feed.txt")
    parser.add_argument("--status-page", type=pathlib.Path, default=HERE / "status.html")
    parser.add_argument("--feed-status", type=int, default=200)
    parser.add_argument("--feed-drip", action="store_true")
    parser.add_argument("--feed-size", type=int)
    parser.add_argument("--feed-gzip", action="store_true")
    parser.add_argument("--hang", action="store_true")
    parser.add_argument("--no-probe", action="store_true")
    parser.add_argument("--status-delay", type=float, default=0.0)
    parser.add_argument("--probe-delay", type=float, default=0.0)
    parser.add_argument("--server-name", action="append", default=[],
                        help="a host name the server certificate also names")
    parser.add_argument("--hostile-status", action="store_true",
                        help="serve hostile-status.html as the status page")
    parser.add_argument("--certificates-only", action="store_true",
                        help="make the CA and server certificate, then exit")
    parser.add_argument("--log", type=pathlib.Path,
                        help="append each request here: port, path, time.monotonic(), agent")
    args = parser.parse_args()

    make_certificates(args.state_dir, args.server_name)
    if args.certificates_only:
        return 0

    status_page = args.status_page.read_bytes()
    plain_http_page = f"http://127.0.0.1:{args.http_port}/plain.html"
    if args.hostile_status:
        status_page = (HERE / "hostile-status.html").read_bytes().replace(
            b"PLAIN_HTTP_PAGE", plain_http_page.encode())
        SiteHandler.redirects = {"/to-plain-http": plain_http_page}
    SiteHandler.routes = {
        "/feed.txt": (args.feed.read_bytes(), "text/plain; charset=utf-8"),
        "/status.html": (status_page, "text/html; charset=utf-8"),
        "/plain.html": (b"<!DOCTYPE html><title>plain</title><p>Plain HTTP</p>",
                        "text/html; charset=utf-8"),
        "/": (b"TOLVERN Sandbox\n", "text/plain; charset=utf-8"),
    }
    SiteHandler.feed_status = args.feed_status
    SiteHandler.status_delay = args.status_delay
    SiteHandler.probe_delay = args.probe_delay
    SiteHandler.feed_drip = args.feed_drip
    SiteHandler.feed_size = args.feed_size
    SiteHandler.feed_gzip = args.feed_gzip
    SiteHandler.log_path = args.log

    if args.hang:
        hang_forever(args.https_port)
    else:
        https = http.server.ThreadingHTTPServer(("127.0.0.1", args.https_port), SiteHandler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.state_dir / "server.pem", args.state_dir / "server.key")
        https.socket = context.wrap_socket(https.socket, server_side=True)
        serve(https)
    if not args.no_probe:
        serve(http.server.ThreadingHTTPServer(("127.0.0.1", args.http_port), SiteHandler))

    print(f"demo site: https://127.0.0.1:{args.https_port}/ (probe http://127.0.0.1:{args.http_port}/)",
          flush=True)
    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())
    stop.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
