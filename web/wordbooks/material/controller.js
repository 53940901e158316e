// Picking the words of a book out of an English text or a TXT file.
import { readDataFile } from '../../lib/data-files.js';
import { delegate } from '../../lib/delegate.js';
import { closest, find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { randomEventId } from '../../lib/ids.js';
import { openModal } from '../../lib/modal.js';
import { decodeText } from '../../lib/text-file.js';
import {
  isEnglishTerm,
  normalizeVocabularyDisplay,
  normalizeVocabularyText,
} from '../../lib/vocabulary-text.js';
import { showFormError, whileFormWaits } from '../../ui/index.js';
import {
  CANDIDATE_FORM,
  MATERIAL_FORM,
  SOURCES,
  candidateRows,
  candidateSheet,
  materialSheet,
  selectedCount,
} from './views.js';

/** @typedef {ReturnType<typeof newDraft>} MaterialDraft */

const LARGEST_FILE_BYTES = 2 * 1024 * 1024;
const MOST_CANDIDATES = 1500;

function newDraft() {
  return {
    title: '',
    /** What was pasted. A file's text is not kept. */
    text: '',
    sourceType: /** @type {keyof typeof SOURCES} */ ('article'),
    requestId: '',
    candidates: /** @type {import('./matcher.js').MaterialCandidate[]} */ ([]),
    page: 0,
  };
}

/**
 * @param {object} options
 * @param {Pick<App, 'fence'>} options.app
 * @param {typeof LumaquillMaterialImport.createMatcher} options.createMatcher
 * @param {WordbookComposer['previewWordSelection']} options.previewWordSelection
 */
export function create({ app, createMatcher, previewWordSelection }) {
  let draft = newDraft();
  /** @type {ReturnType<typeof createMatcher> | undefined} */
  let matcher;

  async function loadMatcher() {
    return (matcher ??= createMatcher(await readIndex()));
  }

  function reset() {
    draft = newDraft();
  }

  function showMaterialImportComposer() {
    openModal(materialSheet(draft), { kind: 'material-import' });
  }

  function showMaterialCandidateReview() {
    openModal(candidateSheet(draft), { kind: 'material-candidates' });
  }

  /** @param {HTMLInputElement} chooser */
  async function handleBrowserMaterialFile(chooser) {
    const [file, form] = [chooser.files?.[0], chooser.form];
    if (!file || !form) return;
    await analyze(form, 'txt', '正在本地读取 TXT...', () => readTextFile(file));
    chooser.value = '';
  }

  /** @param {HTMLFormElement} form */
  function analyzeMaterialText(form) {
    return analyze(form, 'article', '正在分析...', async () => draft.text);
  }

  /**
   * @param {HTMLFormElement} form
   * @param {MaterialDraft['sourceType']} sourceType
   * @param {string} busyLabel
   * @param {() => Promise<string>} readText
   */
  async function analyze(form, sourceType, busyLabel, readText) {
    const isCurrent = app.fence();
    try {
      const { candidates } = await whileFormWaits(form, busyLabel, async () => {
        const text = await readText();
        return (await loadMatcher()).analyze(text, { maxCandidates: MOST_CANDIDATES });
      });
      if (!isCurrent() || !form.isConnected) return;
      const title = draft.title.trim() || SOURCES[sourceType].defaultTitle;
      Object.assign(draft, { title, sourceType, candidates, page: 0, requestId: randomEventId() });
      showMaterialCandidateReview();
    } catch (error) {
      showFormError(form, errorMessage(error, '材料分析失败'));
    }
  }

  /** @param {HTMLInputElement} control Its name is the member of the draft, or of its row's candidate. */
  function edit(control) {
    const { name, type, checked, value, form } = control;
    const row = closest(control, '[data-row]')?.dataset.row;
    Object.assign(row ? draft.candidates[Number(row)] : draft, {
      [name]: type === 'checkbox' ? checked : value,
    });
    draft.requestId = randomEventId();
    if (form && type === 'checkbox') find(form, '[data-selected-count]').textContent = selectedCount(draft);
  }

  /** @param {boolean} selected */
  function selectAll(selected) {
    for (const candidate of draft.candidates) candidate.selected = selected;
    draft.requestId = randomEventId();
    repaintRows();
  }

  /** @param {number} page */
  function turnTo(page) {
    draft.page = page;
    repaintRows();
    find(document, '[data-candidate-rows] input').focus();
  }

  function repaintRows() {
    paint(find(document, '[data-candidate-rows]'), candidateRows(draft));
    find(document, '[data-selected-count]').textContent = selectedCount(draft);
  }

  /** @param {HTMLFormElement} form */
  async function previewMaterialCandidates(form) {
    try {
      const { title, sourceType, requestId } = draft;
      if (!title.trim()) throw new Error('请填写词书名称');
      const words = {
        title,
        sourceType,
        requestId,
        items: selectedItems(draft),
        back: showMaterialCandidateReview,
        saved: reset,
      };
      await whileFormWaits(form, '正在匹配...', () => previewWordSelection(words, () => form.isConnected));
    } catch (error) {
      showFormError(form, errorMessage(error, '匹配失败，请稍后重试'));
    }
  }

  return {
    loadMatcher,
    showMaterialImportComposer,
    handleBrowserMaterialFile,
    analyzeMaterialText,
    showMaterialCandidateReview,
    previewMaterialCandidates,
    reset,
    handleClick: delegate({
      '[data-action="import-material"], [data-action="back-to-material-import"]': showMaterialImportComposer,
      '[data-action="choose-material-file"]': () => find(document, `#${MATERIAL_FORM} [type="file"]`).click(),
      '[data-action="material-select-all"]': () => selectAll(true),
      '[data-action="material-select-none"]': () => selectAll(false),
      '[data-material-page]': ({ dataset }) => turnTo(Number(dataset.materialPage)),
    }),
    handleInput: delegate({ [`#${MATERIAL_FORM} .input, #${CANDIDATE_FORM} input`]: edit }),
    handleChange: delegate({ [`#${MATERIAL_FORM} [type="file"]`]: handleBrowserMaterialFile }),
    handleSubmit: delegate({
      [`#${MATERIAL_FORM}`]: analyzeMaterialText,
      [`#${CANDIDATE_FORM}`]: previewMaterialCandidates,
    }),
  };
}

async function readIndex() {
  try {
    return await readDataFile('material_match_index.json', '本地词库读取失败');
  } catch (error) {
    const { message, cause } = /** @type {Error} */ (error);
    throw new Error(`${message}（${errorMessage(cause)}）`, { cause: error });
  }
}

/** @param {File} file */
async function readTextFile(file) {
  if (file.type !== 'text/plain' && !/\.txt$/i.test(file.name)) {
    throw new Error('浏览器仅支持 TXT；PDF 和图片请在 Android APP 中使用设备端 OCR。');
  }
  if (file.size > LARGEST_FILE_BYTES) throw new Error('TXT 文件过大，最大支持 2 MB');
  const content = await file.arrayBuffer().catch((cause) => {
    throw new Error('TXT 文件读取失败，请重新选择', { cause });
  });
  return decodeText(content);
}

/** @param {MaterialDraft} draft */
function selectedItems({ candidates, sourceType }) {
  const items = new Map();
  for (const candidate of candidates.filter(({ selected }) => selected)) {
    const inputText = normalizeVocabularyDisplay(candidate.inputText);
    if (!isEnglishTerm(inputText)) throw new Error(`“${inputText}”格式不正确`);
    const sourceMetadata = {
      source_kind: sourceType,
      frequency: candidate.frequency,
      observed_forms: candidate.observedForms,
    };
    const key = normalizeVocabularyText(inputText);
    if (!items.has(key)) items.set(key, { inputText, meaningZh: candidate.meaningZh.trim(), sourceMetadata });
  }
  if (!items.size) throw new Error('请至少选择一个候选词');
  return [...items.values()];
}
