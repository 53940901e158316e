import { html } from '../../lib/html.js';
import {
  CHAT_COMPLETIONS,
  LONGEST_ADDRESS,
  LONGEST_KEY,
  LONGEST_MODEL,
  MESSAGES,
} from '../../lib/relay-settings.js';
import { actionRow, badge, button, card, checkbox, input, notice, page, select } from '../../ui/index.js';

/** @typedef {{ relay: import('../../backend/client/own-relay-store.js').OwnRelay | null, lastFour: string }} Kept */

const SOURCES = [
  { value: 'official', label: '官方接口（默认）' },
  { value: 'local', label: '本机自定义接口' },
];

const FORMATS = [
  { value: CHAT_COMPLETIONS, label: 'OpenAI Chat Completions' },
  { value: MESSAGES, label: 'Anthropic Messages' },
];

/** @param {string} [format] */
export function formatHint(format) {
  return format === MESSAGES
    ? '请求会按 Anthropic Messages 格式发送（基础地址后使用 /v1/messages）。'
    : '请求会按 OpenAI 兼容格式发送（通常使用 /chat/completions）。';
}

/** @param {import('../../lib/html.js').Content} content */
export function ownRelayPage(content) {
  return page({ title: '本机 AI 接口', subtitle: '选择由哪个接口来写记忆故事', width: 'narrow' }, content);
}

/** @param {Kept} kept */
export function ownRelayCard({ relay, lastFour }) {
  const inUse = Boolean(relay?.useLocal);
  const { title, status } = standing(inUse, Boolean(relay), lastFour);
  return card(
    { title, actions: status },
    html`<form id="ownRelayForm" class="stack" autocomplete="off" novalidate>
      ${select({ label: '使用接口', name: 'source', items: SOURCES, value: inUse ? 'local' : 'official' })}
      ${select({
        label: '接口协议',
        name: 'apiFormat',
        items: FORMATS,
        value: relay?.apiFormat,
        hint: html`<span data-format-hint>${formatHint(relay?.apiFormat)}</span>`,
      })}
      ${input({
        label: '基础地址',
        name: 'baseUrl',
        type: 'url',
        value: relay?.baseUrl,
        placeholder: 'https://',
        hint: '不含 /chat/completions 或 /v1/messages',
        attrs: { maxlength: LONGEST_ADDRESS },
      })}
      <div class="columns">
        ${input({ label: '模型', name: 'model', value: relay?.model, attrs: { maxlength: LONGEST_MODEL, spellcheck: 'false' } })}
        ${input({
          label: 'API 密钥',
          name: 'apiKey',
          type: 'password',
          placeholder: relay ? '留空保持本机密钥' : '输入你自己的 API 密钥',
          attrs: { maxlength: LONGEST_KEY, autocomplete: 'new-password' },
        })}
      </div>
      ${relay && checkbox({ label: '删除本机密钥', name: 'clearKey' })}
      ${notice('配置和密钥仅保存在本机。接口须能从当前网络访问；网页版还须支持跨域访问。', { tone: 'neutral' })}
      ${actionRow(
        button('测试本机接口', { action: 'test-own-relay', disabled: !inUse }),
        button('保存使用方式', { variant: 'primary', type: 'submit' }),
      )}
    </form>`,
  );
}

/**
 * @param {boolean} inUse
 * @param {boolean} hasKey
 * @param {string} lastFour
 */
export function standing(inUse, hasKey, lastFour) {
  if (!inUse) return { title: '官方接口', status: badge('官方默认') };
  if (!hasKey) return { title: '尚未配置本机密钥', status: badge('待配置', 'warning') };
  return { title: `本机已保存 · 尾号 ${lastFour || '••••'}`, status: badge('本机自定义', 'success') };
}
