#!/usr/bin/env python3
"""A throwaway RFC 3161 timestamping authority on 127.0.0.1, for the
installer check (scripts/windows-installer-check.sh).

Usage: timestamp_authority.py FOLDER
Makes, in FOLDER, the authority's self-signed certificate (tsa.pem, the
file to trust when checking a timestamp) and key, then answers timestamp
queries posted over HTTP with `openssl ts -reply`. Prints "port N" once it
listens, then serves until it is ended; each answered query adds a line to
FOLDER/requests.log.
"""

import http.server
import pathlib
import subprocess
import sys
import tempfile

MAX_QUERY_BYTES = 64 * 1024  # a query is a digest and a few fields
CONFIG = """\
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {serial}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
accuracy = secs:1
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def make_authority(folder):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                    "-keyout", str(folder / "tsa.key"), "-out", str(folder / "tsa.pem"),
                    "-days", "2", "-subj", "/CN=Throwaway timestamping authority",
                    "-addext", "extendedKeyUsage=critical,timeStamping",
                    "-addext", "keyUsage=critical,digitalSignature"],
                   check=True, capture_output=True, timeout=60)
    (folder / "serial").write_text("01\n")
    (folder / "tsa.cnf").write_text(CONFIG.format(serial=folder / "serial"))


class Handler(http.server.BaseHTTPRequestHandler):
    folder = None

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if not 0 < length <= MAX_QUERY_BYTES:
            self.send_error(413)
            return
        query = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as work:
            query_file = pathlib.Path(work) / "query.tsq"
            reply_file = pathlib.Path(work) / "reply.tsr"
            query_file.write_bytes(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", str(self.folder / "tsa.cnf"),
                                   "-queryfile", str(query_file),
                                   "-signer", str(self.folder / "tsa.pem"),
                                   "-inkey", str(self.folder / "tsa.key"),
                                   "-out", str(reply_file)],
                                  capture_output=True, timeout=30)
            if done.returncode != 0 or not reply_file.exists():
                self.send_error(400)
                return
            reply = reply_file.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
        with open(self.folder / "requests.log", "a") as log:
            log.write(f"{len(query)} bytes answered\n")

    def log_message(self, *args):
        pass


def main():
    folder = pathlib.Path(sys.argv[1]).resolve()
    make_authority(folder)
    Handler.folder = folder
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print(f"port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
