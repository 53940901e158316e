import assert from 'node:assert/strict';
import { test } from 'node:test';

import { wordSnapshot } from '../../../web/feedback/snapshot.js';

test('the snapshot keeps the meaning lines as the learner saw them, a rare sense on its own', () => {
  const cases = [
    ['n. 僻：论据，理由\nn. 情况；案件；箱子', ['n. 僻：论据，理由', 'n. 情况；案件；箱子']],
    ['n. 情况；案件\nn. 箱子；情况', ['n. 情况；案件；箱子']],
  ];
  for (const [meaning, shown] of cases) {
    const snapshot = wordSnapshot({ id: 'case', word: 'case', contentType: 'word', meaning }, {});
    assert.deepEqual([snapshot.meanings, snapshot.part_of_speech], [shown, 'n.'], meaning);
  }
});
