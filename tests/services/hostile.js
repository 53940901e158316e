// What a hostile client does, for the tests and the bench. It reaches only the services' loopback port.
import tls from 'node:tls';

/** Another loopback address for each in turn, so that a crowd is not held back by the bound per address. */
export const strangerAddress = (index) => `127.0.0.${2 + (index % 5)}`;

/** A TLS connection that has said nothing yet, or null when the services closed it first. */
export function connect(services, localAddress) {
  return new Promise((resolve) => {
    const socket = tls.connect({
      host: '127.0.0.1',
      port: services.port,
      localAddress,
      ca: services.certificate,
      servername: 'localhost',
    });
    socket.once('secureConnect', () => resolve(socket));
    socket.once('error', () => resolve(null));
    socket.once('close', () => resolve(null));
  });
}

/** Resolves to the status of the first answer on the socket, or 0 when none comes in time. */
export function firstStatus(socket, milliseconds = 10_000) {
  return new Promise((resolve) => {
    let answer = '';
    const timer = setTimeout(() => resolve(0), milliseconds);
    socket.on('error', () => {});
    socket.on('data', (bytes) => {
      answer += bytes.toString('latin1');
      const status = /^HTTP\/1\.1 (\d+)/.exec(answer);
      if (status) clearTimeout(timer);
      if (status) resolve(Number(status[1]));
    });
    socket.once('close', () => resolve(0));
  });
}
