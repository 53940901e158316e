import assert from 'node:assert/strict';
import { test } from 'node:test';
import { taskTerms } from '../../../web/lib/learning-tasks.js';
import { markupText } from '../../../web/lib/html.js';
import { assignedPapers } from '../../../web/printing/answers/assigned-papers.js';

test("a paper's due date on the task page is written as the tasks' are", () => {
  const paper = { paper: { title: '默写一', item_count: 10 }, paper_id: 'p', status: 'assigned' };
  const markup = markupText(
    assignedPapers([{ ...paper, due_at: new Date(2026, 11, 31, 18, 5).toISOString() }, paper]),
  );
  assert.match(markup, /10 题 · 截止 2026-12-31 18:05</);
  assert.match(markup, /10 题</);
  assert.match(taskTerms({ daily_new_words: 30, due_date: '2026-12-31' }), /截止 2026-12-31$/);
});
