#!/usr/bin/env python3
"""A small web server for tests, on 127.0.0.1 at a free port.

Usage: web_server.py ROOT PORT_FILE [CERT KEY]
Serves the files of ROOT, over TLS when a certificate and key are given, and writes its port
into PORT_FILE once it listens. "/to-http/<path>" and "/to-https/<path>" answer with a redirect
to <path> on the address in ROOT/redirect-target.txt.
"""
import http.server
import os
import ssl
import sys

root, port_file = sys.argv[1], sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def do_GET(self):
        for prefix in ("/to-http/", "/to-https/"):
            if self.path.startswith(prefix):
                with open(os.path.join(root, "redirect-target.txt")) as target:
                    base = target.read().strip()
                self.send_response(302)
                self.send_header("Location", base + self.path[len(prefix):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if len(sys.argv) >= 5:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.server_port))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
