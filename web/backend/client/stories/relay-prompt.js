import { CHINESE_HEADING, ENGLISH_HEADING } from '../../../lib/story-text.js';

const ROLE =
  '你是英语母语级短篇故事编辑和英语教学内容审校。自然度、搭配准确性和情节连贯性优先于篇幅短小；绝不为了塞入词汇而写生硬句子。';

/** @type {Record<string, string>} */
const LEVELS = {
  beginner: '初中难度，短句为主',
  intermediate: '高中难度，表达自然',
  advanced: '大学及以上难度，语境丰富',
};

/**
 * What the learner's own relay is asked for one story.
 * @param {string[]} words
 * @param {string} level
 * @param {{ word: string, meaning_zh: string }[]} hints
 */
export function storyMessages(words, level, hints) {
  const meanings = new Map(hints.map(({ word, meaning_zh }) => [word, meaning_zh.replace(/\s+/g, ' ')]));
  const request = [
    `请围绕一个人物、一个地点和一件事，写一篇自然连贯的英文故事（${LEVELS[level] ?? LEVELS.intermediate}）。`,
    '下面每行是一个目标词和它的中文义。请按这个意思使用，并至少有一次以原样拼写出现。',
    '实在放不进去的少数几个词可以不用，之后会另写一篇补漏。',
    '',
    ...words.map((word) => `${word}\t${meanings.get(word) ?? '（按常用义理解）'}`),
    '',
    '严格按下面的结构输出，只写学习内容，不加说明，不用代码块：',
    '# 英文标题',
    `## ${ENGLISH_HEADING}`,
    '英文正文',
    `## ${CHINESE_HEADING}`,
    '完整的译文，段落与英文一一对应',
    '## 目标词义',
    '- 目标词：中文义（按输入顺序，每词一行）',
  ];
  return [
    { role: 'system', content: ROLE },
    { role: 'user', content: request.join('\n') },
  ];
}
