#!/usr/bin/env python3
"""Serves the site on localhost for a try: scripts/serve-web.py SITE [PORT].

Like any static web server, with the two things a site of WebAssembly wants: the .wasm
file's type (application/wasm, for compiling while downloading) and the precompressed
copies (.br, .gz) sent to browsers that take them.
"""
import http.server
import os
import sys

# VELTRIX_SERVED_LOG: a file that gets one line per GET, its path and the bytes of its body.
SERVED_LOG = os.environ.get('VELTRIX_SERVED_LOG')
TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript',
         '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        path = self.translate_path(self.path)
        accepted = self.headers.get('Accept-Encoding', '')
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix):
                with open(path + suffix, 'rb') as f:
                    body = f.read()
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Content-Length', str(len(body)))
                self.send_header('Vary', 'Accept-Encoding')
                self.end_headers()
                return _Body(body)
        return super().send_head()

    def send_header(self, keyword, value):
        if keyword == 'Content-Length':
            self._length = value
        super().send_header(keyword, value)

    def end_headers(self):
        # Every load asks the server again; the service worker is the page's offline copy.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()
        if SERVED_LOG and self.command == 'GET':
            with open(SERVED_LOG, 'a') as log:
                log.write(f'{self.path} {getattr(self, "_length", 0)}\n')
        self._length = 0

    def log_message(self, *args):
        pass


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b''
        return data

    def close(self):
        pass


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else 'build-web/site'
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8024
    os.chdir(site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    print(f'Veltrix on http://localhost:{server.server_port}/ (Ctrl+C ends)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
