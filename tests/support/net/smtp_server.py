"""A local SMTP server for the mail tests: accepts one login, only after
STARTTLS with the test certificate, stores every message it receives in a
folder (the message, its recipients and the port the client connected from),
and writes its port to a file once it listens.

usage: smtp_server.py OUT_DIR PORT_FILE USER PASSWORD CERT_FILE KEY_FILE
"""
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

out_dir, port_file, user, password, cert_file, key_file = sys.argv[1:7]
tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
tls.load_cert_chain(cert_file, key_file)


class Store:
    def __init__(self):
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(out_dir, "msg-%d" % n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"rcpt": envelope.rcpt_tos, "from": envelope.mail_from,
                       "peer_port": session.peer[1]}, f)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login.decode() == user and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


port = free_port()
controller = Controller(Store(), hostname="127.0.0.1", port=port, authenticator=authenticator,
                        auth_required=True, auth_require_tls=True, tls_context=tls, require_starttls=True)
controller.start()
tmp = port_file + ".tmp"
with open(tmp, "w") as f:
    f.write(str(port))
os.replace(tmp, port_file)
# Serves until the test closes its input.
sys.stdin.read()
controller.stop()
