// Translates an article chunk by chunk. Each answer is stored, and the article is written once, at the end.

import { wholeTexts } from '../../articles/translation/join.js';
import { failure } from '../failure.js';
import { needsInput } from '../results.js';
import { articleAccess, savedReceipt } from './article-access.js';
import { childOperationId } from './child-id.js';

/** @import { GuardedAction, Work } from '../guard.js' */
/** @typedef {{ source: string, revision: number, target: ArticleLanguage, chunks: string[], results: string[] }} Progress */

const PROMPT =
  '翻译所给文章片段。保留全部段落顺序、专有名词和数字，不概括、不删减；语言方向遵从direction。仅返回JSON ' +
  '{"translation":"当前片段的完整译文"}。';
const WHOLE_SCOPES = ['', 'all', '全文'];
const SAME_LANGUAGE = {
  en: '所选内容的原文已是英文，不能再译成英文。要译成中文吗？',
  zh: '所选内容的原文已是中文，不能再译成中文。要译成英文吗？',
};

/** @param {import('./index.js').HostOptions} options */
export function translationActions({
  app,
  generate,
  generationStorage,
  translationSource,
  translationChunks,
}) {
  /**
   * @param {ArticleRecord} article
   * @param {ArticleSection} section
   * @returns {Progress}
   */
  function plan({ revision }, section) {
    const { source, targetLanguage: target } = translationSource(section);
    const chunks = translationChunks(source, target, { lineBreaks: true });
    if (!chunks.length || chunks.join('') !== source)
      throw failure('ASSISTANT_GENERATION_INVALID', '文章分段不完整，请重新读取');
    return { source, revision, target, chunks, results: chunks.map(() => '') };
  }

  /** @type {(article: ArticleRecord, section: ArticleSection, work: Work) => Promise<ArticleSection>} */
  async function translateSection(article, section, { owner, context, settled }) {
    const label = section === article ? 'article' : section.id;
    const key = [owner, 'translation', context.operationId, article.id, label].join(':');
    const planned = plan(article, section);
    /** @type {Progress} */
    const progress = (await settled(generationStorage.get(key))) ?? planned;
    const { source, revision, target, chunks, results } = progress;
    if (source !== planned.source || revision !== planned.revision || target !== planned.target)
      throw failure('ARTICLE_REVISION_CONFLICT', '文章或翻译方向已变化，请重新发出翻译指令');

    for (const [index, content] of chunks.entries()) {
      if (results[index]) continue;
      const step = ['translate', label, revision, target, index].join(':');
      const operationId = await settled(childOperationId(context.operationId, step));
      const input = { content, direction: target, partIndex: index + 1, partCount: chunks.length };
      const { translation } = await settled(
        generate({ kind: 'article_translation', prompt: PROMPT, input, operationId }, context),
      );
      if (typeof translation !== 'string' || !translation.trim())
        throw failure('ASSISTANT_GENERATION_INVALID', '没有生成有效译文');
      results[index] = translation.trim();
      await settled(generationStorage.put(key, progress));
    }
    return translated(section, progress);
  }

  /** @type {GuardedAction} */
  async function translateArticle(args, work) {
    const { service, read, rewrite } = articleAccess(app.articles, work);
    const { operationId } = work.context;
    const { record } = await read(args.articleId);
    const earlier = await work.settled(service.getOperation(operationId));
    if (earlier) return savedReceipt(earlier);

    const sections = chosenSections(record, args);
    if (!sections) {
      const options = record.chapters.map(({ id, title }) => ({ label: title, value: id }));
      return needsInput('请选择实际章节或全文翻译。', { options });
    }
    // A text "translated" into its own language would take the place of the original or of its translation.
    const asked = /** @type {ArticleLanguage | 'auto'} */ (args.direction ?? 'auto');
    if (asked !== 'auto' && sections.some((section) => translationSource(section).targetLanguage !== asked))
      return needsInput(SAME_LANGUAGE[asked]);

    const done = [];
    for (const section of sections) done.push(await translateSection(record, section, work));

    const { id: articleId, revision: expectedRevision, title, content, chapters } = record;
    const onlyGainsTranslation = !chapters.length && done[0].translatedFromLanguage !== 'zh';
    const update = { articleId, expectedRevision, operationId, title, content };
    const result = onlyGainsTranslation
      ? await work.settled(service.update({ ...update, translation: done[0].translation }))
      : await rewrite(withSections(record, done));
    const translatedChapterIds = chapters.length ? done.map(({ id }) => id) : [];
    return { ...savedReceipt(result), verified: true, translatedChapterIds };
  }

  return { translateArticle };
}

/**
 * Null when the request names a chapter that the article does not have.
 * @param {ArticleRecord} article
 * @param {ToolArguments} args
 * @returns {ArticleSection[] | null}
 */
function chosenSections(article, { chapterIds = [], scope = '' }) {
  const { chapters } = article;
  if (chapterIds.length) {
    const chosen = chapters.filter(({ id }) => chapterIds.includes(id));
    return chosen.length === new Set(chapterIds).size ? chosen : null;
  }
  if (WHOLE_SCOPES.includes(scope))
    return chapters.length ? chapters.filter(({ content }) => content) : [article];
  const named = chapters.filter(({ id, title }, index) => [id, title, String(index + 1)].includes(scope));
  return named.length ? named : null;
}

/**
 * The English always becomes the text to read.
 * @param {ArticleSection} section
 * @param {Progress} progress
 * @returns {ArticleSection}
 */
function translated(section, { source, target, results }) {
  const text = results.join('\n\n');
  const stale = { sentencePairs: [], paragraphPairs: [], translationBatches: [], sentenceTranslations: {} };
  if (target === 'zh') return { ...section, ...stale, translation: text };
  const languages = /** @type {const} */ ({ sourceLanguage: 'en', translatedFromLanguage: 'zh' });
  return { ...section, ...stale, ...languages, content: text, translation: source };
}

/**
 * @param {ArticleRecord} article
 * @param {ArticleSection[]} sections
 * @returns {ArticleRecord}
 */
function withSections(article, sections) {
  if (!article.chapters.length) return { ...article, ...sections[0] };
  const chapters = article.chapters.map((old) => sections.find(({ id }) => id === old.id) ?? old);
  return { ...article, chapters, ...wholeTexts(article, chapters) };
}
