import { html } from '../lib/html.js';
import { button, cluster, textarea } from '../ui/index.js';
import { canWrite, lengthOf, LONGEST_NOTE } from './entry.js';

/** @import { NoteEntry } from './entry.js' */
/** @typedef {'study' | 'page'} EditorPlace */

const LOOKS = { study: { rows: 4, saveLabel: '保存' }, page: { rows: 8, saveLabel: '保存笔记' } };

export function loginMarkup() {
  return html`<div class="word-note-editor">${button('登录后记录笔记', { action: 'word-note-login' })}</div>`;
}

/**
 * @param {NoteEntry} entry
 * @param {EditorPlace} place
 */
export function editorMarkup(entry, place) {
  const field = textarea({
    rows: LOOKS[place].rows,
    value: entry.text,
    placeholder: '写下你的记忆方法、易错点或例句',
    attrs: { 'data-word-note-input': true, 'aria-label': `${entry.target.display_text} 的笔记` },
  });
  return html`<div class="word-note-editor" data-word-note="${entry.key}" data-word-note-place="${place}">
    ${field}<div class="word-note-controls">${controlsMarkup(entry, place)}</div>
  </div>`;
}

/**
 * Everything under the text area, which is repainted while the learner types.
 * @param {NoteEntry} entry
 * @param {EditorPlace} place
 */
export function controlsMarkup(entry, place) {
  const length = lengthOf(entry.text);
  const tooLong = length > LONGEST_NOTE;
  const needsAttention = Boolean(entry.error || entry.remote);
  const save = button(LOOKS[place].saveLabel, {
    action: 'word-note-save',
    variant: 'soft',
    size: 'small',
    disabled: !canWrite(entry) || Boolean(entry.remote),
  });
  const retry = entry.status === 'error' && button('重新读取', { action: 'word-note-retry', size: 'small' });
  return html`${entry.remote && conflictMarkup(entry, entry.remote.text)}
    <div class="word-note-footer">
      <span class="grow ${needsAttention && 'is-problem'}" role="status">${statusText(entry)}</span>
      <span class="${tooLong && 'is-problem'}">${tooLong && '最多1000字 · '}${length}/${LONGEST_NOTE}</span>
      ${retry}${save}
    </div>`;
}

/**
 * @param {NoteEntry} entry
 * @param {string} remoteText
 */
function conflictMarkup(entry, remoteText) {
  const choices = cluster(
    button('使用云端内容', { action: 'word-note-use-remote', size: 'small' }),
    button('保存我的内容', { action: 'word-note-keep-mine', size: 'small', disabled: !canWrite(entry) }),
  );
  return html`<div class="word-note-conflict">
    <strong>云端内容</strong><p>${remoteText || '（空）'}</p>${choices}
  </div>`;
}

/** @param {NoteEntry} entry */
export function statusText(entry) {
  if (entry.status === 'loading') return '正在读取…';
  if (entry.status === 'saving') return '正在保存…';
  if (entry.error) return entry.error;
  if (entry.remote) return '其他设备已修改，草稿已保留';
  if (entry.dirty) return '未保存';
  if (entry.queued) return '已保存在本机，等待同步';
  if (entry.offline) return '当前为离线内容';
  return entry.loaded && entry.text ? '已保存' : '';
}
