import { html } from '../../lib/html.js';
import {
  CHAT_COMPLETIONS,
  LAST_PRIORITY,
  LONGEST_ADDRESS,
  LONGEST_KEY,
  LONGEST_MODEL,
  LONGEST_SLOT_NAME,
  MESSAGES,
  yuanOf,
} from '../../lib/relay-settings.js';
import {
  badge,
  button,
  card,
  checkbox,
  cluster,
  errorState,
  input,
  notice,
  page,
  select,
} from '../../ui/index.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Slot } from './slots.js' */

const FORMATS = [
  { value: CHAT_COMPLETIONS, label: 'OpenAI' },
  { value: MESSAGES, label: 'Anthropic' },
];
const PER_MILLION_TOKENS = '元 / 百万 token';

const retryButton = () => button('重试', { size: 'small', action: 'reload-relay-slots' });

/**
 * @param {Content} content
 * @param {boolean} [isLoaded]
 */
export function gatewayPage(content, isLoaded) {
  const actions = isLoaded && button('添加中转', { icon: 'plus', action: 'add-relay-slot' });
  const subtitle = '按优先级从小到大使用；一个中转失败或额度用完时改用下一个';
  return page({ title: '后台 AI 配置', subtitle, actions }, content);
}

/** @param {string} message */
export function loadFailure(message) {
  return errorState('配置读取失败', { text: message, actions: retryButton() });
}

/** @param {Row | undefined} total */
export function totalCard(total) {
  if (!total) return notice('预算读取失败', { tone: 'danger', actions: retryButton() });
  const limit = amountField('月度总预算', 'monthlyLimit', total.monthly_limit, {
    hint: '元，所有中转合计',
    placeholder: '未设置',
  });
  return html`<form id="totalBudget" novalidate>
    ${card({}, html`<div class="relay-fields">${limit}</div>`, footer(total, saveButton()))}
  </form>`;
}

/**
 * @param {Slot} slot
 * @param {Row | undefined} budget
 */
export function slotCard(slot, budget) {
  const test = button('测试', { action: 'test-relay-slot', disabled: !slot.enabled || !slot.hasKey });
  return html`<form data-relay-slot="${slot.id}" autocomplete="off" novalidate>
    ${card(
      {
        title: slot.displayName,
        actions: [
          slotBadge(slot, budget),
          checkbox({ label: '启用', name: 'enabled', checked: slot.enabled }),
        ],
      },
      html`<div class="relay-fields">${endpointFields(slot)}${budget && priceFields(budget)}</div>`,
      footer(budget, [slot.hasKey && checkbox({ label: '删除密钥', name: 'clearKey' }), test, saveButton()]),
    )}
  </form>`;
}

/**
 * @param {Slot} slot
 * @param {Row | undefined} budget
 */
function slotBadge({ isDraft, hasKey, enabled }, budget) {
  if (isDraft) return badge('未保存', 'warning');
  if (!hasKey) return badge('未配置');
  if (!enabled) return badge('已关闭');
  return budget && !budget.price_confirmed ? badge('单价待确认', 'warning') : badge('已启用', 'success');
}

/** @param {Slot} slot */
function endpointFields({ displayName, priority, apiFormat, model, baseUrl, hasKey, lastFour }) {
  const address = input({
    label: '地址',
    name: 'baseUrl',
    type: 'url',
    value: baseUrl,
    placeholder: 'https://',
    attrs: { maxlength: LONGEST_ADDRESS },
  });
  const key = input({
    label: '密钥',
    name: 'apiKey',
    type: 'password',
    placeholder: hasKey ? `••••${lastFour}` : '',
    attrs: { maxlength: LONGEST_KEY, autocomplete: 'new-password' },
  });
  return [
    input({
      label: '名称',
      name: 'displayName',
      value: displayName,
      attrs: { maxlength: LONGEST_SLOT_NAME },
    }),
    input({
      label: '优先级',
      name: 'priority',
      type: 'number',
      value: priority,
      attrs: { min: 1, max: LAST_PRIORITY },
    }),
    select({ label: '协议', name: 'apiFormat', items: FORMATS, value: apiFormat }),
    input({
      label: '模型',
      name: 'model',
      value: model,
      attrs: { maxlength: LONGEST_MODEL, spellcheck: 'false' },
    }),
    [address, key].map((field) => html`<div class="relay-field-wide">${field}</div>`),
  ];
}

/** @param {Row} budget */
function priceFields({ monthly_limit, input_price, cached_input_price, output_price }) {
  const hint = PER_MILLION_TOKENS;
  // Left empty it follows the input price, so that a first price does not make cached input free.
  const cachedPrice = cached_input_price === input_price ? null : cached_input_price;
  return [
    amountField('中转上限', 'monthlyLimit', monthly_limit, { hint: '元 / 月，0 只允许免费调用' }),
    amountField('输入单价', 'inputPrice', input_price, { hint }),
    amountField('缓存输入单价', 'cachedInputPrice', cachedPrice, { hint, placeholder: '同输入单价' }),
    amountField('输出单价', 'outputPrice', output_price, { hint }),
  ];
}

/**
 * @param {string} label
 * @param {string} name
 * @param {number | null | undefined} micros
 * @param {{ hint: string, placeholder?: string }} texts
 */
function amountField(label, name, micros, texts) {
  const value = micros == null ? '' : yuanOf(micros);
  return input({ label, name, value, ...texts, attrs: { inputmode: 'decimal' } });
}

function saveButton() {
  return button('保存', { variant: 'soft', type: 'submit' });
}

/**
 * @param {Row | undefined} budget
 * @param {Content} controls
 */
function footer(budget, controls) {
  const used = budget && html`本月占用 <strong>¥${yuanOf(budget.used ?? 0)}</strong>`;
  return html`<div class="spread"><span class="muted">${used}</span>${cluster(controls)}</div>`;
}
