// The teaching guide: what a teacher says about each word while coaching it.
import { html } from '../../lib/html.js';
import { displayIpa, wordKeyOf } from '../../lib/items.js';
import { wordRootEquationMarkup } from '../../ui/index.js';

/** @import { Example } from '../../study/detail/examples.js' */
/** @typedef {Pick<App, 'itemStudy' | 'sourceMaterials' | 'wordDetails' | 'wordRelations'>} GuideServices */
/** @typedef {ReturnType<App['itemStudy']['reference']> & { item: StudyItem }} GuideEntry */

const MAX_RELATED_WORDS = 20;

const SOURCE_CHANGED = '账号或材料已切换，请重新读取';

/**
 * Fails unless every entry has an example with its translation, and while the account and the material stay.
 * @param {GuideServices} services
 * @param {readonly StudyItem[]} items
 * @param {() => boolean} isCurrent
 */
export async function readGuide(
  { itemStudy, sourceMaterials, wordDetails, wordRelations },
  items,
  isCurrent,
) {
  /** @type {(wanted: readonly StudyItem[], force: boolean) => Promise<unknown>} */
  const load = (wanted, force) =>
    Promise.all([
      wordDetails.warmWordStudyDetails(wanted, { force, waitForFresh: true }),
      ...wanted.map((item) => sourceMaterials.loadFor(item, force)),
    ]);
  const entries = () => items.map((item) => guideEntry(item, itemStudy.reference(item)));
  const withoutExample = () => entries().flatMap(({ item, examples }) => (examples.length > 0 ? [] : item));

  await Promise.all([load(items, false), wordRelations.load()]);
  if (!isCurrent()) throw new Error(SOURCE_CHANGED);
  if (wordRelations.view().status === 'error') throw new Error('词根资料读取失败，请重试');
  await load(withoutExample(), true);
  if (!isCurrent()) throw new Error(SOURCE_CHANGED);
  const lacking = withoutExample().map(({ word }) => word);
  if (lacking.length > 0)
    throw new Error(`以下词条缺少可用双语例句：${lacking.join('、')}。请补齐后重新导出。`);
  return entries().map(entryMarkup);
}

/**
 * @param {StudyItem} item
 * @param {Omit<GuideEntry, 'item'>} reference
 * @returns {GuideEntry}
 */
function guideEntry(item, reference) {
  const own = reference.examples.filter(({ english, chinese }) => english && chinese);
  return { ...reference, item, examples: withSupplement(own, wordKeyOf(item)) };
}

/**
 * @param {Example[]} examples
 * @param {string} word
 * @returns {Example[]}
 */
function withSupplement(examples, word) {
  const { entries } = LumaquillCoachingGuideExamples;
  if (!Object.hasOwn(entries, word)) return examples;
  const { english, chinese, source_label, meaning_focus, append } = entries[word];
  const supplement = { english, chinese, label: [source_label, meaning_focus].filter(Boolean).join(' · ') };
  return append ? [...examples, supplement] : [supplement];
}

/**
 * @param {GuideEntry} entry
 * @param {number} index
 */
function entryMarkup({ item, meaning, roots, examples }, index) {
  const ipa = displayIpa(item.ipaUk || item.ipaUs);
  const equation = wordRootEquationMarkup(item.word, roots);
  const related = (roots?.relatedWords ?? [])
    .slice(0, MAX_RELATED_WORDS)
    .map((other) => `${other.word} ${other.meaning}`);
  return html`<article class="guide-entry">
    <h2>${index + 1}. ${item.word} ${ipa && html`<small>/${ipa}/</small>`}</h2>
    ${meaning.split('\n').map((line) => html`<p>${line}</p>`)}
    ${equation && html`<p>${equation}</p>`}
    ${related.length > 0 && html`<p><small>同根词：${related.join('；')}</small></p>`}
    ${examples.map(exampleMarkup)}
  </article>`;
}

/** @param {Example} example */
function exampleMarkup({ english, chinese, label }) {
  return html`<div class="guide-example">
    <p lang="en">${english}</p>
    <p>${chinese} <small>${label}</small></p>
  </div>`;
}
