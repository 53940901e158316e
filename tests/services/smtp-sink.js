import { once } from 'node:events';
import { createServer } from 'node:net';
import tls from 'node:tls';

/**
 * @typedef {object} ReceivedMail
 * @property {string} from the envelope's sender
 * @property {string[]} to the envelope's recipients
 * @property {string} user who signed in to send it
 * @property {string} data the message as sent, with the dots of the transfer taken out
 */

/**
 * An SMTP relay on loopback that keeps what it is given, and lets in only `user` with `password`. With an
 * `identity` it speaks TLS from the first byte. With `hang`, it accepts connections and never says a word.
 * @param {{user: string, password: string, hang?: boolean, identity?: tls.TlsOptions}} options
 */
export async function startSmtpSink({ user, password, hang = false, identity }) {
  /** @type {ReceivedMail[]} */
  const received = [];
  /** @type {Set<import('node:net').Socket>} */
  const open = new Set();
  /** @type {(() => void)[]} */
  const waiting = [];
  /** @param {import('node:net').Socket} socket */
  const accept = (socket) => {
    open.add(socket);
    socket.on('close', () => open.delete(socket));
    socket.on('error', () => {});
    if (!hang)
      converse(socket, { user, password }, (mail) => {
        received.push(mail);
        for (const wake of waiting.splice(0)) wake();
      });
  };
  const server = identity ? tls.createServer(identity, accept) : createServer(accept);
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const address = /** @type {import('node:net').AddressInfo} */ (server.address());
  return {
    url: `${identity ? 'smtps' : 'smtp'}://127.0.0.1:${address.port}`,
    received,
    /** Connections that the sink holds open. */
    open,
    /** @returns {Promise<ReceivedMail>} the next message, or one already here that nobody took */
    async next(taken = 0) {
      while (received.length <= taken) await new Promise((wake) => waiting.push(() => wake(undefined)));
      return received[taken];
    },
    async stop() {
      for (const socket of open) socket.destroy();
      server.close();
      await once(server, 'close');
    },
  };
}

/**
 * @param {import('node:net').Socket} socket
 * @param {{user: string, password: string}} account
 * @param {(mail: ReceivedMail) => void} keep
 */
function converse(socket, account, keep) {
  const reply = (line) => socket.write(`${line}\r\n`);
  let buffer = '';
  let signedInAs = '';
  /** @type {'command' | 'plain' | 'login-user' | 'login-password' | 'data'} */
  let expecting = 'command';
  let loginUser = '';
  let envelope = { from: '', to: /** @type {string[]} */ ([]) };
  let data = [];

  const signIn = (name, secret) => {
    if (name === account.user && secret === account.password) {
      signedInAs = name;
      reply('235 2.7.0 Authentication successful');
    } else {
      reply('535 5.7.8 Authentication credentials invalid');
    }
  };
  const decode = (text) => Buffer.from(text, 'base64').toString('utf8');
  const signInPlain = (text) => {
    const [, name, secret] = decode(text).split('\0');
    return signIn(name, secret);
  };

  const command = (line) => {
    const [verb = '', ...rest] = line.split(' ');
    const argument = rest.join(' ');
    switch (verb.toUpperCase()) {
      case 'EHLO':
        return reply('250-sink.test\r\n250-8BITMIME\r\n250 AUTH PLAIN LOGIN');
      case 'HELO':
        return reply('250 sink.test');
      case 'AUTH': {
        const [mechanism, initial] = argument.split(' ');
        if (mechanism.toUpperCase() === 'PLAIN' && initial) return signInPlain(initial);
        if (mechanism.toUpperCase() === 'PLAIN') {
          expecting = 'plain';
          return reply('334 ');
        }
        expecting = 'login-user';
        return reply(`334 ${Buffer.from('Username:').toString('base64')}`);
      }
      case 'MAIL':
        if (!signedInAs) return reply('530 5.7.0 Authentication required');
        envelope = { from: argument.replace(/^FROM:/i, '').trim(), to: [] };
        return reply('250 2.1.0 Ok');
      case 'RCPT':
        envelope.to.push(argument.replace(/^TO:/i, '').trim());
        return reply('250 2.1.5 Ok');
      case 'DATA':
        expecting = 'data';
        data = [];
        return reply('354 End data with <CR><LF>.<CR><LF>');
      case 'RSET':
      case 'NOOP':
        return reply('250 2.0.0 Ok');
      case 'QUIT':
        reply('221 2.0.0 Bye');
        return socket.end();
      default:
        return reply('502 5.5.2 Command not recognised');
    }
  };

  const take = (line) => {
    if (expecting === 'command') return command(line);
    if (expecting === 'plain') {
      expecting = 'command';
      return signInPlain(line);
    }
    if (expecting === 'login-user') {
      loginUser = decode(line);
      expecting = 'login-password';
      return reply(`334 ${Buffer.from('Password:').toString('base64')}`);
    }
    if (expecting === 'login-password') {
      expecting = 'command';
      return signIn(loginUser, decode(line));
    }
    if (line !== '.') return data.push(line.startsWith('.') ? line.slice(1) : line);
    expecting = 'command';
    keep({ ...envelope, user: signedInAs, data: data.join('\r\n') });
    return reply('250 2.0.0 Ok: queued');
  };

  reply('220 sink.test ESMTP');
  socket.setEncoding('utf8');
  socket.on('data', (chunk) => {
    buffer += chunk;
    for (let end = buffer.indexOf('\r\n'); end >= 0; end = buffer.indexOf('\r\n')) {
      const line = buffer.slice(0, end);
      buffer = buffer.slice(end + 2);
      take(line);
    }
  });
}
