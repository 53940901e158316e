// The tool's end of the host's local bridge: one JSON line out, one back. See docs/outside-tools.md.
import { randomUUID } from 'node:crypto';
import { readFile, rename, writeFile } from 'node:fs/promises';
import { createConnection } from 'node:net';
import { homedir } from 'node:os';
import path from 'node:path';

const PROTOCOL_VERSION = 1;
const OWNER_ONLY = 0o600;
const NOT_RUNNING = '请先打开澜羽并登录';

export class BridgeError extends Error {
  /**
   * @param {string} code
   * @param {string} message
   */
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

/** @param {string} name */
function automationFile(name) {
  const { LOCALAPPDATA, XDG_DATA_HOME } = process.env;
  const base = [LOCALAPPDATA, XDG_DATA_HOME].find((folder) => folder && path.isAbsolute(folder));
  return path.join(base ?? path.join(homedir(), '.local/share'), 'Lumaquill', name);
}

/** @param {string} name */
async function readRecord(name) {
  try {
    return JSON.parse(await readFile(automationFile(name), 'utf8'));
  } catch {
    return null;
  }
}

/**
 * @param {{ method: string, params: object, token?: string }} request
 * @returns {Promise<any>} the result; rejects with a `BridgeError`
 */
async function send(request) {
  const discovery = await readRecord('automation.json');
  if (discovery?.protocolVersion !== PROTOCOL_VERSION) throw new BridgeError('APP_UNAVAILABLE', NOT_RUNNING);

  const line = await exchange(
    discovery.pipeName,
    `${JSON.stringify({ requestId: randomUUID(), ...request })}\n`,
  );
  if (!line.endsWith('\n'))
    throw new BridgeError('APP_UNAVAILABLE', '澜羽没有回应；如果是导入，请用原 operationId 查询结果');
  const { ok, result, error } = JSON.parse(line);
  if (!ok) throw new BridgeError(error.code, error.message);
  return result;
}

/**
 * @param {string} socketPath
 * @param {string} line
 * @returns {Promise<string>} all that the host wrote before it hung up
 */
function exchange(socketPath, line) {
  return new Promise((resolve, reject) => {
    let [connected, answer] = [false, ''];
    const socket = createConnection(socketPath, () => {
      connected = true;
      socket.write(line);
    });
    socket.setEncoding('utf8').on('data', (text) => (answer += text));
    socket.on('error', () => connected || reject(new BridgeError('APP_UNAVAILABLE', NOT_RUNNING)));
    socket.on('close', () => resolve(answer));
  });
}

/**
 * Asks the learner to approve this tool, and keeps the token where only this user can read it.
 * @param {string} name
 * @returns {Promise<{ name: string, scopes: string[] }>}
 */
export async function connect(name) {
  const { token, ...connection } = await send({ method: 'connection.request', params: { name } });
  const file = automationFile('automation-token.json');
  const temporary = `${file}.${randomUUID()}.tmp`;
  await writeFile(temporary, JSON.stringify({ token }), { mode: OWNER_ONLY, flag: 'wx' });
  await rename(temporary, file);
  return connection;
}

/**
 * The token is read for each call, so that connecting again needs no restart of the MCP client.
 * @param {string} method
 * @param {object} params
 */
export async function callApproved(method, params) {
  return send({ method, params, token: (await readRecord('automation-token.json'))?.token });
}
