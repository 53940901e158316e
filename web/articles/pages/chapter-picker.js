// Asks what to translate, and says what that costs and replaces.
import { find, findAll } from '../../lib/dom.js';
import { html } from '../../lib/html.js';
import { countWords } from '../../lib/language.js';
import { openModal } from '../../lib/modal.js';
import { lazy } from '../../lib/values.js';
import { button, checkbox, notice, sheet } from '../../ui/index.js';
import { unansweredBatches } from './translations.js';

/**
 * @param {Work} work
 * @param {Passage | undefined} shown chosen to begin with
 * @param {(passages: Passage[]) => void} start
 */
export function openChapterPicker(work, shown, start) {
  const { passages } = work;
  const wordCounts = passages.map((passage) =>
    lazy(() => unansweredBatches(passage).reduce((sum, { source }) => sum + countWords(source), 0)),
  );
  const modal = openModal(pickerSheet(work, shown), { kind: 'article-chapters' });
  /** @type {HTMLInputElement[]} */
  const boxes = findAll(modal, '[type="checkbox"]');
  const [toggle, submit] = ['article-pick-all', 'article-translate-picked'].map((action) =>
    find(modal, `[data-action="${action}"]`),
  );
  const chosen = () => [...passages.keys()].filter((index) => boxes[index].checked);

  function update() {
    const indexes = chosen();
    const words = indexes.reduce((sum, index) => sum + wordCounts[index](), 0);
    find(modal, 'output').textContent = `已选 ${indexes.length} 章，本次 ${words} 词`;
    find(modal, '.notice').hidden = !indexes.some((index) => replacesText(passages[index]));
    toggle.textContent = indexes.length === passages.length ? '取消全选' : '全选';
    submit.toggleAttribute('disabled', indexes.length === 0);
  }

  modal.addEventListener('change', update);
  toggle.addEventListener('click', () => {
    const checked = chosen().length < passages.length;
    for (const box of boxes) box.checked = checked;
    update();
  });
  submit.addEventListener('click', () => {
    modal.remove();
    start(chosen().map((index) => passages[index]));
  });
  update();
}

/** @param {Passage} passage */
export function replacesText({ translation }) {
  return translation !== '';
}

/**
 * @param {Work} work
 * @param {Passage | undefined} shown
 */
function pickerSheet({ title, passages }, shown) {
  const rows = passages.map((passage, index) =>
    checkbox({
      label: html`${index + 1}. ${passage.title}${replacesText(passage) && html`<small>已有译文</small>`}`,
      checked: passage.id === shown?.id,
    }),
  );
  const actions = [
    html`<output class="grow muted small" aria-live="polite"></output>`,
    button('全选', { action: 'article-pick-all' }),
    button('开始翻译', { variant: 'primary', icon: 'sparkles', action: 'article-translate-picked' }),
  ];
  return sheet(
    { title: '选择要翻译的章节', subtitle: title, actions, className: 'article-picker' },
    html`<div class="article-picker-list">${rows}</div>`,
    notice('所选章节已有的译文将被新的 AI 译文替换。', { tone: 'warning' }),
  );
}
