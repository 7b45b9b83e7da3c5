#!/usr/bin/env python3
"""Hostile servers on loopback for the flood script.

  flood_servers.py push KIND SECONDS OVERRUN
      A push server: answers any WebSocket handshake, then sends KIND frames to the client as fast
      as its socket takes them for SECONDS and OVERRUN more, then stays quiet until the client
      leaves.
  flood_servers.py gateway KIND SECONDS OVERRUN UPSTREAM_PORT
      A gateway in front of the real one (on UPSTREAM_PORT): the client's bytes pass to it
      unchanged and its frames back whole, with KIND frames added between them as fast as the
      client's socket takes them for SECONDS and OVERRUN more (KIND "none" adds nothing: the
      relay only notes the client's frames, beside a flood from another service).
  flood_servers.py http KIND SECONDS OVERRUN
      An HTTP service (the account service, the marketing interface): answers every request with
      KIND for SECONDS and OVERRUN more, as fast as the client's socket takes it; prints
      "request PATH" as each request's head arrives.

On every WebSocket connection the client's frames are noted: its pings come every 2 s, so how
much later than 2 s after the one before (or after the flood's start) each ping arrived is how
long a request of the client was held on its way out during the flood; the longest is reported,
with the longest gap between any two client frames.

KIND, WebSocket: notices (60 KB notice texts), unread (small unread counts), empty (empty
frames), tiny (one byte), huge (2 MB), large (8 MB), giant (31,000,000 bytes, just under the
largest frame the client accepts), replayed (gateway: its own latest real reply again and
again), records (gateway: well-formed replies to the client's oldest live subscription whose
message is nothing but empty quote records, three bytes each, which a client that makes them
holds at hundreds of bytes each: 1 MB, 8 MB and 31,000,000 bytes in turn), none (gateway:
nothing added); push only, a notice every few seconds whose page the
program shows through the browser host: page_posing (a page whose script floods the host with
texts posing as the host's own), huge_page (a 10 MB page). HTTP: huge (status 200 and a body that never ends, 64 KB
a write), tiny (the same one byte a write), head (a head whose lines never end), silent (the
request taken, never a byte of answer), picture_silent (a landing page whose picture, on this
server, is never answered).

Prints "listening on 127.0.0.1:PORT" first, then one line a connection SECONDS after it began
(or when it ended sooner): "flood: N frames, M MB in S s; longest gap between client frames G ms;
longest ping delay D ms (due at T1, came at T2, monotonic)" (WebSocket; T1 its turn, 2 s after the
ping or the flood's start before it, and T2 when it came, in seconds of the monotonic clock; a
client frame counts as come when the kernel took it in, however late this server reads it), "flood: M MB of one reply in S s" (HTTP). Listens on
127.0.0.1 only, serves at most 20 connections and ends by itself SECONDS + OVERRUN + 90 s after it
started.
"""
import os
import queue
import socket
import struct
import sys
import threading
import time
import base64
import hashlib
import json

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
MAX_CONNECTIONS = 20
# The client's ping interval.
PING_INTERVAL = 2.0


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


# A notice page that floods the browser host with texts posing as the host's own (its window, its
# page loads and addresses, a key, a program link) and 60 KB texts, as fast as its script runs.
POSING_PAGE = """<html><body><script>
var texts = ["HWND", "OnLoadStart", "OnLoadEnd", "OnLoadError", "OnPageAddress=http://127.0.0.1/",
             "OnFrameRefused=null", "OnKey=F5", "software://flood", new Array(60001).join("x")];
var i = 0;
function burst() {
  for (var n = 0; n < 2000; ++n) qvSend(texts[i++ % texts.length]);
  setTimeout(burst, 0);
}
burst();
</script></body></html>"""

# The kinds sent once every few seconds rather than back to back: each makes the program show a
# page, which floods on its own (posing) or is large (huge_page).
PAUSED_KINDS = {"page_posing": 5.0, "huge_page": 2.0}


def notice_frame(page):
    text = json.dumps({"type": 2, "title": "flood", "page_html": page}, ensure_ascii=False)
    return frame(0x1, text.encode())


def flood_frames(kind):
    """The frame to send again and again, or None for the gateway's replayed frames."""
    if kind == "page_posing":
        return notice_frame(POSING_PAGE)
    if kind == "huge_page":
        return notice_frame("<html><body>" + "<p>通知</p>" * 1000000 + "</body></html>")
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
    if kind == "large":
        return frame(0x2, b"\x08" * (8 << 20))
    if kind == "giant":
        return frame(0x2, b"\x08" * 31000000)
    if kind in ("replayed", "records", "none"):
        return None
    raise SystemExit("unknown kind " + kind)


def varint(n):
    out = b""
    while n >= 0x80:
        out += bytes([(n & 0x7F) | 0x80])
        n >>= 7
    return out + bytes([n])


# The sizes of the records flood's frames, in turn.
RECORDS_FRAME_BYTES = (1 << 20, 8 << 20, 31000000)


def records_frame(qid, size):
    """A gateway reply to request qid of about size bytes: its message, a quote reply (payload 27),
    holds nothing but empty records (field 27, length 0)."""
    head = b"\x0a" + varint(len(qid)) + qid + b"\x10\x00\x18\x01\x22"
    count = (size - len(head) - 16) // 3
    message = b"\x08\x1b" + b"\xda\x01\x00" * count
    return frame(0x2, head + varint(len(message)) + message)


def payload(raw):
    """The payload of a client's frame, unmasked."""
    n = raw[1] & 0x7F
    start = 2 + (2 if n == 126 else 8 if n == 127 else 0)
    if not raw[1] & 0x80:
        return raw[start:]
    mask, data = raw[start:start + 4], raw[start + 4:]
    return bytes(b ^ mask[i % 4] for i, b in enumerate(data))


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


# Linux's socket option and message type for the time a received packet came in (struct timespec of
# the real-time clock); Python's socket module does not name them.
SO_TIMESTAMPNS = 35


class Stamped:
    """Reads a socket as sock.recv does and keeps when the bytes read last came in: the kernel's
    time of their arrival, not the reading thread's, which a loaded machine may run late. Seconds
    of the monotonic clock."""

    def __init__(self, sock):
        self.sock = sock
        self.sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.arrived = time.monotonic()

    def recv(self, n):
        data, ancillary, _, _ = self.sock.recvmsg(n, socket.CMSG_SPACE(16))
        arrived = None
        for level, kind, value in ancillary:
            if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(value) >= 16:
                seconds, nanoseconds = struct.unpack("qq", value[:16])
                arrived = seconds + nanoseconds / 1e9 - (time.time() - time.monotonic())
        self.arrived = time.monotonic() if arrived is None else arrived
        return data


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

    def __init__(self, client, kind, seconds, overrun):
        self.client = client
        self.kind = kind
        self.frame = flood_frames(kind)
        self.seconds = seconds
        self.overrun = overrun
        self.lock = threading.Lock()
        self.latest = None  # the gateway's latest real frame, for "replayed"
        # For "records": the client's live subscriptions' ids, oldest first (their own lock: the
        # sending one is held while a frame goes out), and the frames made for them.
        self.subscriptions_lock = threading.Lock()
        self.subscriptions = []
        self.records_frames = {}
        self.records_sent = 0
        self.sent = 0
        self.bytes = 0
        self.client_frames = []
        self.client_pings = []
        # When the client closed the connection (its close frame's arrival, or when its end was
        # read): the gaps measured end there, since no ping is due on a closed connection.
        self.closed_at = None

    def note(self, opcode, arrived, raw=b""):
        self.client_frames.append(arrived)
        if opcode == 0x9:
            self.client_pings.append(arrived)
        if opcode == 0x8 and self.closed_at is None:
            self.closed_at = arrived
        if opcode == 0x1 and self.kind == "records":
            request = payload(raw)
            qid = request.split(b"&qid=", 1)[1].split(b"&", 1)[0] if b"&qid=" in request else b""
            with self.subscriptions_lock:
                if request.startswith(b"/cancel") and qid in self.subscriptions:
                    self.subscriptions.remove(qid)
                elif b"&sub=1" in request and qid and qid not in self.subscriptions:
                    self.subscriptions.append(qid)

    def note_end(self):
        if self.closed_at is None:
            self.closed_at = time.monotonic()

    def next_records_frame(self):
        with self.subscriptions_lock:
            if not self.subscriptions:
                return None
            qid = self.subscriptions[0]
        size = RECORDS_FRAME_BYTES[self.records_sent % len(RECORDS_FRAME_BYTES)]
        self.records_sent += 1
        if (qid, size) not in self.records_frames:
            self.records_frames[(qid, size)] = records_frame(qid, size)
        return self.records_frames[(qid, size)]

    def pass_on(self, raw):
        with self.lock:
            self.client.sendall(raw)
            if self.kind == "replayed" and raw[0] & 0x0F == 0x2:
                self.latest = raw

    def run(self):
        start = time.monotonic()
        reported = False
        while time.monotonic() - start < self.seconds + self.overrun:
            if not reported and time.monotonic() - start >= self.seconds:
                self.report(start)
                reported = True
            raw = self.frame or (self.next_records_frame() if self.kind == "records" else self.latest)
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
            if self.kind in PAUSED_KINDS:
                time.sleep(PAUSED_KINDS[self.kind])
        if not reported:
            self.report(start)

    def report(self, start):
        elapsed = time.monotonic() - start
        end = start + elapsed if self.closed_at is None else min(start + elapsed, self.closed_at)

        def longest_gap(noted):
            """The longest gap and where it begins and ends."""
            times = [t for t in noted if start <= t <= end]
            edges = [start] + times + [end]
            return max((b - a, a, b) for a, b in zip(edges, edges[1:]))

        gap = longest_gap(self.client_frames)[0]
        ping_gap, ping_from, ping_to = longest_gap(self.client_pings)
        delay = max(0.0, ping_gap - PING_INTERVAL)
        print("flood: %d frames, %d MB in %.1f s; longest gap between client frames %d ms; "
              "longest ping delay %d ms (due at %.6f, came at %.6f, monotonic)"
              % (self.sent, self.bytes >> 20, elapsed, gap * 1000, delay * 1000, ping_from + PING_INTERVAL,
                 ping_to),
              flush=True)


def serve_push(client, kind, seconds, overrun):
    head = read_head(client)
    key = next(line.split(b":", 1)[1].strip() for line in head.split(b"\r\n")
               if line.lower().startswith(b"sec-websocket-key:"))
    accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
    client.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
    flood = Flood(client, kind, seconds, overrun)
    from_client = Stamped(client)

    def answer():
        try:
            while True:
                raw, opcode = read_frame(from_client)
                flood.note(opcode, from_client.arrived)
                if opcode == 0x9:  # ping: the pong carries its payload back
                    n = raw[1] & 0x7F
                    masked = raw[-n - 4:] if n else raw[-4:]
                    mask, data = masked[:4], masked[4:]
                    payload = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
                    flood.pass_on(frame(0xA, payload))
                elif opcode == 0x8:
                    return
        except (OSError, ConnectionError):
            flood.note_end()

    threading.Thread(target=answer, daemon=True).start()
    flood.run()


def serve_gateway(client, kind, seconds, overrun, upstream_port):
    upstream = socket.create_connection(("127.0.0.1", upstream_port))
    flood = Flood(client, kind, seconds, overrun)

    # The client's frames are noted by when they came in and passed on by a thread of their own,
    # so that a gateway slow to take them, or this thread run late (a loaded machine), does not
    # make them look late.
    to_upstream = queue.Queue()
    from_client = Stamped(client)

    def client_to_upstream():
        try:
            to_upstream.put(read_head(from_client))
            while True:
                raw, opcode = read_frame(from_client)
                flood.note(opcode, from_client.arrived, raw)
                to_upstream.put(raw)
        except (OSError, ConnectionError):
            flood.note_end()
            to_upstream.put(None)

    def pass_upstream():
        try:
            while True:
                raw = to_upstream.get()
                if raw is None:
                    break
                upstream.sendall(raw)
        except OSError:
            pass
        upstream.close()

    threading.Thread(target=client_to_upstream, daemon=True).start()
    threading.Thread(target=pass_upstream, daemon=True).start()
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


def serve_http(client, kind, seconds, overrun):
    head = read_head(client)
    path = head.split(b" ")[1].decode(errors="replace") if b" " in head else "?"
    print("request %s" % path, flush=True)
    if kind == "picture_silent" and path != "/picture.jpg":
        # A landing page whose one picture is on this server, where it is never answered.
        port = client.getsockname()[1]
        body = json.dumps({"code": 10000, "data": [{"id": "1", "picurl": "http://127.0.0.1:%d/picture.jpg" % port,
                                                     "tourl": ""}]}).encode()
        client.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n"
                       % len(body) + body)
        client.close()
        return
    start = time.monotonic()
    sent = 0
    reported = False

    def report():
        print("flood: %d MB of one reply in %.1f s" % (sent >> 20, time.monotonic() - start), flush=True)

    if kind == "head":
        chunk = b"X-Flood: " + b"h" * 1000 + b"\r\n"
        opening = b"HTTP/1.0 200 OK\r\n"
    else:
        chunk = b"[" * 65536 if kind == "huge" else b" "
        opening = b"HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n"
    try:
        silent = kind in ("silent", "picture_silent")
        if not silent:
            client.sendall(opening)
        while time.monotonic() - start < seconds + overrun:
            if not reported and time.monotonic() - start >= seconds:
                report()
                reported = True
            if silent:
                time.sleep(0.1)
                continue
            client.sendall(chunk)
            sent += len(chunk)
    except OSError:
        pass
    if not reported:
        report()
    client.close()


def main():
    role, kind, seconds, overrun = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    upstream_port = int(sys.argv[5]) if role == "gateway" else 0
    if role != "http":
        flood_frames(kind)
    elif kind not in ("huge", "tiny", "head", "silent", "picture_silent"):
        raise SystemExit("unknown kind " + kind)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("listening on 127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    deadline = time.monotonic() + seconds + overrun + 90
    listener.settimeout(1)

    def serve(client):
        try:
            if role == "push":
                serve_push(client, kind, seconds, overrun)
            elif role == "http":
                serve_http(client, kind, seconds, overrun)
            else:
                serve_gateway(client, kind, seconds, overrun, upstream_port)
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
