// The rules for an AI relay's settings, for the forms that take them and the client that sends them.

export const CHAT_COMPLETIONS = 'openai_chat_completions';
export const MESSAGES = 'anthropic_messages';

export const LONGEST_ADDRESS = 2048;
export const LONGEST_MODEL = 200;
export const LONGEST_KEY = 2000;
export const LONGEST_SLOT_NAME = 80;
export const LAST_PRIORITY = 2_147_483_647;
export const DEFAULT_DAILY_LIMIT = 20;
export const TOTAL_SCOPE = 'total';

const BUILT_IN_SLOTS = new Map([
  ['custom', '中转 1'],
  ['deepseek', '中转 2'],
  ['mimo', '中转 3'],
]);

const SCOPE = /^[a-z][a-z0-9_-]{0,79}$/;
const OLDER_MESSAGES_NAME = /^anthropic([-_]compatible)?$/;
const CONTROL_CHARACTER = /\p{Cc}/u;
const ENDPOINT_PATH = /\/(chat\/completions|messages)\/?$/i;
const AMOUNT = /^(\d{1,7})(?:\.(\d{1,6}))?$/;
const DECIMALS = 6;
const MICROS_PER_YUAN = 10 ** DECIMALS;
const MOST_MICROS = 10 ** 12;

/** @param {string} scope */
export const isBudgetScope = (scope) => SCOPE.test(scope);

/** @param {string} id */
export const isSlotId = (id) => isBudgetScope(id) && id !== TOTAL_SCOPE;

/** @param {string} id */
export const slotLabel = (id) => BUILT_IN_SLOTS.get(id) ?? 'AI 接口';

/** @param {unknown} format */
export const isApiFormat = (format) => format === CHAT_COMPLETIONS || format === MESSAGES;

/** @param {unknown} name as it was stored, perhaps by an earlier release */
export function apiFormatOf(name) {
  const format = String(name).trim().toLowerCase();
  return format === MESSAGES || OLDER_MESSAGES_NAME.test(format) ? MESSAGES : CHAT_COMPLETIONS;
}

/** @param {unknown} address */
export function baseUrlOf(address) {
  return String(address ?? '')
    .trim()
    .replace(/\/+$/, '');
}

// Each of these gives the value as it is to be saved, or throws what to tell the user.

/** @param {unknown} address */
export function checkedBaseUrl(address) {
  const baseUrl = baseUrlOf(address);
  if (!baseUrl) throw new Error('请填写基础地址');
  const url = parseUrl(baseUrl);
  if (!url || baseUrl.length > LONGEST_ADDRESS) throw new Error('请输入有效的 HTTPS 接口地址');
  if (url.protocol !== 'https:' || url.username || url.password || /[?#]/.test(baseUrl)) {
    throw new Error('接口地址必须使用 HTTPS，且不能包含账号、查询参数或锚点');
  }
  if (ENDPOINT_PATH.test(url.pathname)) {
    throw new Error('请填写基础地址，不要包含 chat/completions 或 messages');
  }
  return baseUrl;
}

/** @param {unknown} model */
export const checkedModel = (model) => checkedLine(model, LONGEST_MODEL, '请输入有效的模型名称');

/** @param {unknown} name */
export const checkedSlotName = (name) => checkedLine(name, LONGEST_SLOT_NAME, '请填写有效的中转名称');

/** @param {unknown} key may be empty */
export function checkedKey(key) {
  return String(key ?? '').trim() && checkedLine(key, LONGEST_KEY, 'API 密钥格式无效');
}

/** @param {unknown} priority */
export function checkedPriority(priority) {
  const number = Number(priority);
  if (!Number.isInteger(number) || number < 1 || number > LAST_PRIORITY) throw new Error('优先级须为正整数');
  return number;
}

/**
 * Millionths of a yuan, read digit by digit so that nothing is rounded.
 * @param {unknown} yuan
 */
export function checkedMicros(yuan) {
  const [, whole, fraction = ''] = AMOUNT.exec(String(yuan).trim()) ?? [];
  if (!whole) throw new Error('金额须为 0–1000000 元，最多六位小数');
  const micros = Number(whole + fraction.padEnd(DECIMALS, '0'));
  if (micros > MOST_MICROS) throw new Error('金额超出范围');
  return micros;
}

/** @param {number} micros */
export const yuanOf = (micros) => String(micros / MICROS_PER_YUAN);

/**
 * @param {unknown} value
 * @param {number} longest
 * @param {string} refusal
 */
function checkedLine(value, longest, refusal) {
  const text = String(value ?? '').trim();
  if (!text || text.length > longest || CONTROL_CHARACTER.test(text)) throw new Error(refusal);
  return text;
}

/** @param {string} address */
function parseUrl(address) {
  try {
    return new URL(address);
  } catch {
    return null;
  }
}
