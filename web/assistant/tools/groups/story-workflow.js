import { plainMeaning } from '../../../lib/meanings.js';
import { failure } from '../../failure.js';
import { needsInput } from '../../results.js';
import { matchAccounts, resolveStudents } from '../accounts.js';
import { readBackFailed } from '../confirmed-writes.js';
import { TEACHERS, requireRole } from '../definition.js';
import { textOfItem } from '../library-items.js';
import { enumeration, id, integer, object, text } from '../schema.js';
import { normalized } from '../values.js';
import { fixedWorkflow } from '../workflow.js';

/** @import { Row, ToolCall } from '../types.js' */
/** @import { Steps } from '../workflow.js' */

const NAME = 'generate_study_story';
const [FEWEST_WORDS, MOST_WORDS] = [3, 500];
/** @type {Record<string, string>} */
const SCOPE_LABELS = { 'today-new': '今日新学', 'today-review': '今日复习', weak: '薄弱词' };

/** @type {import('../types.js').ToolGroup} */
export const storyWorkflow = () => [
  {
    name: NAME,
    title: '生成学习文章',
    description:
      '一次完成按真实学情生成记忆文章：读取本人或有权管理学生的今日新学、今日复习或薄弱词，调用原记忆文章生成并保存到本机，再回读结果。' +
      '内部解析学生、词条和数量，不用模型查表搬运词表；原学习记录不改，未能完整读到的词不得忽略。可completeAfterTools:true。',
    inputSchema: object(
      {
        scope: enumeration(...Object.keys(SCOPE_LABELS)),
        studentId: id,
        studentQuery: text(200),
        quantity: integer(FEWEST_WORDS, MOST_WORDS),
        level: text(60),
        title: text(80),
      },
      ['scope'],
    ),
    needs: { tools: ['get_weak_words', 'generate_memory_story', 'get_article'], actions: ['getStudyItems'] },
    preserveOnEdit: true,
    planningHints: [
      '今日新学编故事',
      '今日复习编故事',
      '薄弱词故事',
      '错词故事',
      '今天学过的词编文章',
      '记忆文章',
    ],
    run: (args, call) => fixedWorkflow(NAME, args, call, (steps) => writeStories(args, call, steps)),
  },
];

/**
 * @param {ToolArguments} args
 * @param {ToolCall} call
 * @param {Steps} steps
 */
async function writeStories(args, call, steps) {
  const { scope, quantity, level, title = '' } = args;
  const studentId = await studentMeant(args, call);
  const studied = await steps.run('study-items', async (context) => {
    const answer = await (scope === 'weak'
      ? call.tool('get_weak_words', { studentId }, context)
      : call.action('getStudyItems', { scope, studentId }, context));
    // Checked within the step, since an incomplete list that was stored could never be read again.
    return answer.ok === false || answer.requiresInput ? answer : { hints: meaningHints(answer) };
  });
  /** @type {{ word: string, meaning: string }[]} */
  const hints = studied.hints.slice(0, quantity);
  const question = questionAbout(hints.length, quantity);
  if (question) return needsInput(question);

  const request = { words: hints.map(({ word }) => word), meaningHints: hints, save: true, level, title };
  const stories = await steps.tool('generate', 'generate_memory_story', request, savedStories);
  const articles = await readBackStories(stories, steps);
  return {
    ...{
      saved: true,
      verified: true,
      studentId,
      scope,
      wordCount: hints.length,
      articleCount: articles.length,
    },
    summary: `已用${SCOPE_LABELS[scope]}的${hints.length}个词生成并保存${articles.length}篇记忆文章`,
    articles,
    links: articles.map(({ title: label, articleId }) => ({
      label,
      route: 'article-detail',
      params: { articleId },
    })),
  };
}

/**
 * @param {ToolArguments} args
 * @param {ToolCall} call
 * @returns {Promise<string>}
 */
async function studentMeant({ studentId, studentQuery }, call) {
  const namesOther =
    studentQuery && !matchAccounts(call.profile ? [call.profile] : [], studentQuery).exact.length;
  if (studentId ? studentId === call.owner : !namesOther) return call.owner;
  requireRole(call, TEACHERS);
  const students = await resolveStudents(call, { studentIds: studentId ? [studentId] : [], studentQuery });
  if (students.length !== 1) throw failure('STUDENT_REQUIRED', '请指定一名学生');
  return students[0].id;
}

/** @param {ToolResult} answer */
function meaningHints({ items, complete, incomplete }) {
  /** @param {string} message */
  const unusable = (message) => failure('STUDY_CONTENT_INCOMPLETE', message);
  if (complete === false || incomplete === true) throw unusable('学习词条尚未完整读取，请联网后继续');
  if (!Array.isArray(items)) throw unusable('学习资料返回格式无效');
  const hints = items.map((item) => ({
    word: textOfItem(item),
    meaning: plainMeaning(item.meaning_zh || item.meaning || ''),
  }));
  if (hints.some(({ word }) => !word)) throw unusable('部分学习词条尚未取得英文内容，请继续读取');
  return [...new Map(hints.map((hint) => [normalized(hint.word), hint])).values()];
}

/**
 * @param {number} count
 * @param {number} [quantity]
 */
function questionAbout(count, quantity = 0) {
  if (count < FEWEST_WORDS) return `当前范围只有${count}个词，记忆文章需要至少3个，请选择更多词汇`;
  if (count > MOST_WORDS) return `当前范围有${count}个词，请明确选择最多500个生成记忆文章`;
  return count < quantity ? `当前范围只有${count}个词，少于要求的${quantity}个，请调整数量` : '';
}

/** @param {ToolResult} stories */
function savedStories({ saved, articles }) {
  if (!saved || !articles?.length) throw failure('WORKFLOW_STORY_UNCONFIRMED', '记忆文章尚未全部保存');
  if (articles.some((/** @type {Row} */ article) => !article.articleId || !article.saved))
    throw failure('WORKFLOW_STORY_UNCONFIRMED', '记忆文章缺少保存回执');
}

/**
 * @param {ToolResult} stories
 * @param {Steps} steps
 */
async function readBackStories({ articles }, steps) {
  /** @type {Row[]} */
  const confirmed = [];
  for (const [index, { articleId }] of articles.entries()) {
    const article = await steps.tool(
      `readback:${index}`,
      'get_article',
      { articleId, limit: 1 },
      (result) => {
        const hasTexts = result.contentCharacters > 0 && result.translationCharacters > 0;
        if (!hasTexts) throw readBackFailed('记忆文章正文或译文回读不完整');
      },
    );
    confirmed.push({ articleId, title: article.title, revision: article.revision, saved: true });
  }
  return confirmed;
}
