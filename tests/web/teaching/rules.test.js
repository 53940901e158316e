import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { test } from 'node:test';

import { markupText } from '../../../web/lib/html.js';
import {
  normalizePaperAssignment,
  normalizeWordbookAssignment,
} from '../../../web/teaching/content/teacher-content.js';
import * as rules from '../../../web/teaching/diagnosis/rules.js';
import { diagnosisMarkup } from '../../../web/teaching/diagnosis/view.js';

process.env.TZ = 'Europe/Berlin';

const answers = (total, accuracy) => ({ total_count: total, correct_count: 3, accuracy_percent: accuracy });
const gap = (points) => ({
  directions: { en_to_zh: answers(5, 80), zh_to_en: answers(5, 80), en_minus_zh_gap_pp: points },
});

test('each finding needs its own facts, up to the threshold', () => {
  for (const [facts, expected] of [
    [{}, /^$/],
    [{ has_learning_data: 1, overdue: { total_count: 9 } }, /^$/],
    [{ directions: { en_to_zh: answers(4, 0), zh_to_en: answers(5, null) } }, /^$/],
    [
      { directions: { en_to_zh: answers(5, 69.9), zh_to_en: answers(5, 70) } },
      /^DIR_EN_TO_ZH_LOW .*69\.9%（3\/5）[^|]*$/,
    ],
    [{ directions: { zh_to_en: answers(5, 60) } }, /^DIR_ZH_TO_EN_LOW .*60%/],
    [gap(-15), /^DIRECTION_GAP 英→中正确率低 15 个/],
    [gap(14.95), /^$/],
    [{ repeated_errors: { word_count_7d: 3, wrong_event_count_7d: 7 } }, /有 3 个词重复答错，共 7 次/],
    [{ stubborn_words: [{ wrong_all_time: 4 }, {}] }, /2 个顽固易错词；未知单词 已累计答错 4 次/],
    [
      { confusion_pairs: [{ target_word: 'adapt', selected_word: 'adopt', wrong_count: 2 }] },
      /adapt 被误选为 adopt 2 次/,
    ],
    [{ response_time: { answered_count: 10, average_ms: 6000 } }, /^RESPONSE_SLOW .*用时 6 秒/],
    [{ response_time: { answered_count: 9, average_ms: 9000 } }, /^$/],
    [{ overdue: { total_count: 2, over_7_days_count: 'x' } }, /2 个复习项逾期，其中 0 个/],
    [{ continuity: { total_active_days: 7 } }, /^STUDY_CONTINUITY_BREAK/],
    [{ continuity: { total_active_days: 7, current_streak_days: 1 } }, /^$/],
    [{ self_assessment_errors: { by_type: [{ error_type: 'new', count: 2 }] } }, /“其他”出现 2 次/],
  ]) {
    const { findings } = rules.build({ has_learning_data: true, ...facts });
    assert.match(findings.map(({ code, text }) => `${code} ${text}`).join('|'), expected);
  }
});

test('repeated words beyond twelve are folded', () => {
  const words = Array.from({ length: 14 }, (_, index) => ({ word: `w${index}`, wrong_7d: index ? 2 : 1 }));
  const diagnosis = rules.build({ has_learning_data: true, repeated_errors: { words } });
  assert.match(markupText(diagnosisMarkup(rules, diagnosis)), /（13 个）[^]*w12[^]*展开其余 1 个错词[^]*w13/);
});

const student = randomUUID();

test('a word-book assignment is checked before it is sent', () => {
  const asked = {
    studentIds: [student, ` ${student.toUpperCase()}`],
    startDate: '2026-03-01',
    dailyNewWords: '20',
  };
  assert.deepEqual(normalizeWordbookAssignment(asked), {
    ...asked,
    studentIds: [student],
    dueDate: null,
    dailyNewWords: 20,
  });
  for (const [fault, message] of [
    [{ studentIds: ['x'] }, /学生标识无效/],
    [{ studentIds: Array.from({ length: 201 }, () => randomUUID()) }, /最多布置给 200/],
    [{ startDate: '2026-02-30' }, /开始日期无效/],
    [{ dueDate: '0000-01-01' }, /截止日期无效/],
    [{ dueDate: '2026-02-28' }, /不能早于/],
    [{ dailyNewWords: '' }, /每日词数/],
    [{ dailyNewWords: 1.5 }, /每日词数/],
  ])
    assert.throws(() => normalizeWordbookAssignment({ ...asked, ...fault }), message);
});

test("a paper's due time must exist on the clock", () => {
  const dueAt = (text) => normalizePaperAssignment({ studentIds: [student], dueAt: text }).dueAt;
  assert.deepEqual(['', '2025-03-30T03:30', '2025-03-30T02:30:01.5+08:00'].map(dueAt), [
    null,
    '2025-03-30T01:30:00.000Z',
    '2025-03-29T18:30:01.500Z',
  ]);
  for (const text of [
    '2025-03-30T02:30',
    '2025-02-30T10:00Z',
    '2025-03-01T24:00',
    '2025-03-01T10:00+24:00',
    '2025-03-01',
  ])
    assert.throws(() => dueAt(text), /截止时间无效/, text);
});
