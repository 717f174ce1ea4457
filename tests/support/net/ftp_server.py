"""A minimal FTP server for the transfer tests (passive mode only): one user,
a root folder it never leaves, the commands libcurl sends. Speaks implicit
TLS (ftps://) with the test certificate on the control and data connections.
Writes its port to a file once it listens; serves until its input is closed.

usage: ftp_server.py ROOT PORT_FILE USER PASSWORD CERT_FILE KEY_FILE
"""
import os
import socket
import socketserver
import ssl
import sys
import threading
import time

root, port_file, user, password, cert_file, key_file = sys.argv[1:7]
root = os.path.realpath(root)
tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
tls.load_cert_chain(cert_file, key_file)


def close_data(conn):
    # Ends the TLS session properly, so that the client sees a complete transfer.
    try:
        conn.settimeout(5)
        conn = conn.unwrap()
    except (OSError, ValueError):
        pass
    conn.close()


class Handler(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write((text + "\r\n").encode())

    def local(self, path):
        virtual = os.path.normpath(os.path.join(self.cwd, path)) if not path.startswith("/") else os.path.normpath(path)
        full = os.path.realpath(os.path.join(root, virtual.lstrip("/")))
        if full != root and not full.startswith(root + os.sep):
            return None, None
        return virtual, full

    def open_passive(self):
        self.pasv = socket.socket()
        self.pasv.bind(("127.0.0.1", 0))
        self.pasv.listen(1)
        return self.pasv.getsockname()[1]

    def data_connection(self):
        conn, _ = self.pasv.accept()
        self.pasv.close()
        self.pasv = None
        return tls.wrap_socket(conn, server_side=True)

    def handle(self):
        self.cwd = "/"
        self.logged = False
        self.pasv = None
        self.name = None
        self.reply("220 ready")
        while True:
            line = self.rfile.readline()
            if not line:
                return
            line = line.decode("utf-8", "replace").rstrip("\r\n")
            cmd, _, arg = line.partition(" ")
            cmd = cmd.upper()
            if cmd == "USER":
                self.name = arg
                self.reply("331 password")
            elif cmd == "PASS":
                if self.name == user and arg == password:
                    self.logged = True
                    self.reply("230 logged in")
                else:
                    self.reply("530 Login incorrect")
            elif cmd == "QUIT":
                self.reply("221 bye")
                return
            elif not self.logged:
                self.reply("530 not logged in")
            elif cmd == "PWD":
                self.reply('257 "%s"' % self.cwd)
            elif cmd in ("CWD", "CDUP"):
                virtual, full = self.local(arg if cmd == "CWD" else "..")
                if full and os.path.isdir(full):
                    self.cwd = virtual
                    self.reply("250 ok")
                else:
                    self.reply("550 no such folder")
            elif cmd == "MKD":
                virtual, full = self.local(arg)
                if full and not os.path.exists(full):
                    os.mkdir(full)
                    self.reply('257 "%s" created' % virtual)
                else:
                    self.reply("550 exists")
            elif cmd == "TYPE":
                self.reply("200 type")
            elif cmd in ("PBSZ", "PROT"):
                self.reply("200 ok")
            elif cmd == "EPSV":
                self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.open_passive())
            elif cmd == "PASV":
                port = self.open_passive()
                self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
            elif cmd == "SIZE":
                _, full = self.local(arg)
                if full and os.path.isfile(full):
                    self.reply("213 %d" % os.path.getsize(full))
                else:
                    self.reply("550 no such file")
            elif cmd == "LIST":
                _, full = self.local(".")
                conn = self.data_connection()
                self.reply("150 listing")
                for name in sorted(os.listdir(full)):
                    kind = "d" if os.path.isdir(os.path.join(full, name)) else "-"
                    size = os.path.getsize(os.path.join(full, name))
                    conn.sendall(("%srw-r--r-- 1 ftp ftp %8d Jan 01 12:00 %s\r\n" % (kind, size, name)).encode())
                close_data(conn)
                self.reply("226 done")
            elif cmd == "RETR":
                _, full = self.local(arg)
                if not full or not os.path.isfile(full):
                    self.reply("550 no such file")
                    continue
                conn = self.data_connection()
                self.reply("150 sending")
                with open(full, "rb") as f:
                    conn.sendall(f.read())
                close_data(conn)
                self.reply("226 done")
            elif cmd == "STOR":
                _, full = self.local(arg)
                if not full:
                    self.reply("553 not allowed")
                    continue
                conn = self.data_connection()
                self.reply("150 receiving")
                with open(full, "wb") as f:
                    while True:
                        try:
                            chunk = conn.recv(65536)
                        except (OSError, ValueError):
                            break
                        if not chunk:
                            break
                        f.write(chunk)
                close_data(conn)
                self.reply("226 stored")
            else:
                self.reply("502 not implemented")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def get_request(self):
        sock, address = super().get_request()
        return tls.wrap_socket(sock, server_side=True), address


server = Server(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
tmp = port_file + ".tmp"
with open(tmp, "w") as f:
    f.write(str(server.server_address[1]))
os.replace(tmp, port_file)
sys.stdin.read()
server.shutdown()
