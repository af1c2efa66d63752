"""An aiosmtpd handler that keeps every message it accepts, byte for byte, for tests.

Run as: python3 -m aiosmtpd -n -l 127.0.0.1:PORT -c mailrecorder.Recorder DIRECTORY
Each message becomes DIRECTORY/mail-NNN.eml (the data as received, dot-stuffing removed)
beside mail-NNN.envelope (sender, recipients, whether the session was encrypted) and
mail-NNN.text (the body as a mail reader shows it: Python's email package undoes the
transfer encoding, and line ends are LF).
"""

import email
import os


class Recorder:
    def __init__(self, directory):
        self.directory = directory
        self.count = 0

    @classmethod
    def from_cli(cls, parser, *args):
        if len(args) != 1:
            parser.error("Recorder usage: DIRECTORY")
        return cls(args[0])

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.directory, "mail-%03d" % self.count)
        with open(base + ".envelope", "w", encoding="utf-8") as f:
            f.write("from: %s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("to: %s\n" % rcpt)
            f.write("tls: %s\n" % ("yes" if session.ssl is not None else "no"))
        message = email.message_from_bytes(envelope.original_content)
        with open(base + ".text", "wb") as f:
            f.write(message.get_payload(decode=True).replace(b"\r\n", b"\n"))
        # Written under another name first so that a reader never sees half a message.
        with open(base + ".part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".part", base + ".eml")
        return "250 Message accepted for delivery"
