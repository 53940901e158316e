import assert from 'node:assert/strict';
import { test } from 'node:test';

import { replyText } from '../../../web/assistant/engine/index.js';
import { replyMarkup } from '../../../web/assistant/page/reply-markup.js';
import { markupText } from '../../../web/lib/html.js';

const UUID = '0b9f5c1e-7a42-4d6b-9c3e-2f8a1d5e6b70';

test('a reply loses decoration and identifiers, and nothing else', () => {
  const unchanged = [
    'He said: hello',
    'valid = true, paid 20',
    'Show your ID card',
    'I ____ there',
    'Revision: verbs',
  ];
  const cases = [
    ...unchanged.map((text) => [text, text]),
    ['## 结果\n- **已保存** `apple`', '结果\n已保存 apple'],
    [`已创建《动词》（词书ID：${UUID}，版本号 3）。`, '已创建《动词》。'],
    [`已布置，assignment_id=a1-b2；studentId 12345`, '已布置'],
    [`已保存第 2 次修订\n${UUID}\n\n\n完成`, '已保存\n\n完成'],
  ];
  for (const [text, expected] of cases) assert.equal(replyText(text), expected);
});

test('a reply’s Markdown becomes a few safe elements', () => {
  const cases = [
    [
      '# 标题 ##\n---\n- **a** *b* `c|d`',
      '<h3>标题</h3><p><strong>a</strong> <em>b</em> <code>c|d</code></p>',
    ],
    ['I ____ to ____ it', '<p>I ____ to ____ it</p>'],
    ['~~~\n**<b>**\n```\n~~~\nafter', '<pre><code>**&lt;b&gt;**\n```</code></pre><p>after</p>'],
    ['**<img src=x onerror="a">**', '<p><strong>&lt;img src=x onerror=&quot;a&quot;&gt;</strong></p>'],
    ['|a|b|\n|--|---|\n|1|2|', '<p>a · b</p><p>1 · 2</p>'],
    [
      'a｜b\n:---|---:\n1\\|2 | <i>\nend',
      '<div class="assistant-table"><table><thead><tr><th>a</th><th>b</th></tr></thead>' +
        '<tbody><tr><td>1|2</td><td>&lt;i&gt;</td></tr></tbody></table></div><p>end</p>',
    ],
  ];
  for (const [text, expected] of cases) {
    assert.equal(markupText(replyMarkup(text)).replace(/>\n\s*</g, '><'), expected);
  }
});
