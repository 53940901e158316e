// The story page's markup, and the changes that are made to it in place while stories are written.
import { find, findAll } from '../../lib/dom.js';
import { html, paint } from '../../lib/html.js';
import { button, card, chip, cluster, notice, page, progressBar, select, textarea } from '../../ui/index.js';
import { favoriteLabel, resultMarkup, storyCard } from './story-view.js';
import { supplementFailure } from './words.js';

/** @import { StoryProgress, StoryResult } from '../../backend/client/stories/types.js' */

export { parseWords } from './words.js';

export const status = 'ready';

const SUBMIT_LABEL = '生成记忆故事';
const LONGEST_INPUT = 12_000;

const LEVELS = [
  { value: 'beginner', label: '初中 · 短句' },
  { value: 'intermediate', label: '高中 · 自然表达' },
  { value: 'advanced', label: '大学及以上 · 丰富语境' },
];

const SAMPLE = {
  words: ['courage', 'journey', 'discover'],
  content: `# The Path Behind the Hill
## English Story
Lin had always wondered what lay behind the hill. One Saturday she found the courage to go and see. The journey took all morning, and she nearly turned back twice. At the top she was amazed to discover a small blue lake, as still as a mirror.
## 中文译文
小林一直想知道山的那边有什么。一个星期六，她鼓起勇气去看个究竟。这段旅程花了整整一上午，她有两次差点往回走。到了山顶，她惊喜地发现了一个蓝色的小湖，平静得像一面镜子。
## 目标词义
- courage：勇气
- journey：旅程
- discover：发现`,
};

/**
 * @param {HTMLElement} root
 * @param {{ words?: string[], level?: string, isGuest?: boolean }} [view]
 */
export function render(root, { words = [], level = 'intermediate', isGuest = false } = {}) {
  const library = {
    icon: 'article',
    action: 'open-article-library',
    attrs: { 'data-requires-account': true },
  };
  paint(
    root,
    page(
      {
        title: 'AI编故事背单词',
        subtitle: '把要背的词写进短篇故事，在情节里记住它们',
        actions: button('文章收藏', library),
      },
      card({}, orderForm(isGuest ? SAMPLE.words : words, level)),
      html`<div id="aiStoryStatus" role="status"></div>
        <div id="aiStoryResult" class="stack">${isGuest && storyCard('示例故事', SAMPLE)}</div>`,
    ),
  );
}

/**
 * @param {string[]} words
 * @param {string} level
 */
function orderForm(words, level) {
  /** @type {(label: string, source: string) => ReturnType<typeof chip>} */
  const fill = (label, source) =>
    chip(label, { attrs: { 'data-story-fill': source, 'data-requires-account': true } });
  return html`<form id="aiStoryForm" class="stack" novalidate>
    ${textarea({
      label: '单词或词组',
      id: 'aiStoryWords',
      name: 'words',
      value: words.join(', '),
      placeholder: '例如：courage, journey, look forward to',
      hint: '3–500 个，用逗号、分号或换行分隔',
      attrs: { maxlength: LONGEST_INPUT, spellcheck: 'false' },
    })}
    <div class="spread">
      ${cluster(fill('今日新学', 'today-new'), fill('今日复习', 'today-review'), fill('自定义', 'history'))}
      ${cluster(
        select({
          id: 'aiStoryLevel',
          name: 'level',
          items: LEVELS,
          value: level,
          compact: true,
          attrs: { 'aria-label': '难度' },
        }),
        button('重新生成', { action: 'reset-story', attrs: { hidden: true } }),
        button('取消生成', { action: 'cancel-story', attrs: { hidden: true } }),
        button(SUBMIT_LABEL, { variant: 'primary', type: 'submit' }),
      )}
    </div>
  </form>`;
}

/**
 * @param {HTMLElement} root
 * @param {boolean} loading
 */
export function setLoading(root, loading) {
  for (const control of findAll(root, '#aiStoryForm :is(textarea, select, .chip, [type="submit"])')) {
    control.toggleAttribute('disabled', loading);
  }
  find(root, '[data-action="cancel-story"]').hidden = !loading;
  find(root, '[data-action="reset-story"]').hidden = loading || !root.querySelector('.story-card');
  if (loading) return;
  paint(find(root, '[type="submit"]'), SUBMIT_LABEL);
  paint(find(root, '#aiStoryStatus'), null);
}

/**
 * @param {HTMLElement} root
 * @param {StoryProgress} detail
 */
export function setProgress(root, detail) {
  const [text, label] = progressTexts(detail);
  const percent = detail.total ? (100 * detail.completed) / detail.total : 0;
  paint(find(root, '[type="submit"]'), label);
  paint(
    find(root, '#aiStoryStatus'),
    card({}, html`<p class="muted">${text}</p>`, progressBar(percent, { label: '生成进度' })),
  );
}

/**
 * The status line and the button's label.
 * @param {StoryProgress} progress
 */
function progressTexts({ stage, completed, total, index = 0, missingCount = 0 }) {
  const done = `${completed}/${total}`;
  const generating = completed
    ? `已生成 ${done} 篇，可先阅读，继续生成中。`
    : `正在分篇生成，已完成 ${done} 篇。可以先去使用其他功能。`;
  return {
    planning: ['正在根据中文释义和共同场景整理词汇…', '正在规划文章…'],
    generating: [generating, `正在生成 ${done}`],
    retrying: [`第 ${index + 1}/${total} 篇暂未返回正文，正在重试；已生成 ${done} 篇。`, `重试中 ${done}`],
    supplement: [`${missingCount} 个目标词未出现，正在生成一篇补漏故事。`, '正在补漏'],
    'supplement-failed': [supplementFailure(missingCount), '正在补漏'],
  }[stage];
}

/**
 * @param {HTMLElement} root
 * @param {StoryResult | null} result
 */
export function showResult(root, result) {
  paint(find(root, '#aiStoryResult'), result && resultMarkup(result));
}

/**
 * @param {HTMLElement} root
 * @param {string} articleId
 * @param {boolean} favorite
 */
export function setFavorite(root, articleId, favorite) {
  const control = root.querySelector(`[data-story-favorite="${CSS.escape(articleId)}"]`);
  control?.setAttribute('aria-pressed', String(favorite));
  control?.replaceChildren(favoriteLabel(favorite));
}

/**
 * @param {HTMLElement} root
 * @param {string} message
 * @param {'danger' | 'warning'} [tone]
 */
export function showError(root, message, tone = 'danger') {
  paint(find(root, '#aiStoryStatus'), notice(message, { tone }));
}
