// Finished stories. What a model wrote is only ever shown as text.
import { html } from '../../lib/html.js';
import { slotLabel } from '../../lib/relay-settings.js';
import { ENGLISH_HEADING, SUPPLEMENT_TITLE } from '../../lib/story-text.js';
import { button, card, exampleSentenceMarkup } from '../../ui/index.js';

/** @import { Story, StoryResult } from '../../backend/client/stories/types.js' */

const HEADING = /^(#{1,6})\s+(.*)/;
const LIST_MARK = /^([-*+]|\d+[.、])\s+/;

/** @param {StoryResult} result */
export function resultMarkup(result) {
  const isSeveral = result.article_count > 1;
  const cards = result.articles.map((story, index) => {
    const title = isSeveral ? `记忆文章 ${index + 1}` : '记忆文章';
    return storyCard(story.supplement ? SUPPLEMENT_TITLE : title, story);
  });
  return html`<div class="spread muted small">
      <span>${savedNote(result)}</span><span>${providerLine(result)}</span>
    </div>
    ${cards}`;
}

/**
 * @param {string} title
 * @param {Story} story
 */
export function storyCard(title, { content, words, articleId, favorite }) {
  const actions = articleId && favoriteButton(articleId, Boolean(favorite));
  return card(
    { title, subtitle: `${words.length} 个目标词`, actions, className: 'story-card' },
    storyText(content),
  );
}

/** @param {boolean} favorite */
export const favoriteLabel = (favorite) => (favorite ? '★ 已收藏' : '☆ 收藏文章');

/**
 * @param {string} articleId
 * @param {boolean} favorite
 */
function favoriteButton(articleId, favorite) {
  const attrs = { 'data-story-favorite': articleId };
  return button(favoriteLabel(favorite), { size: 'small', pressed: favorite, attrs });
}

/** @param {string} content */
function storyText(content) {
  /** @type {{ level: number, heading: string, lines: string[] }[]} */
  const sections = [{ level: 0, heading: '', lines: [] }];
  for (const line of content.replaceAll('**', '').split('\n')) {
    const [, marks, heading] = HEADING.exec(line.trim()) ?? [];
    if (marks) sections.push({ level: marks.length, heading, lines: [] });
    else if (line.trim()) sections[sections.length - 1].lines.push(line.trim());
  }
  return html`<div class="prose story-text">${sections.map(sectionMarkup)}</div>`;
}

/** @param {{ level: number, heading: string, lines: string[] }} section */
function sectionMarkup({ level, heading, lines }) {
  const title = heading && (level === 1 ? html`<h3>${heading}</h3>` : html`<h4>${heading}</h4>`);
  if (heading.startsWith(ENGLISH_HEADING)) {
    return [
      title,
      lines.map((line) => html`<p class="story-english" lang="en">${exampleSentenceMarkup(line)}</p>`),
    ];
  }
  if (lines.length > 0 && lines.every((line) => LIST_MARK.test(line))) {
    const items = lines.map((line) => html`<li>${line.replace(LIST_MARK, '')}</li>`);
    return [title, html`<ul class="story-meanings">${items}</ul>`];
  }
  return [title, lines.map((line) => html`<p>${line}</p>`)];
}

/** @param {StoryResult} result */
function providerLine({ articles, usage, ...plan }) {
  const { provider = plan.provider, model = plan.model } = articles[0] ?? {};
  return [slotLabel(provider), model, usage && `今日 ${usage.used}/${usage.limit}`]
    .filter(Boolean)
    .join(' · ');
}

/** @param {StoryResult} result */
function savedNote({ saved_count, word_count, missing_count, incomplete }) {
  const missing = incomplete
    ? `当前遗漏 ${missing_count} 个目标词。`
    : `已完成，遗漏 ${missing_count} 个目标词。`;
  const saved = `已保存 ${saved_count} 篇到本机文章库，共覆盖 ${word_count - missing_count} 个词`;
  return [missing_count > 0 && missing, Boolean(saved_count) && saved];
}
