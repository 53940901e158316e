// The sheet in which an article is pasted, or taken from a file.
import { createRequestCounter } from '../../lib/async.js';
import { copyText } from '../../lib/clipboard.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue, find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { html } from '../../lib/html.js';
import { detectLanguage } from '../../lib/language.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import {
  button,
  disclosure,
  formActions,
  input,
  sheet,
  showFormError,
  textarea,
  whileFormWaits,
} from '../../ui/index.js';
import { prepare } from '../import/prepare.js';
import { LONGEST } from '../store/record.js';
import { cut } from '../text.js';
import { IMPORT_EXAMPLE, IMPORT_RULES, importPrompt } from './import-prompt.js';

/**
 * @typedef {object} ComposerParts
 * @property {ArticleLibrary} library
 * @property {(file: File) => ReturnType<typeof LumaquillArticleFileImport.read>} readArticleFile
 * @property {typeof LumaquillArticleImportChapters.parseImport} parseImport
 * @property {(article: ArticleRecord) => void} onSaved
 */

const FORM_ID = 'articleImportForm';
const LIMIT_NOTE = 'PDF最多100MB，TXT最多30MB，文章保存到本地';

/** @param {Pick<App, 'getOwnerId' | 'fence' | 'toast'> & ComposerParts} options */
export function openComposer({ getOwnerId, fence, toast, library, readArticleFile, parseImport, onSaved }) {
  const modal = openModal(composerSheet(), { kind: 'article-import' });
  /** @type {HTMLFormElement} */
  const form = find(modal, 'form');
  const status = find(form, '[role="status"]');
  const sameAccount = fence();
  const readings = createRequestCounter();
  /** @type {{ sourceName: string, parsed?: ParsedImport }} Of the file that filled the fields. */
  let draft = { sourceName: '' };

  /** @type {(name: string, value: string) => unknown} */
  const fill = (name, value) => Object.assign(find(form, `[name="${name}"]`), { value });

  /** @param {HTMLInputElement} picker */
  async function takeFile(picker) {
    const [file] = picker.files ?? [];
    picker.value = '';
    if (!file) return;
    const isLatest = readings.begin();
    const isWanted = () => isLatest() && sameAccount() && isOwnedModalCurrent(modal);
    showFormError(form, '');
    status.textContent = '正在本地提取文字…';
    try {
      const extracted = await readArticleFile(file);
      if (isWanted()) status.textContent = fillFrom(extracted);
    } catch (error) {
      if (!isWanted()) return;
      status.textContent = LIMIT_NOTE;
      showFormError(form, errorMessage(error, '文件读取失败'));
    }
  }

  /** @param {Awaited<ReturnType<ComposerParts['readArticleFile']>>} extracted */
  function fillFrom({ text, sourceName, sourceType }) {
    /** @param {{ content: string, translation: string }} texts */
    const fillTexts = ({ content, translation }) => {
      const isChinese = !translation && detectLanguage(content) === 'zh';
      fill('english', isChinese ? '' : content);
      fill('chinese', isChinese ? content : translation);
      if (!fieldValue(form, 'title').trim())
        fill('title', cut(sourceName.replace(/\.(pdf|txt)$/i, ''), LONGEST.title));
      draft = { sourceName };
    };
    try {
      const parsed = parseImport(text, '', { softWraps: sourceType === 'text_pdf' });
      fillTexts(parsed);
      draft.parsed = parsed;
      return parsed.translation ? '中英对照已分别填入，可修改后保存' : '文字已提取，可修改后保存';
    } catch (error) {
      // A PDF cannot be edited, so its headings have to be mended here.
      if (!enteredTexts(form).content) fillTexts({ content: text, translation: '' });
      throw error;
    }
  }

  /** @type {(content: string, translation: string) => ParsedImport} The file's pairs hold until a text is edited. */
  function parseUnlessUnedited(content, translation) {
    const { parsed } = draft;
    const unedited = parsed?.content.trim() === content && parsed.translation.trim() === translation;
    return unedited ? parsed : parseImport(content, translation);
  }

  function assertCurrent() {
    if (!sameAccount()) throw new Error('账号已切换');
  }

  async function save() {
    const [title, author] = ['title', 'author'].map((name) => fieldValue(form, name));
    const texts = enteredTexts(form);
    if (!title.trim()) return showFormError(form, '请输入文章标题');
    if (!texts.content) return showFormError(form, '请粘贴文章内容');
    try {
      const entered = { title, author, sourceName: draft.sourceName, ...texts };
      const { article } = prepare(entered, { parseImport: parseUnlessUnedited });
      const saved = await whileFormWaits(form, '保存中…', () =>
        library.save(getOwnerId(), article, { assertCurrent }),
      );
      closeOwnedModal(modal);
      return sameAccount() && onSaved(saved);
    } catch (error) {
      return showFormError(form, `保存失败：${errorMessage(error, '请重试')}`);
    }
  }

  async function copyPrompt() {
    toast((await copyText(importPrompt())) ? 'AI 提示词已复制' : '复制失败，请选中规则文字后复制');
  }

  form.addEventListener('submit', save);
  form.addEventListener('change', delegate({ '[type="file"]': takeFile }));
  form.addEventListener(
    'click',
    delegate({
      '[data-action="article-choose-file"]': () => find(form, '[type="file"]').click(),
      '[data-action="article-copy-prompt"]': copyPrompt,
    }),
  );
}

/**
 * Chinese alone is the article itself, not a translation.
 * @param {HTMLFormElement} form
 */
function enteredTexts(form) {
  const [english, chinese] = ['english', 'chinese'].map((name) => fieldValue(form, name).trim());
  return english ? { content: english, translation: chinese } : { content: chinese, translation: '' };
}

function composerSheet() {
  const actions = formActions(FORM_ID, '保存文章', button('取消', { action: 'modal-close' }));
  const text = { rows: 10, attrs: { spellcheck: 'false' } };
  return sheet(
    { title: '导入个人文章', size: 'large', actions },
    html`<form id="${FORM_ID}" class="stack" novalidate>
      <div class="columns">
        ${input({ label: '标题', name: 'title', required: true, attrs: { maxlength: LONGEST.title } })}
        ${input({ label: '作者（选填）', name: 'author', attrs: { maxlength: LONGEST.author } })}
      </div>
      <div class="cluster">
        ${button('选择 PDF / TXT', { icon: 'upload', action: 'article-choose-file' })}
        <input type="file" accept=".pdf,.txt,application/pdf,text/plain" hidden />
        <span class="muted small" role="status">${LIMIT_NOTE}</span>
      </div>
      <div class="columns">
        ${textarea({ ...text, label: '英文', name: 'english', placeholder: '粘贴英文或中英对照文章' })}
        ${textarea({ ...text, label: '中文', name: 'chinese', placeholder: '粘贴中文译文或中文原文，可留空' })}
      </div>
      ${disclosure(
        { title: '规则', aside: '分章、逐句对照与 AI 提示词', className: 'article-rules' },
        html`<ol>${IMPORT_RULES.map((rule) => html`<li>${rule}</li>`)}</ol>`,
        html`<pre class="code-block">${IMPORT_EXAMPLE}</pre>`,
        html`<div>${button('复制 AI 提示词', { icon: 'copy', size: 'small', action: 'article-copy-prompt' })}</div>`,
      )}
    </form>`,
  );
}
