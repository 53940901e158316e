// The fields of one complete entry. Each control names the member that it edits in `data-path`.
import { html } from '../../lib/html.js';
import { button, iconButton, input, select, textarea } from '../../ui/index.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { CompleteEntry, Row } from '../model/types.js' */
/** @typedef {'senses' | 'examples' | 'phrases'} ListName */

const TYPES = [
  { value: 'word', label: '单词' },
  { value: 'phrase', label: '词组' },
];
const SENTENCE_FIELDS = { sentence_en: '英文例句', sentence_zh: '中文翻译' };
const PHONETIC_FIELDS = { ipa_uk: '英式音标', ipa_us: '美式音标' };

/** @type {Record<ListName, { noun: string, fields: Record<string, string> }>} */
const LISTS = {
  senses: { noun: '义项', fields: { part_of_speech: '词性', meaning_zh: '中文释义', ...PHONETIC_FIELDS } },
  examples: { noun: '例句', fields: SENTENCE_FIELDS },
  phrases: { noun: '搭配', fields: { text: '搭配', meaning_zh: '中文释义', ...SENTENCE_FIELDS } },
};

/** @param {CompleteEntry} entry */
export function entryEditor(entry) {
  const forms = entry.forms_in_material.join('\n');
  return html`<div class="stack entry-editor">
    <div class="columns">
      ${textFields(entry, '', { lemma: '原形' })}
      ${select({ label: '类型', items: TYPES, value: entry.lexical_type, attrs: { 'data-path': 'lexical_type' } })}
      ${textFields(entry, '', PHONETIC_FIELDS)}
      ${textarea({ label: '材料中的形式（每行一个）', rows: 2, value: forms, attrs: { 'data-path': 'forms_in_material' } })}
      ${textarea({ label: '待核验说明', rows: 2, value: entry.review_note, attrs: { 'data-path': 'review_note' } })}
    </div>
    ${listEditor(entry, '', 'senses')}${listEditor(entry, '', 'phrases')}
  </div>`;
}

/**
 * @param {Row} holder
 * @param {string} prefix
 * @param {Record<string, string>} labels
 */
function textFields(holder, prefix, labels) {
  return Object.entries(labels).map(([name, label]) => {
    const options = { label, value: holder[name], attrs: { 'data-path': prefix + name } };
    return Object.hasOwn(SENTENCE_FIELDS, name) ? textarea({ ...options, rows: 2 }) : input(options);
  });
}

/**
 * @param {Row} holder
 * @param {string} prefix
 * @param {ListName} name
 * @returns {Content}
 */
function listEditor(holder, prefix, name) {
  const { noun, fields } = LISTS[name];
  const path = prefix + name;
  /** @param {number} [index] */
  const change = (index) => ({
    action: 'change-complete-preview-list',
    attrs: { 'data-list': path, 'data-remove': index },
  });
  const members = holder[name].map(
    (/** @type {Row} */ member, /** @type {number} */ index) => html`<section class="stack entry-part">
      <div class="spread">
        <strong>${noun} ${index + 1}</strong>${iconButton('trash', `删除${noun} ${index + 1}`, { size: 'small', ...change(index) })}
      </div>
      <div class="columns">${textFields(member, `${path}.${index}.`, fields)}</div>
      ${textFields(member, `${path}.${index}.`, { review_note: '待核验说明' })}
      ${name === 'senses' && listEditor(member, `${path}.${index}.`, 'examples')}
    </section>`,
  );
  return html`${members}<div>${button(`添加${noun}`, { size: 'small', variant: 'soft', icon: 'plus', ...change() })}</div>`;
}

/**
 * The object that holds a path's last member, and that member's name.
 * @param {CompleteEntry} entry
 * @param {string} path
 * @returns {[Row, string]}
 */
function locate(entry, path) {
  const names = path.split('.');
  return [
    names.slice(0, -1).reduce((holder, name) => holder[name], /** @type {Row} */ (entry)),
    String(names.at(-1)),
  ];
}

/**
 * @param {CompleteEntry} entry
 * @param {string} path
 * @param {string} value
 */
export function setEntryField(entry, path, value) {
  const [holder, name] = locate(entry, path);
  holder[name] = name === 'forms_in_material' ? value.split('\n').filter((form) => form.trim()) : value;
}

/**
 * Adds a blank member to a list, or removes one. Returns why it could not, or nothing.
 * @param {CompleteEntry} entry
 * @param {string} path
 * @param {number | null} removeAt
 * @param {Readonly<Record<ListName, number>>} limits
 */
export function changeEntryList(entry, path, removeAt, limits) {
  const [holder, member] = locate(entry, path);
  const name = /** @type {ListName} */ (member);
  const list = holder[name];
  if (removeAt === null) {
    if (list.length >= limits[name]) return `最多 ${limits[name]} 项`;
    list.push(name === 'senses' ? { examples: [] } : {});
  } else {
    if (name === 'senses' && list.length === 1) return '至少保留一个义项';
    list.splice(removeAt, 1);
  }
  return '';
}
