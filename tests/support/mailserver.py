"""A test SMTP server: aiosmtpd with the Recorder handler on a free 127.0.0.1 port.

Run as: python3 mailserver.py DIRECTORY [CERTIFICATE KEY]
It binds port 0, so two tests never race for a port (MAILSERVER_PORT names a fixed one for a
peer whose port is built in), and prints "listening PORT" once the socket accepts connections: that line is the readiness signal tests wait for. With a
certificate and key it offers STARTTLS and insists on it. It stops when its standard input
closes, so a test that dies takes its server with it.
"""

import asyncio
import os
import ssl
import sys
from functools import partial

from aiosmtpd.smtp import SMTP

from mailrecorder import Recorder


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit("usage: mailserver.py DIRECTORY [CERTIFICATE KEY]")
    tls_context = None
    if len(sys.argv) == 4:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.check_hostname = False
        tls_context.load_cert_chain(sys.argv[2], sys.argv[3])
    factory = partial(SMTP, Recorder(sys.argv[1]), tls_context=tls_context,
                      require_starttls=tls_context is not None)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=int(os.environ.get("MAILSERVER_PORT", "0"))))
    port = server.sockets[0].getsockname()[1]
    print("listening %d" % port, flush=True)
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or loop.stop())
    loop.run_forever()
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
