import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { TokenVerifier } from 'livekit-server-sdk';
import { SERVICES_PROGRAM } from './process.js';

const API_KEY = 'test-key';
export const ROOM_SECRET = 'a-room-secret-that-only-this-test-knows';

/** Sets the room server as an administrator does. */
export function setRoomServer(services, url = 'wss://localhost:1') {
  const running = promisify(execFile)(SERVICES_PROGRAM, ['set-classroom-server', url, API_KEY], {
    env: services.env,
  });
  running.child.stdin.end(`${ROOM_SECRET}\n`);
  return running;
}

/** The token's claims, as the room server reads them. Rejects what it would refuse. */
export function verifyRoomToken(token) {
  return new TokenVerifier(API_KEY, ROOM_SECRET).verify(token);
}
