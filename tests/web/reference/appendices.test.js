import assert from 'node:assert/strict';
import { test } from 'node:test';

import { matchingSections, normalizeData } from '../../../web/reference/common-appendices.js';

const verbs = {
  id: 'verbs',
  title: '动词表',
  sections: [
    {
      title: '不规则',
      columns: ['原形', '过去分词'],
      rows: [
        ['arise', 'arisen'],
        ['go', 'gone'],
      ],
    },
    { title: '说明', paragraphs: ['go 最常用'], rows: [[100]] },
  ],
};
const fileOf = (...categories) => ({ schema_version: 1, categories });

test('a search keeps everything under a matching heading, and otherwise the matching lines', () => {
  const [category] = normalizeData(fileOf(verbs)).categories;
  const cases = [
    ['', ['arise', 'go', 'go 最常用', '100']],
    ['动词', ['arise', 'go', 'go 最常用', '100']],
    ['过去分词', ['arise', 'go']],
    [' ＡＲＩＳＥ arisen', ['arise']],
    ['go', ['go', 'go 最常用']],
    ['nothing', []],
  ];
  for (const [query, expected] of cases) {
    const lines = matchingSections(category, query).flatMap(({ paragraphs, rows }) => [
      ...paragraphs,
      ...rows.map(([first]) => first),
    ]);
    assert.deepEqual(lines, expected, query);
  }
});

test('a damaged file is refused with what is wrong', () => {
  const cases = [
    [fileOf(), '附录内容格式无效'],
    [fileOf(verbs, verbs), '附录分类格式无效'],
    [fileOf({ ...verbs, sections: [{ rows: ['arise'] }] }), '附录表格格式无效'],
  ];
  for (const [file, message] of cases) assert.throws(() => normalizeData(file), { message });
});
