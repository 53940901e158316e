// The words that are due, and marking some of them as mastered once the learner has seen the list and agreed.

import { keyOf, progressStateKey, studyItemCacheKey, wordIdOf } from '../../lib/items.js';
import { plainMeaning } from '../../lib/meanings.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { uploadNow } from './waiting.js';

/** @import { GuardedAction, Work } from '../guard.js' */

const DEFAULT_PAGE_LENGTH = 50;
const MOST_WORDS = 200;
const SHOWN = { meaningLength: 24, unmatched: 10, mastered: 15 };

/** @param {StudyItem} item */
const describe = (item) => ({ id: studyItemCacheKey(item), word: item.word, meaning: plainMeaning(item) });
/** @param {StudyItem[]} items */
const wordsOf = (items) => items.map(({ word }) => word);

/** @param {App} app */
export function reviewWordActions(app) {
  /** @type {{ key: string, signature: string, userTurn: number, items: StudyItem[] } | null} */
  let preview = null;

  /** @type {(work: Work, history: boolean) => Promise<StudyItem[]>} */
  function dueItems({ settled }, history) {
    const { allDueProgressEntries, historicalDueProgressEntries } = app.progress;
    const entries = [...allDueProgressEntries(), ...(history ? historicalDueProgressEntries() : [])];
    const distinct = new Map(entries.map((entry) => [entry.identity, entry]));
    return settled(app.studyItems.warmDueStudyItems({ entries: [...distinct.values()] }));
  }

  /** @type {GuardedAction} */
  async function listReviewWords({ scope, query, offset = 0, limit = DEFAULT_PAGE_LENGTH }, work) {
    const matches = (await dueItems(work, scope === 'history')).filter(({ word, meaning }) =>
      [word, meaning].some((text) => keyOf(text).includes(keyOf(query))),
    );
    const items = matches.slice(offset, offset + limit).map((item) => {
      const record = app.progress.progressFor(item);
      return {
        ...describe(item),
        contentType: item.contentType,
        status: record?.status ?? 'learning',
        reviewCount: record?.reviewCount ?? 0,
        wrongCount: record?.wrongCount ?? 0,
        weaknessScore: record?.weaknessScore ?? 0,
      };
    });
    return { total: matches.length, offset, limit, hasMore: offset + limit < matches.length, items };
  }

  /** @type {(entries: string[], due: StudyItem[], previewed: StudyItem[]) => { candidates: StudyItem[], mastered: StudyItem[], notFound: string[] }} */
  function sortOut(entries, due, previewed) {
    /** @type {Map<string, StudyItem>} Of several items with one spelling, the due one is meant. */
    const byName = new Map();
    for (const item of [...app.book.words(), ...previewed, ...due]) {
      for (const name of [studyItemCacheKey(item), wordIdOf(item), item.word]) byName.set(keyOf(name), item);
    }
    const named = [...new Set(entries.flatMap((entry) => byName.get(keyOf(entry)) ?? []))];
    const mastered = named.filter(app.marks.isManualMastered);
    const candidates = named.filter((item) => due.includes(item) && !mastered.includes(item));
    /** @type {Set<StudyItem | undefined>} */
    const placed = new Set([...mastered, ...candidates]);
    const notFound = entries.filter((entry) => !placed.has(byName.get(keyOf(entry))));
    return { candidates, mastered, notFound };
  }

  /** @param {StudyItem} item */
  function isMasteredOnServer(item) {
    const { marks, progress, events } = app.state.pendingSync;
    const hasEvent = events.some(
      ({ word_id: id, metadata }) => id === wordIdOf(item) && metadata.source === 'manual_master',
    );
    const isWaiting = hasEvent || marks[studyItemCacheKey(item)] || progress[progressStateKey(item)];
    return app.marks.isManualMastered(item) && !isWaiting;
  }

  /** @type {(items: StudyItem[], work: Work) => Promise<void>} */
  async function confirmOnServer(items, work) {
    if (!items.every(isMasteredOnServer)) await uploadNow(app, work);
    if (!items.every(isMasteredOnServer))
      throw failure('ASSISTANT_SAVE_PENDING', '斩词已保存在本机，尚未同步到云端，请联网后重试');
  }

  /** @type {GuardedAction} */
  async function batchMasterWords({ words, confirmed }, work) {
    const entries = checkedEntries(words);
    const { taskId, userTurn } = work.context;
    const key = `${work.owner}|${taskId}`;
    const shown = preview?.key === key ? preview : null;
    const { candidates, mastered, notFound } = sortOut(
      entries,
      await dueItems(work, true),
      shown?.items ?? [],
    );
    const others = { alreadyMastered: wordsOf(mastered), notFound };

    if (candidates.length) {
      const signature = candidates.map(studyItemCacheKey).sort().join('|');
      // The model's `confirmed` counts only if the learner has spoken since seeing this very list.
      if (confirmed !== true || shown?.signature !== signature || userTurn <= shown.userTurn) {
        preview = { key, signature, userTurn, items: candidates };
        return { ...askToConfirm(candidates, notFound), ...others };
      }
      for (const item of candidates) app.marks.toggleManualMaster(item, true);
      app.screens.refresh();
    }
    await confirmOnServer([...candidates, ...mastered], work);
    const saved = candidates.length + mastered.length > 0;
    const masteredWords = wordsOf(candidates);
    const outcome = { masteredCount: candidates.length, masteredWords, ...others };
    return {
      saved,
      verified: saved,
      goalCompleted: saved,
      ...outcome,
      summary: summaryOf(masteredWords, saved),
    };
  }

  return { listReviewWords, batchMasterWords };
}

/** @param {string[]} words */
function checkedEntries(words) {
  const entries = words.map((word) => word.trim()).filter(Boolean);
  if (!entries.length) throw failure('INVALID_ARGUMENTS', '请提供要标记为已掌握的单词列表');
  if (entries.length > MOST_WORDS) throw failure('INVALID_ARGUMENTS', '单次最多批量标记200个词条');
  return entries;
}

/** @type {(candidates: StudyItem[], notFound: string[]) => ToolResult} */
function askToConfirm(candidates, notFound) {
  const listed = candidates.map(
    ({ word, meaning }) => `${word}（${meaning.replace(/\s+/g, ' ').slice(0, SHOWN.meaningLength)}）`,
  );
  const unmatched = notFound.length ? `（未匹配：${notFound.slice(0, SHOWN.unmatched).join('、')}）` : '';
  const heading = `以下共 ${candidates.length} 个词拟标记为已掌握（斩词），请确认是否执行：`;
  return needsInput(`${heading}\n${listed.join('、')}${unmatched}`, {
    requiresConfirmation: true,
    candidates: candidates.map(describe),
    options: [
      { label: `确认将这 ${candidates.length} 个词标记为已掌握`, value: '确认斩掉这些单词' },
      { label: '取消', value: '取消' },
    ],
  });
}

/** @type {(words: string[], anyMastered: boolean) => string} */
function summaryOf(words, anyMastered) {
  if (!anyMastered) return '在待复习词库中没有找到对应的词条';
  if (!words.length) return '这些词此前都已标记为已掌握，无需重复操作';
  const more = words.length > SHOWN.mastered ? ' 等' : '';
  return `已将 ${words.length} 个词标记为已掌握：${words.slice(0, SHOWN.mastered).join('、')}${more}`;
}
