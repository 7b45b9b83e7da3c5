#!/usr/bin/env python3
"""Hostile WebSocket servers on loopback for the flood script.

  flood_servers.py push KIND SECONDS
      A push server: answers any WebSocket handshake, then sends KIND frames to the client as fast
      as its socket takes them for SECONDS and 30 s more, then stays quiet until the client leaves.
  flood_servers.py gateway KIND SECONDS UPSTREAM_PORT
      A gateway in front of the real one (on UPSTREAM_PORT): the client's bytes pass to it
      unchanged and its frames back whole, with KIND frames added between them as fast as the
      client's socket takes them for SECONDS and 30 s more. Every frame the client sends is noted:
      the longest gap between two of them in the first SECONDS is reported (the client pings every 2 s and
      sends its requests between), so a client whose sending is held shows.

  flood_servers.py http KIND SECONDS
      An HTTP service (the marketing interface): answers every request with status 200 and a body
      that never ends, sent as fast as the client's socket takes it for SECONDS and 30 s more.

KIND: notices (60 KB notice texts), unread (small unread counts), empty (empty frames), tiny (one
byte), huge (2 MB), replayed (gateway: its own latest real reply again and again).

Prints "listening on 127.0.0.1:PORT" first, then one line a connection SECONDS after it began
(or when it ended sooner): "flood: N frames, M MB in S s; longest gap between client frames G ms".
Listens on 127.0.0.1 only, serves at most 20 connections and ends by itself SECONDS + 120 s after
it started.
"""
import os
import socket
import struct
import sys
import threading
import time
import base64
import hashlib

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
MAX_CONNECTIONS = 20
# The flood goes on this long after its report, so that the program ends while it runs.
OVERRUN = 30


def frame(opcode, payload):
    head = bytes([0x80 | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([n])
    elif n < 65536:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


def flood_frames(kind):
    """The frame to send again and again, or None for the gateway's replayed frames."""
    if kind == "notices":
        page = "<p>" + "通知" * 10000 + "</p>"
        text = '{"type":2,"title":"flood","page_html":"%s"}' % page
        return frame(0x1, text.encode())
    if kind == "unread":
        return frame(0x1, b'{"type":1,"no_read":"3","gonggao_read":"0"}')
    if kind == "empty":
        return frame(0x2, b"")
    if kind == "tiny":
        return frame(0x2, b"\x00")
    if kind == "huge":
        return frame(0x2, b"\x08" * (2 << 20))
    if kind == "replayed":
        return None
    raise SystemExit("unknown kind " + kind)


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def read_frame(sock):
    """One whole frame as raw bytes, and its opcode."""
    head = read_exact(sock, 2)
    n = head[1] & 0x7F
    extra = b""
    if n == 126:
        extra = read_exact(sock, 2)
        n = struct.unpack(">H", extra)[0]
    elif n == 127:
        extra = read_exact(sock, 8)
        n = struct.unpack(">Q", extra)[0]
    mask = read_exact(sock, 4) if head[1] & 0x80 else b""
    return head + extra + mask + read_exact(sock, n), head[0] & 0x0F


def read_head(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
        if len(data) > 65536:
            raise ConnectionError("head too long")
    return data


class Flood:
    """Sends the flood frames to the client for the given time, beside the frames passed on."""

    def __init__(self, client, kind, seconds):
        self.client = client
        self.frame = flood_frames(kind)
        self.seconds = seconds
        self.lock = threading.Lock()
        self.latest = None  # the gateway's latest real frame, for "replayed"
        self.sent = 0
        self.bytes = 0
        self.client_frames = []

    def pass_on(self, raw):
        with self.lock:
            self.client.sendall(raw)
            if self.frame is None and raw[0] & 0x0F == 0x2:
                self.latest = raw

    def run(self):
        start = time.monotonic()
        reported = False
        while time.monotonic() - start < self.seconds + OVERRUN:
            if not reported and time.monotonic() - start >= self.seconds:
                self.report(start)
                reported = True
            raw = self.frame or self.latest
            if raw is None:
                time.sleep(0.01)
                continue
            try:
                with self.lock:
                    self.client.sendall(raw)
            except OSError:
                break
            self.sent += 1
            self.bytes += len(raw)
        if not reported:
            self.report(start)

    def report(self, start):
        elapsed = time.monotonic() - start
        times = [t for t in self.client_frames if start <= t <= start + elapsed]
        edges = [start] + times + [start + elapsed]
        gap = max(b - a for a, b in zip(edges, edges[1:]))
        print("flood: %d frames, %d MB in %.1f s; longest gap between client frames %d ms"
              % (self.sent, self.bytes >> 20, elapsed, gap * 1000), flush=True)


def serve_push(client, kind, seconds):
    head = read_head(client)
    key = next(line.split(b":", 1)[1].strip() for line in head.split(b"\r\n")
               if line.lower().startswith(b"sec-websocket-key:"))
    accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
    client.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
    flood = Flood(client, kind, seconds)

    def answer():
        try:
            while True:
                raw, opcode = read_frame(client)
                flood.client_frames.append(time.monotonic())
                if opcode == 0x9:  # ping: the pong carries its payload back
                    n = raw[1] & 0x7F
                    masked = raw[-n - 4:] if n else raw[-4:]
                    mask, data = masked[:4], masked[4:]
                    payload = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
                    flood.pass_on(frame(0xA, payload))
                elif opcode == 0x8:
                    return
        except (OSError, ConnectionError):
            return

    threading.Thread(target=answer, daemon=True).start()
    flood.run()


def serve_gateway(client, kind, seconds, upstream_port):
    upstream = socket.create_connection(("127.0.0.1", upstream_port))
    flood = Flood(client, kind, seconds)

    def client_to_upstream():
        try:
            upstream.sendall(read_head(client))
            while True:
                raw, _ = read_frame(client)
                flood.client_frames.append(time.monotonic())
                upstream.sendall(raw)
        except (OSError, ConnectionError):
            upstream.close()

    threading.Thread(target=client_to_upstream, daemon=True).start()
    client.sendall(read_head(upstream))

    def upstream_to_client():
        try:
            while True:
                raw, _ = read_frame(upstream)
                flood.pass_on(raw)
        except (OSError, ConnectionError):
            client.close()

    threading.Thread(target=upstream_to_client, daemon=True).start()
    flood.run()


def serve_http(client, kind, seconds):
    read_head(client)
    client.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n")
    chunk = b"[" * 65536 if kind == "huge" else b" "
    start = time.monotonic()
    sent = 0
    while time.monotonic() - start < seconds + OVERRUN:
        try:
            client.sendall(chunk)
        except OSError:
            break
        sent += len(chunk)
    print("flood: %d MB of one reply in %.1f s" % (sent >> 20, time.monotonic() - start), flush=True)
    client.close()


def main():
    role, kind, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    upstream_port = int(sys.argv[4]) if role == "gateway" else 0
    if role != "http":
        flood_frames(kind)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("listening on 127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    deadline = time.monotonic() + seconds + 120
    listener.settimeout(1)

    def serve(client):
        try:
            if role == "push":
                serve_push(client, kind, seconds)
            elif role == "http":
                serve_http(client, kind, seconds)
            else:
                serve_gateway(client, kind, seconds, upstream_port)
        except (OSError, ConnectionError):
            pass

    served = 0
    while time.monotonic() < deadline and served < MAX_CONNECTIONS:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        served += 1
        threading.Thread(target=serve, args=(client,), daemon=True).start()
    os._exit(0)


if __name__ == "__main__":
    main()
