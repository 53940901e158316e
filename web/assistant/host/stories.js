// Memory stories: one article for each group of words.

import { LONGEST } from '../../articles/store/record.js';
import { cut, isFilled, trimmed } from '../../articles/text.js';
import { chunks, unique } from '../../lib/values.js';
import { failure } from '../failure.js';
import { articleAccess, savedReceipt } from './article-access.js';
import { childOperationId } from './child-id.js';

/** @import { GuardedAction, Work } from '../guard.js' */

const PROMPT =
  '根据目标词写一篇自然连贯的英语记忆故事，并给出完整中文译文。仅返回 JSON ' +
  '{"title":"标题","content":"英文正文","translation":"中文译文"}' +
  '。目标词尽量采用指定中文义，语言难度遵从level，避免把词硬塞成清单。';
const WORDS = { fewest: 3, most: 500, perStory: 60 };

/** @param {import('./index.js').HostOptions} options */
export function storyActions({ app, generate }) {
  /** @type {(args: ToolArguments, words: string[], offset: number, work: Work) => Promise<ToolResult>} */
  async function storyFor({ level, meaningHints = [], title, save = true }, words, offset, work) {
    const { context, settled } = work;
    const { service } = articleAccess(app.articles, work);
    const operationId = await settled(childOperationId(context.operationId, `story:${offset}`));
    const earlier = save && (await settled(service.getOperation(operationId)));
    if (earlier) return savedReceipt(earlier);

    const input = { words, level: level || 'intermediate', meaningHints, ...(title && { title }) };
    const story = await settled(generate({ kind: 'story', prompt: PROMPT, input, operationId }, context));
    if (!isFilled(story.content)) throw failure('ASSISTANT_GENERATION_INVALID', '故事正文不完整');
    const article = {
      title: cut(trimmed(title) || trimmed(story.title) || '记忆文章', LONGEST.title),
      content: story.content,
      translation: story.translation,
    };
    if (!save) return { ...article, words };
    return savedReceipt(
      await settled(service.import({ ...article, sourceName: 'AI记忆文章.txt', operationId })),
    );
  }

  /** @type {GuardedAction} */
  async function generateStory(args, work) {
    const words = unique(/** @type {string[]} */ (args.words).map(trimmed).filter(Boolean));
    if (words.length < WORDS.fewest || words.length > WORDS.most)
      throw failure('ASSISTANT_STORY_WORDS', '故事需要 3–500 个单词或词组');

    const articles = [];
    for (const [index, group] of chunks(words, WORDS.perStory).entries())
      articles.push(await storyFor(args, group, index * WORDS.perStory, work));
    const links = articles.flatMap((article) => article.links ?? []);
    return { articles, saved: args.save !== false, verified: true, count: articles.length, links };
  }

  return { generateStory };
}
