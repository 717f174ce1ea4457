"""Prints what python's email package reads from a message file, as JSON:
the decoded subject, the text body and the attachments (name, base64)."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.default).parse(f)
body = msg.get_body(preferencelist=("plain",))
out = {"subject": str(msg["subject"]), "body": body.get_content() if body else "", "attachments": []}
for part in msg.iter_attachments():
    out["attachments"].append({"name": part.get_filename(),
                               "data": base64.b64encode(part.get_payload(decode=True)).decode()})
print(json.dumps(out))
