// Translates one section, storing each step, so that an interruption costs at most the request under way.
import { usesLineBreaks } from '../reader/reading-text.js';
import { editArticle, sectionOf, withSection } from '../store/edit.js';
import { ALIGNMENT, planBatches } from './chunks.js';
import { translatedSection, wholeTexts } from './join.js';

/**
 * @typedef {object} TranslationRun
 * @property {ArticleLibrary} library
 * @property {import('../../backend/client/index.js').Cloud['translateArticle']} translateArticle
 * @property {string} ownerId
 * @property {AbortSignal} signal
 * @property {() => void} assertCurrent
 * @property {(article: ArticleRecord) => void} onSaved
 * @property {() => void} onAnswer
 */

const CONTENT_CHANGED = '文章内容已修改，请重新选择翻译';
/** Files bring form feeds and the like, which the gateway refuses. */
const CONTROL_CHARACTERS = /(?![\t\n\r])\p{Cc}/gu;

/**
 * @param {TranslationRun} run
 * @param {string} articleId
 * @param {string | null} chapterId
 */
export async function translateSection(run, articleId, chapterId) {
  const { library, ownerId, assertCurrent } = run;
  const article = await library.get(ownerId, articleId);
  assertCurrent();
  if (!article) throw new Error('文章已删除');
  const section = sectionOf(article, chapterId);
  if (!section) throw new Error(CONTENT_CHANGED);

  /** @param {(latest: ArticleRecord) => ArticleRecord} change */
  const save = async (change) => {
    const saved = await editArticle(library, { ownerId, articleId, assertCurrent }, (latest) => {
      if (!hasSameText(section, sectionOf(latest, chapterId))) throw new Error(CONTENT_CHANGED);
      return change(latest);
    });
    run.onSaved(saved);
  };
  /** @param {TranslationBatch[]} translationBatches */
  const saveBatches = (translationBatches) =>
    save((latest) => withSection(latest, chapterId, { translationBatches }));

  const batches = planBatches(section, usesLineBreaks(article));
  const waiting = batches.filter(({ content }) => !content);
  for (const batch of waiting) batch.operationId ||= newOperationId();
  for (const batch of waiting) {
    await saveBatches(batches);
    Object.assign(batch, await request(run, batch));
    run.onAnswer();
  }

  let fields;
  try {
    fields = translatedSection(section, batches);
  } catch (error) {
    // Asking again under the same operation ids would only bring the same answers.
    await saveBatches([]);
    throw error;
  }
  await save((latest) => withTranslation(latest, chapterId, fields));
}

/**
 * @param {TranslationRun} run
 * @param {TranslationBatch} batch
 */
async function request(
  { translateArticle, signal, assertCurrent },
  { source, operationId, targetLanguage, lineBreaks },
) {
  const options = { operationId, targetLanguage, lineBreaks, signal };
  const answer = await translateArticle(source.replace(CONTROL_CHARACTERS, ' '), {
    ...options,
    alignment: ALIGNMENT,
  });
  assertCurrent();
  const { content, provider, model, sentencePairs, paragraphPairs } = answer;
  if (!content?.trim()) throw new Error('AI 未返回译文，请重试');
  if (!sentencePairs?.length || !paragraphPairs?.length) throw new Error('AI 未返回逐句对照译文，请重试');
  return { content, provider, model, sentencePairs, paragraphPairs };
}

/**
 * @param {ArticleRecord} article
 * @param {string | null} chapterId
 * @param {Partial<ArticleSection>} fields
 */
function withTranslation(article, chapterId, fields) {
  const next = withSection(article, chapterId, fields);
  const texts = chapterId === null ? {} : wholeTexts(article, next.chapters);
  return { ...next, ...texts, excerpt: '', updatedAt: Date.now() };
}

/**
 * @param {ArticleSection} before
 * @param {ArticleSection | undefined} after
 */
function hasSameText(before, after) {
  return (
    before.content === after?.content &&
    before.translation === after.translation &&
    before.translatedFromLanguage === after.translatedFromLanguage
  );
}

function newOperationId() {
  if (!globalThis.crypto?.randomUUID) throw new Error('当前环境不支持 AI 翻译，请更新客户端后重试');
  return crypto.randomUUID();
}
