import assert from 'node:assert/strict';
import { test } from 'node:test';
import { checkedContent } from '../../../web/wordbooks/composer/saving.js';

const draftOf = (items) => ({ title: '材料', completeDocument: null, items });
const item = (inputText, meaningZh) => ({ inputText, meaningZh });

test('a list with empty meanings names every row at once, and a long run by its first rows and count', () => {
  const refusal = (items) => {
    try {
      checkedContent(/** @type {any} */ ({}), /** @type {any} */ (draftOf(items)));
    } catch (error) {
      return [error.message, error.data];
    }
    return null;
  };
  const rows = [item('cat', '猫'), item('dog', ''), item('', '鸟'), item('fish', ' '), item('cow', '牛')];
  assert.deepEqual(refusal(rows), ['第 2、3、4 个词条：英文和用户释义不能为空', 1]);
  assert.equal(refusal([rows[0], rows[4]]), null);

  const unmeant = Array.from({ length: 30 }, (_, index) => item(`word${index}`, ''));
  const [message] = refusal([item('cat', '猫'), ...unmeant]) ?? [];
  assert.equal(
    message,
    `第 ${Array.from({ length: 20 }, (_, index) => index + 2).join('、')} 等 30 个词条：英文和用户释义不能为空`,
  );
});
