// The distinction sheet's state: what has been asked of the AI for each pair, and what is unfolded.
import { errorDetails, errorMessage } from '../../lib/errors.js';
import { createQuota } from './quota.js';

/** @import { Preset } from './preset.js' */

/**
 * @typedef {object} Subject The wrong answer that is on show.
 * @property {import('./preset.js').Context} context
 * @property {StudyItem} item the target
 * @property {boolean} onlyIfPrepared otherwise the option's own detail is the better thing to show
 * @property {() => void} excludeSelected keeps the chosen word out of this item's later questions
 *
 * @typedef {object} Options
 * @property {typeof LumaquillStudyDistinction} distinction
 * @property {Pick<App['cloud'], 'generateWordDistinction' | 'getWordDistinctionQuota'>} cloud
 * @property {() => Subject | null} getSubject
 * @property {() => ItemStudyJoins['notes']} getNotes
 * @property {(item: StudyItem) => void} openNote
 * @property {(message: string) => void} toast
 * @property {() => void} repaint
 *
 * @typedef {Pick<import('./sheet.js').SheetView, 'result' | 'running' | 'showsResult' | 'showsOthers' | 'error'>
 *   & { request: AbortController }} Entry
 */

const MAX_ENTRIES = 64;
const BOTH_FIT = '这两个选项在本题释义下均可成立，后续出题将替换该选项，本次辨析不扣次数。';

/** @param {Options} options */
export function create({ distinction, cloud, getSubject, getNotes, openNote, toast, repaint }) {
  /** @type {Map<string, Entry>} */
  const entries = new Map();
  const quota = createQuota({
    read: (signal) => cloud.getWordDistinctionQuota({ signal }),
    onChange: repaint,
  });

  /** @param {string} key */
  function entryFor(key) {
    const entry = entries.get(key) ?? {
      result: null,
      running: false,
      showsResult: false,
      showsOthers: false,
      error: '',
      request: new AbortController(),
    };
    entries.set(key, entry);
    if (entries.size > MAX_ENTRIES) drop([...entries.keys()][0]);
    return entry;
  }

  /** @param {string} key */
  function drop(key) {
    entries.get(key)?.request.abort();
    entries.delete(key);
  }

  function current() {
    const subject = getSubject();
    const preset = subject && distinction.buildPreset(subject.context);
    if (!subject || !preset || (subject.onlyIfPrepared && !preset.hasPreset)) return null;
    const entry = entryFor(preset.key);
    const blocks = {
      distinction: distinction.noteBlock(entry.result ?? preset, entry.showsOthers ? preset.options : []),
      usage: entry.result ? distinction.usageBlock(entry.result) : '',
    };
    return { subject, preset, entry, blocks };
  }

  /** @returns {import('../../lib/html.js').Content} Nothing when the question has no distinction. */
  function markup() {
    const shown = current();
    if (!shown) return null;
    const { subject, preset, entry, blocks } = shown;
    quota.refresh();
    const note = getNotes()?.textOf(subject.item);
    const noted =
      note == null
        ? null
        : { distinction: note.includes(blocks.distinction), usage: note.includes(blocks.usage) };
    return distinction.sheetMarkup({ ...entry, preset, noted, quotaLine: quota.line() });
  }

  /**
   * @param {Subject} subject
   * @param {Preset} preset
   * @param {Entry} entry
   */
  async function ask(subject, preset, entry) {
    if (entry.running) return;
    const { signal } = entry.request;
    Object.assign(entry, { running: true, error: '' });
    repaint();
    try {
      const answer = await cloud.generateWordDistinction(distinction.aiRequest(preset), { signal });
      if (signal.aborted) return;
      quota.accept(answer.quota);
      Object.assign(entry, {
        result: distinction.validDistinction(answer.distinction, preset),
        showsResult: true,
      });
    } catch (error) {
      if (signal.aborted) return;
      const bothFit = errorDetails(error).code === 'AMBIGUOUS_QUESTION';
      if (bothFit) subject.excludeSelected();
      entry.error = bothFit ? BOTH_FIT : errorMessage(error, '辨析失败，请重试');
      quota.refresh(true);
    }
    entry.running = false;
  }

  /**
   * @param {StudyItem} item
   * @param {string} block
   */
  async function note(item, block) {
    const notes = getNotes();
    if (!notes || notes.textOf(item).includes(block)) openNote(item);
    else
      toast(
        await notes
          .append(item, block, () => openNote(item))
          .catch((error) => errorMessage(error, '笔记保存失败，请重试')),
      );
  }

  /** @param {string | undefined} action a button's `data-distinction` */
  async function act(action) {
    const shown = current();
    if (!shown) return;
    const { subject, preset, entry, blocks } = shown;
    if (action === 'toggle-result') entry.showsResult = !entry.showsResult;
    else if (action === 'toggle-others') entry.showsOthers = !entry.showsOthers;
    else if (action === 'ask') await ask(subject, preset, entry);
    else await note(subject.item, action === 'note' ? blocks.distinction : blocks.usage);
    repaint();
  }

  function reset() {
    [...entries.keys()].forEach(drop);
    quota.reset();
  }

  return Object.freeze({ markup, act, reset });
}
