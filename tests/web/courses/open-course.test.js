import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createCourseOpener } from '../../../web/courses/open-course.js';

const COURSES = [
  ['articles', 'junior', '冠词', '冠词基础'],
  ['more-articles', 'senior', '冠词', '冠词的特殊用法'],
  ['restrictive', 'senior', '定语从句', '限制性定语从句'],
  ['non-restrictive', 'senior', '定语从句', '非限制性定语从句'],
  ['tion', 'junior', '后缀', '-tion / -sion'],
  ['empty', 'junior', '其他', '准备中'],
].map(([id, stage, categoryTitle, title]) => ({
  id,
  stage,
  categoryTitle,
  title,
  questionCount: id === 'empty' ? 0 : 8,
}));

function setUp(whileLoading = () => {}) {
  const state = { route: 'ai-assistant', sameAccount: true };
  const grammar = {
    async courses() {
      whileLoading(state);
      return COURSES;
    },
    open: () => (state.route = 'practice'),
  };
  const open = createCourseOpener({
    getState: () => state,
    fence: () => () => state.sameAccount,
    catalogues: new Map([['grammar', grammar]]),
  });
  return (courseQuery) =>
    open({ kind: 'grammar', courseQuery, practice: true }).then(
      ({ courseId, options }) => courseId ?? options.map(({ value }) => value),
      ({ code }) => code,
    );
}

test('a course is found by what people call it', async () => {
  const cases = [
    ['限制性定语从句', 'restrictive'],
    ['－ＳＩＯＮ', 'tion'],
    ['冠词', 'articles'],
    ['高中：冠词', 'more-articles'],
    ['高中定语从句', 'restrictive'],
    ['定语从句', ['restrictive', 'non-restrictive']],
    ['初中 定语从句', 'CONTENT_NOT_FOUND'],
    ['高中', 'COURSE_QUERY_REQUIRED'],
    ['准备中', 'COURSE_PRACTICE_EMPTY'],
  ];
  for (const [query, expected] of cases) assert.deepEqual(await setUp()(query), expected, query);
});

test('nothing opens once the learner has left or the account has changed', async () => {
  assert.equal(await setUp((state) => (state.route = 'home'))('冠词'), 'ASSISTANT_ROUTE_CHANGED');
  assert.equal(await setUp((state) => (state.sameAccount = false))('冠词'), 'ASSISTANT_CANCELLED');
});
