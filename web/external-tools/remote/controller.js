// The screen on which the learner makes and revokes keys for remote AI clients.
import { delegate } from '../../lib/delegate.js';
import { errorMessage, isAbortError } from '../../lib/errors.js';
import { identityKeyOf } from '../identity.js';
import { keyOfRecord, prepareKey, readKeyChoices } from './keys.js';
import { configurations, connectionPrompt } from './setup.js';
import { isPainted, KEY_FORM, paintKeys, paintSignedOut, revealSecret } from './view.js';

export { SCOPES } from '../scopes.js';
export { configurations, connectionPrompt };

/** @import { KeysView } from './view.js' */
/** @typedef {(name: string, body: object, identity: ToolIdentity) => Promise<any>} Rpc */
/** @typedef {{ identity: ToolIdentity, isCurrent: () => boolean }} Run */

const ROUTE = 'external-tools';

/**
 * @param {object} options
 * @param {HTMLElement} options.root
 * @param {Crypto} options.crypto
 * @param {string} options.endpoint
 * @param {() => ToolIdentity | null} options.getIdentity
 * @param {() => string} options.getRoute
 * @param {Rpc} options.rpc
 * @param {(text: string) => Promise<void>} options.copyText
 * @param {(message: string) => void} options.notify
 * @param {(keys: ExternalApiKey[], identity: ToolIdentity) => void} options.onKeysChanged
 * @param {() => number} [options.now]
 */
export function create(options) {
  const { root, crypto, endpoint, getIdentity, getRoute, rpc, copyText, notify, onKeysChanged } = options;
  const { now = Date.now } = options;
  let owner = '';
  let generation = 0;
  /** @type {Awaited<ReturnType<typeof prepareKey>> | null} Kept until the server confirms it. */
  let draft = null;
  /** @type {KeysView} */
  const view = { status: 'idle', keys: [], secret: null, message: '', busy: false };

  const draw = () => paintKeys(root, endpoint, view);

  function forgetVisit() {
    generation += 1;
    draft = null;
    Object.assign(view, { status: 'idle', secret: null, message: '', busy: false });
  }

  function leave() {
    if (getRoute() !== ROUTE) forgetVisit();
  }

  function reset() {
    forgetVisit();
    owner = '';
    view.keys = [];
  }

  /** @returns {Run | null} */
  function currentRun() {
    const [identity, begun] = [getIdentity(), generation];
    const isCurrent = () =>
      generation === begun && identityKeyOf(getIdentity()) === owner && getRoute() === ROUTE;
    return identity && isCurrent() ? { identity, isCurrent } : null;
  }

  /**
   * @param {ExternalApiKey[]} keys
   * @param {Run} run
   */
  function showKeys(keys, run) {
    view.keys = keys;
    draw();
    onKeysChanged(keys.map(keyOfRecord), run.identity);
  }

  async function render(force = false) {
    const key = identityKeyOf(getIdentity());
    if (key !== owner) reset();
    owner = key;
    if (!key) return paintSignedOut(root);
    if (!force && isPainted(root) && view.status !== 'idle') return;

    generation += 1;
    Object.assign(view, { status: 'loading', message: '', busy: false });
    draw();
    const run = currentRun();
    if (run) await loadKeys(run);
  }

  /** @param {Run} run */
  async function loadKeys(run) {
    try {
      const answer = await rpc('list_external_api_keys', {}, run.identity);
      if (!run.isCurrent()) return;
      if (!Array.isArray(answer?.keys)) throw new Error('密钥列表读取结果无效');
      view.status = 'ready';
      showKeys(answer.keys, run);
    } catch (error) {
      if (!run.isCurrent()) return;
      view.status = 'error';
      view.message = isAbortError(error) ? '读取超时，请重试' : '远程工具服务暂不可用，请稍后重试';
      draw();
    }
  }

  /** @param {HTMLFormElement} form */
  async function submitKey(form) {
    const run = currentRun();
    if (!run || view.busy || view.status !== 'ready') return;
    const choices = readKeyChoices(new FormData(form));
    if (!choices) return notify('请填写名称、有效期并至少选择一项权限');

    view.busy = true;
    draw();
    try {
      const { text, record } = await createKey(choices, run);
      if (!run.isCurrent()) return;
      draft = null;
      Object.assign(view, { busy: false, secret: { id: record.id, text } });
      form.reset();
      showKeys([record, ...view.keys.filter(({ id }) => id !== record.id)], run);
      revealSecret(root);
      notify('密钥已创建，请保存');
    } catch {
      if (!run.isCurrent()) return;
      view.busy = false;
      draw();
      notify('创建结果尚未确认，可在此页重试；重试将使用同一密钥和权限');
    }
  }

  /**
   * The first attempt may have arrived, so a retry sends the same key whatever the form says now.
   * @param {import('./keys.js').KeyChoices} choices
   * @param {Run} run
   */
  async function createKey(choices, run) {
    const prepared = draft ?? (await prepareKey(choices, crypto, now()));
    if (!run.isCurrent()) throw new Error('The page was left');
    draft = prepared;
    /** @type {ExternalApiKey} */
    const record = await rpc('create_external_api_key', prepared.parameters, run.identity);
    if (!record?.id || !Array.isArray(record.scopes)) throw new Error('The answer is not a key');
    return { text: prepared.text, record };
  }

  /**
   * @param {string | undefined} keyId
   * @param {Run} run
   */
  async function revoke(keyId, run) {
    const answer = await rpc('revoke_external_api_key', { p_key_id: keyId }, run.identity);
    if (!run.isCurrent()) return;
    if (answer?.revoked !== true && !answer?.revoked_at) throw new Error('撤销结果尚未确认');
    if (view.secret?.id === keyId) view.secret = null;
    const revoked_at = new Date(now()).toISOString();
    const keys = view.keys.map((key) => (key.id === keyId ? { ...key, revoked_at } : key));
    showKeys(keys, run);
  }

  function secretText() {
    if (!view.secret) throw new Error('密钥仅在创建后显示一次，请新建密钥');
    return view.secret.text;
  }

  /** @param {'claudian' | 'opencode'} client */
  function copyConfiguration(client) {
    return copyText(JSON.stringify(configurations(endpoint, secretText())[client], null, 2));
  }

  /**
   * @param {string} done what the learner is told afterwards
   * @param {(button: HTMLButtonElement, run: Run) => Promise<void>} work
   * @returns {(button: HTMLButtonElement) => Promise<void>}
   */
  function action(done, work) {
    return async (button) => {
      const run = currentRun();
      if (!run) return;
      button.disabled = true;
      try {
        await work(button, run);
        if (run.isCurrent()) notify(done);
      } catch (error) {
        if (run.isCurrent())
          notify(isAbortError(error) ? '操作失败，请重试' : errorMessage(error, '操作失败，请重试'));
      } finally {
        button.disabled = false;
      }
    };
  }

  const handleClick = delegate({
    '[data-remote-action="refresh"]': () => view.busy || render(true),
    '[data-remote-action="revoke"]': action('密钥已撤销', (button, run) => revoke(button.dataset.keyId, run)),
    '[data-remote-action="copy-prompt"]': action('接入提示词已复制', () =>
      copyText(connectionPrompt(endpoint)),
    ),
    '[data-remote-action="copy-url"]': action('已复制', () => copyText(endpoint)),
    '[data-remote-action="copy-key"]': action('已复制', () => copyText(secretText())),
    '[data-remote-action="copy-claudian"]': action('已复制', () => copyConfiguration('claudian')),
    '[data-remote-action="copy-opencode"]': action('已复制', () => copyConfiguration('opencode')),
  });

  return Object.freeze({
    render,
    reset,
    leave,
    handleClick,
    handleSubmit: delegate({ [KEY_FORM]: submitKey }),
  });
}
