// The gateway's relay slots as the administrator's page holds them.
import { fieldValue } from '../../lib/dom.js';
import { randomEventId } from '../../lib/ids.js';
import { errorWith } from '../../lib/errors.js';
import {
  CHAT_COMPLETIONS,
  DEFAULT_DAILY_LIMIT,
  LAST_PRIORITY,
  apiFormatOf,
  checkedBaseUrl,
  checkedKey,
  checkedMicros,
  checkedModel,
  checkedPriority,
  checkedSlotName,
  isSlotId,
  slotLabel,
} from '../../lib/relay-settings.js';
import { aboutField } from '../../ui/index.js';
import { isChecked } from './forms.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { BudgetSettings, SlotSettings } from '../../backend/client/calls/ai-administration.js' */

/**
 * @typedef {object} Slot
 * @property {string} id
 * @property {string} displayName
 * @property {number} priority
 * @property {string} apiFormat
 * @property {string} baseUrl
 * @property {string} model
 * @property {boolean} enabled
 * @property {number} dailyUserLimit
 * @property {boolean} hasKey
 * @property {string} lastFour
 * @property {boolean} [isDraft] not saved yet
 */

const ENDPOINT_FIELDS = /** @type {const} */ (['apiFormat', 'baseUrl', 'model']);
const OTHER_FIELDS = /** @type {const} */ (['enabled', 'displayName', 'priority']);

/** @type {Row} */
export const NO_BUDGET = {
  monthly_limit: 0,
  input_price: 0,
  output_price: 0,
  used: 0,
  price_confirmed: false,
};

/**
 * @param {Row} row
 * @returns {Slot}
 */
export function slotOf(row) {
  return {
    id: row.provider,
    displayName: row.display_name || slotLabel(row.provider),
    priority: row.priority ?? LAST_PRIORITY,
    apiFormat: apiFormatOf(row.api_format),
    baseUrl: row.base_url ?? '',
    model: row.model ?? '',
    enabled: row.enabled === true,
    dailyUserLimit: row.daily_user_limit ?? DEFAULT_DAILY_LIMIT,
    hasKey: row.has_api_key === true,
    lastFour: row.api_key_last_four ?? '',
  };
}

/**
 * The first record of each slot, in the order in which they serve.
 * @param {Row[]} rows
 */
export function slotsOf(rows) {
  const isFirst = (/** @type {Row} */ row) => row === rows.find(({ provider }) => provider === row.provider);
  return rows
    .filter((row) => isSlotId(row.provider ?? '') && isFirst(row))
    .map(slotOf)
    .sort(byPriority);
}

/** @type {(a: Pick<Slot, 'id' | 'priority'>, b: Pick<Slot, 'id' | 'priority'>) => number} */
export const byPriority = (a, b) => a.priority - b.priority || (a.id < b.id ? -1 : 1);

/** @param {number} highestPriority */
export function draftSlot(highestPriority) {
  const priority = Math.min(highestPriority + 1, LAST_PRIORITY);
  const provider = `relay_${randomEventId().replaceAll('-', '')}`;
  const slot = slotOf({ provider, priority, display_name: `中转 ${priority}`, api_format: CHAT_COMPLETIONS });
  return { ...slot, isDraft: true };
}

/**
 * Throws what to tell the administrator when the form cannot be saved.
 * @param {HTMLFormElement} form
 * @param {Slot} slot
 * @returns {SlotSettings}
 */
export function checkedSettings(form, slot) {
  const apiKey = aboutField('apiKey', () => checkedKey(fieldValue(form, 'apiKey')));
  const settings = {
    provider: slot.id,
    displayName: aboutField('displayName', () => checkedSlotName(fieldValue(form, 'displayName'))),
    priority: aboutField('priority', () => checkedPriority(fieldValue(form, 'priority'))),
    apiFormat: fieldValue(form, 'apiFormat'),
    baseUrl: aboutField('baseUrl', () => checkedBaseUrl(fieldValue(form, 'baseUrl'))),
    model: aboutField('model', () => {
      if (!fieldValue(form, 'model').trim()) throw new Error('请填写模型名称');
      return checkedModel(fieldValue(form, 'model').trim());
    }),
    enabled: isChecked(form, 'enabled'),
    isDefault: false,
    dailyUserLimit: slot.dailyUserLimit,
    apiKey,
    clearKey: isChecked(form, 'clearKey'),
  };
  const { enabled, clearKey } = settings;
  if (clearKey && enabled) throw fieldFailure('删除密钥前请先关闭接口', 'clearKey');
  if (clearKey && apiKey) throw fieldFailure('不能同时更新并删除 API 密钥', 'apiKey');
  if (enabled && !apiKey && !slot.hasKey) throw fieldFailure('启用接口前请填写 API 密钥', 'apiKey');
  return settings;
}

/**
 * @param {string} message
 * @param {string} field
 */
const fieldFailure = (message, field) => errorWith(message, { field });

/** @type {(settings: SlotSettings, slot: Slot) => boolean} */
export const changesEndpoint = (settings, slot) =>
  ENDPOINT_FIELDS.some((name) => settings[name] !== slot[name]);

/** @type {(settings: SlotSettings, slot: Slot) => boolean} */
export const changesSlot = (settings, slot) =>
  Boolean(slot.isDraft || settings.apiKey || settings.clearKey) ||
  changesEndpoint(settings, slot) ||
  OTHER_FIELDS.some((name) => settings[name] !== slot[name]);

/**
 * What to save of the form's amounts; null when the budget stays as it is.
 * @param {HTMLFormElement} form
 * @param {SlotSettings} settings
 * @param {Slot} slot
 * @param {Row} kept
 * @returns {BudgetSettings | null}
 */
export function changedBudget(form, settings, slot, kept) {
  const [monthlyLimit, inputPrice, cachedInputPrice, outputPrice] = [
    'monthlyLimit',
    'inputPrice',
    'cachedInputPrice',
    'outputPrice',
  ].map((name) => fieldValue(form, name).trim());
  /** @type {(name: string, amount: string) => number} */
  const micros = (name, amount) => aboutField(name, () => checkedMicros(amount));
  const cached = micros('cachedInputPrice', cachedInputPrice || inputPrice);
  const amounts = [
    [micros('monthlyLimit', monthlyLimit), kept.monthly_limit],
    [micros('inputPrice', inputPrice), kept.input_price],
    [cached, kept.cached_input_price ?? kept.input_price],
    [micros('outputPrice', outputPrice), kept.output_price],
  ];
  const isSame = amounts.every(([entered, saved]) => entered === saved);
  if (isSame && kept.price_confirmed && !changesEndpoint(settings, slot)) return null;
  const { baseUrl, model, apiFormat } = settings;
  return {
    scope: slot.id,
    monthlyLimit,
    inputPrice,
    cachedInputPrice,
    outputPrice,
    baseUrl,
    model,
    apiFormat,
  };
}
