import { execFile, spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { once } from 'node:events';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { trustingFetch } from './trusting-fetch.js';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const DEPLOYMENT = JSON.parse(await readFile(join(ROOT, 'config/deployment.json'), 'utf8'));

export const SERVICES_PROGRAM = join(ROOT, 'build/install/lumaquill-services');

/**
 * @typedef {object} TestUser
 * @property {string} id
 * @property {string} email
 * @property {string} password
 * @property {string} displayName
 * @property {string} token the access token
 * @property {object} session the whole token answer, as the page stores it
 */

/**
 * Starts the built `lumaquill-services` on a free port. Without `dataHome` they get a temporary one, which
 * `stop()` removes.
 * @param {{dataHome?: string, args?: string[]}} [options]
 */
export async function startServices({ dataHome, args = [] } = {}) {
  const home = dataHome ?? (await mkdtemp(join(tmpdir(), 'lq-')));
  const services = new ServicesProcess(home, args, !dataHome);
  await services.restart();
  return services;
}

class ServicesProcess {
  port = 0;
  url = '';
  /** In PEM form. */
  certificate = '';
  publishableKey = DEPLOYMENT.publishableKey;
  /** @type {typeof fetch} Trusts the services' certificate, and works detached from this object. */
  fetch;
  /** All that the process has written to its standard error. */
  log = '';

  #child;
  #args;
  #ownsDataHome;

  constructor(dataHome, args, ownsDataHome) {
    this.dataHome = dataHome;
    this.dataDirectory = join(dataHome, 'Lumaquill/services');
    /** The only certificates that the services' own requests trust. A test writes the file when it needs to. */
    this.trustedCertificates = join(dataHome, 'trusted.pem');
    this.env = { ...process.env, XDG_DATA_HOME: dataHome, SSL_CERT_FILE: this.trustedCertificates };
    this.#args = args;
    this.#ownsDataHome = ownsDataHome;
  }

  get pid() {
    return this.#child.pid;
  }

  /** The page's deployment object, pointing at this process. */
  get deployment() {
    return JSON.parse(JSON.stringify(DEPLOYMENT).replaceAll(DEPLOYMENT.url, this.url));
  }

  /** Starts them again, on the same port and data, whether or not they are running. */
  async restart() {
    await this.kill('SIGTERM');
    await this.#launch();
    this.port = JSON.parse(await readFile(join(this.dataDirectory, 'endpoint.json'), 'utf8')).port;
    this.url = `https://localhost:${this.port}`;
    this.certificate = await readFile(join(this.dataDirectory, 'certificate.pem'), 'utf8');
    this.fetch ??= trustingFetch(this.certificate);
  }

  /**
   * Ends the process and keeps its data, so this is also how a test goes offline.
   * @param {NodeJS.Signals} [signal]
   * @returns {Promise<number | null | undefined>} the exit status
   */
  async kill(signal = 'SIGKILL') {
    const child = this.#child;
    if (child?.pid && child.exitCode === null && child.signalCode === null) {
      child.kill(signal);
      await once(child, 'close');
    }
    return child?.exitCode;
  }

  /**
   * Stops the process without closing its connections, as a machine that hangs does. A signal reaches each
   * thread in its own time, so this waits until every one of them has stopped.
   */
  async pause() {
    process.kill(this.pid, 'SIGSTOP');
    await waitUntil(async () => (await threadStates(this.pid)).every((state) => state === 'T'));
  }

  resume() {
    process.kill(this.pid, 'SIGCONT');
  }

  async stop() {
    await this.kill('SIGTERM');
    if (this.#ownsDataHome) await rm(this.dataHome, { recursive: true, force: true });
  }

  /**
   * One JSON call, which throws unless it succeeds. It is a POST when there is a body.
   * @param {string} path
   * @param {{user?: {token: string}, method?: string, body?: unknown, headers?: Record<string, string>}} [options]
   */
  async call(path, { user, body, method = body === undefined ? 'GET' : 'POST', headers } = {}) {
    const response = await this.fetch(this.url + path, {
      method,
      headers: {
        apikey: this.publishableKey,
        'content-type': 'application/json',
        ...(user && { authorization: `Bearer ${user.token}` }),
        ...headers,
      },
      body: JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) {
      throw Object.assign(new Error(`${method} ${path}: ${response.status} ${text}`), {
        status: response.status,
      });
    }
    return text ? JSON.parse(text) : null;
  }

  /**
   * Signs somebody up. With `teacher`, they become that teacher's student by accepting an invitation.
   * @param {{role?: string, email?: string, password?: string, displayName?: string, teacher?: TestUser}} [options]
   * @returns {Promise<TestUser>}
   */
  async createUser({
    teacher,
    role = teacher ? 'student' : 'user',
    email = `${role}-${randomUUID().slice(0, 8)}@example.com`,
    password = randomUUID(),
    displayName = '小羽',
  } = {}) {
    const session = await this.call('/auth/v1/signup', {
      body: { email, password, data: { display_name: displayName } },
    });
    const user = { id: session.user.id, email, password, displayName, token: session.access_token, session };
    if (role !== 'user') await this.setRole(email, role);
    if (teacher) await this.#link(teacher, user);
    return user;
  }

  async setRole(email, role) {
    await promisify(execFile)(SERVICES_PROGRAM, ['set-role', email, role], { env: this.env });
  }

  /**
   * Has the confirmations of a new address sent through an SMTP relay. The password goes in on the standard
   * input, as an operator types it.
   * @param {{url: string, user: string, sender: string, password: string}} relay
   * @returns {Promise<{stdout: string, stderr: string}>}
   */
  async setMailRelay({ url, user, sender, password }) {
    const running = promisify(execFile)(SERVICES_PROGRAM, ['set-mail-relay', url, user, sender], {
      env: this.env,
    });
    running.child.stdin?.end(`${password}\n`);
    return running;
  }

  async #link(teacher, student) {
    const rpc = (user, name, body) => this.call(`/rest/v1/rpc/${name}`, { user, body });
    await rpc(teacher, 'invite_student', { p_email: student.email });
    const rows = await rpc(student, 'get_teaching_relationship_rows', {});
    const invitation = rows.find((row) => row.kind === 'invitation').data;
    await rpc(student, 'respond_to_teacher_invitation', { p_invitation_id: invitation.id, p_accept: true });
  }

  #launch() {
    const child = spawn(SERVICES_PROGRAM, ['--port', String(this.port), ...this.#args], {
      env: this.env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.#child = child;
    child.stderr.on('data', (text) => {
      this.log += text;
      process.stderr.write(text);
    });
    const endWithTests = () => child.kill('SIGKILL');
    process.once('exit', endWithTests);
    child.once('close', () => process.off('exit', endWithTests));
    return new Promise((resolve, reject) => {
      child.stdout.once('data', resolve);
      child.once('error', reject);
      child.once('close', () => reject(new Error(`The services did not start: ${this.log}`)));
    });
  }
}

/**
 * The scheduler's state of each thread of a process: `T` once it is stopped.
 * @param {number} pid
 */
async function threadStates(pid) {
  const threads = await readdir(`/proc/${pid}/task`);
  const stats = await Promise.all(
    threads.map((thread) => readFile(`/proc/${pid}/task/${thread}/stat`, 'utf8')),
  );
  // The name in brackets may hold spaces; the state is the first field after it.
  return stats.map((stat) => stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3));
}

/** @param {() => Promise<boolean>} probe */
async function waitUntil(probe) {
  for (let tries = 0; !(await probe()); tries += 1) {
    if (tries > 1000) throw new Error('the services did not stop');
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
