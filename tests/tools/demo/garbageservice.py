#!/usr/bin/env python3
# garbageservice.py: a loopback HTTP server that answers every request with
# a page of HTML, as a wrong address would; it prints its address and ends
# by itself after 60 seconds or once its parent is gone.
import http.server
import os
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        self.answer()

    def answer(self):
        body = b'<html><body>hello, this is not a service</body></html>'
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print('http://127.0.0.1:%d' % server.server_address[1], flush=True)
threading.Timer(60, server.shutdown).start()
parent = os.getppid()


def watch():
    while os.getppid() == parent:
        threading.Event().wait(0.2)
    server.shutdown()


threading.Thread(target=watch, daemon=True).start()
server.serve_forever()
sys.exit(0)
