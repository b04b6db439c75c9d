#!/usr/bin/env python3
"""A loopback HTTP server for the URL client's tests.

Listens on 127.0.0.1 at a free port, prints the port on its first line of
output, and answers every connection by the path asked for: well-formed
documents and the hostile replies the client must survive. Runs until it
is killed. With an argument, /big serves that many bytes.
"""
import socket
import sys
import threading

BIG = int(sys.argv[1]) if len(sys.argv) > 1 else 1 << 20
BLOCK = bytes(range(256)) * 256
# How often /table.csv was asked for; /count answers it.
TABLE_REQUESTS = [0]
TABLE_LOCK = threading.Lock()


def reply(conn, path):
    if path == "/ok":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello")
    elif path == "/missing":
        conn.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")
    elif path == "/informational":
        conn.sendall(b"HTTP/1.0 199 Early\r\nContent-Length: 5\r\n\r\nhello")
    elif path == "/nolength":
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\nhello")
    elif path == "/zero":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n")
    elif path == "/lower":
        conn.sendall(b"HTTP/1.0 200 OK\r\ncontent-length:3\r\n\r\nabc")
    elif path == "/cut":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Le")
    elif path == "/short":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc")
    elif path == "/endless":
        conn.sendall(b"HTTP/1.0 200 OK\r\n")
        try:
            while True:
                conn.sendall(b"X-Filler: " + b"x" * 1000 + b"\r\n")
        except OSError:
            pass
    elif path == "/huge":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1099511627776\r\n\r\nabc")
    elif path == "/table.csv":
        with TABLE_LOCK:
            TABLE_REQUESTS[0] += 1
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n1,2\r\n3,4\r\n")
    elif path == "/count":
        with TABLE_LOCK:
            count = b"%d" % TABLE_REQUESTS[0]
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n%s" % (len(count), count))
    elif path == "/nothing":
        pass  # closed before any reply
    elif path == "/silent":
        conn.recv(1)  # until the client gives up
    elif path == "/big":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % BIG)
        left = BIG
        while left > 0:
            n = min(left, len(BLOCK))
            conn.sendall(BLOCK[:n])
            left -= n
    else:
        conn.sendall(b"HTTP/1.0 400 Bad Request\r\nContent-Length: 3\r\n\r\nbad")


def serve(conn):
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            got = conn.recv(4096)
            if not got:
                return
            request += got
        words = request.split(b" ")
        reply(conn, words[1].decode("latin-1") if len(words) > 1 else "")
    except OSError:
        pass
    finally:
        conn.close()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
