#!/usr/bin/python3
"""A mail server for the tests, on 127.0.0.1 only (aiosmtpd from Debian's python3-aiosmtpd).

Listens on a free port and prints it on the first line of standard output once it accepts connections.
Every message is kept in FOLDER as it arrives: N.eml (the bytes received), N-K.bin (attachment K as
Python's e-mail parser decodes it) and N.json (envelope, decoded headers, body, attachment names),
written before the server answers 250, so a client that was told "accepted" finds them there.
The test that starts it stops it (SIGTERM).
"""
import argparse
import asyncio
import json
import os
import signal
import socket
import ssl
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, folder, refuse_once):
        self.folder = folder
        self.refuse_once = set(refuse_once)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse_once:
            self.refuse_once.discard(address)
            return '550 5.1.1 Mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        n = self.count
        raw = envelope.original_content or envelope.content
        with open(os.path.join(self.folder, f'{n}.eml'), 'wb') as f:
            f.write(raw)
        message = BytesParser(policy=policy.default).parsebytes(raw)
        body = message.get_body(preferencelist=('plain',))
        attachments = []
        for k, part in enumerate(message.iter_attachments()):
            path = os.path.join(self.folder, f'{n}-{k}.bin')
            with open(path, 'wb') as f:
                f.write(part.get_payload(decode=True))
            attachments.append({'filename': part.get_filename(), 'type': part.get_content_type(), 'path': path})
        summary = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'to': str(message['To']),
            'subject': str(message['Subject']),
            'body': body.get_content() if body is not None else '',
            'attachments': attachments,
            'tls': session.ssl is not None or server.transport.get_extra_info('ssl_object') is not None,
            'authenticated': bool(session.authenticated),
            'defects': [str(d) for d in message.defects],
        }
        partial = os.path.join(self.folder, f'{n}.json.part')
        with open(partial, 'w', encoding='utf-8') as f:
            json.dump(summary, f, ensure_ascii=False)
        os.replace(partial, os.path.join(self.folder, f'{n}.json'))
        return '250 Message accepted'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--refuse-once', action='append', default=[])
    parser.add_argument('--tls', choices=['none', 'starttls', 'ssl'], default='none')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--user')
    parser.add_argument('--password')
    args = parser.parse_args()

    context = None
    if args.tls != 'none':
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, data):
        ok = data.login.decode() == args.user and data.password.decode() == args.password
        return AuthResult(success=ok)

    handler = Handler(args.folder, args.refuse_once)

    def protocol():
        return SMTP(handler, hostname='localhost', decode_data=False,
                    tls_context=context if args.tls == 'starttls' else None,
                    require_starttls=args.tls == 'starttls',
                    authenticator=authenticate if args.user else None,
                    auth_required=bool(args.user), auth_require_tls=args.tls != 'none')

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen()
    server = loop.run_until_complete(
        loop.create_server(protocol, sock=listener, ssl=context if args.tls == 'ssl' else None))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    print(listener.getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == '__main__':
    main()
