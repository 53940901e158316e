import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createContacts } from '../../../web/classroom/stage/contacts.js';
import { createPages } from '../../../web/classroom/stage/pages.js';
import { caretAt, caretPosition, layOutText } from '../../../web/classroom/stage/text-layout.js';

test('ink belongs to its card and tab, and undo brings back the version of a text before', () => {
  const pages = createPages();
  const shared = { tab: '', color: 'red' };
  const onRoots = { tab: 'roots', color: 'blue' };
  const text = { tab: '', text: 'frist', previous: null };
  const mended = { tab: '', text: 'first', previous: text };
  pages.open('word|ITEM_STUDY', 'roots');
  [shared, text, mended, onRoots].forEach(pages.add);

  pages.open('word|QUESTION', '');
  assert.deepEqual(pages.visible(), []);
  pages.open('word|ITEM_STUDY', 'phrases');
  assert.deepEqual(pages.visible(), [shared, mended]);
  pages.undo();
  assert.deepEqual(pages.visible(), [shared, text]);
  pages.clear();
  pages.open('word|ITEM_STUDY', 'roots');
  assert.deepEqual(pages.visible(), [onRoots]);
});

test('text wraps by whole characters, and the caret is found across rows', () => {
  const ruler = { measureText: (text) => ({ width: 20 * [...text].length }) };
  const layout = layOutText(ruler, { text: '一二😀四\n五', size: 20 }, 70);
  assert.deepEqual(
    layout.rows.map(({ text }) => text),
    ['一二😀', '四', '五'],
  );
  assert.deepEqual([layout.width, layout.height], [60, 81]);
  assert.deepEqual([caretAt(layout, [51, 0]), caretAt(layout, [9, 60])], [4, 6]);
  assert.deepEqual(caretPosition(layout, 7), [20, 54]);
});

test('writing is told from taps and from a resting hand', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const TAB_X = 500;
  const finger = { pointerId: 1, pointerType: 'touch', width: 20, height: 20 };
  const hands = {
    finger,
    palm: { ...finger, pointerId: 2, width: 50 },
    spreading: { ...finger, width: 30, height: 30 },
    pen: { pointerId: 3, pointerType: 'pen', width: 1, height: 1 },
  };
  // A step is "hand event x", or a wait in milliseconds.
  const cases = [
    [
      'auto',
      'pen down 100, palm down 200, finger down 300, finger move 330, pen move 110, pen up 110',
      '100 110 finish',
    ],
    ['auto', 'pen down 100, pen up 100, finger down 300, 50, finger move 330, finger up 330', '100 finish'],
    ['auto', 'finger down 100, 50, pen down 200, pen up 200', '100 cancel 200 finish'],
    ['auto', 'finger down 100, finger move 104, palm down 200, finger up 104', '100 104 cancel'],
    ['auto', 'finger down 100, 20, spreading move 100, 50, finger up 100', ''],
    ['auto', 'finger down 100, 5, finger up 100', ''],
    ['auto', 'finger down 100, 20, finger up 100', '100 finish'],
    ['auto', 'finger down 990, 50, finger up 990', ''],
    ['capacitive', 'finger down 100, 50, finger up 100', ''],
    ['pen', 'finger down 500, 50, finger move 507, finger up 507', 'tap'],
    ['auto', 'pen down 500, pen move 504, pen up 504', '500 504 finish'],
  ];
  for (const [initialMode, script, expected] of cases) {
    const seen = [];
    let [mode, timeStamp] = [initialMode, 0];
    const contacts = createContacts({
      inputMode: () => mode,
      onStylus: () => (mode = 'pen'),
      windowWidth: () => 1000,
      controlAt: ({ clientX }) => (clientX === TAB_X ? 'tab' : null),
      tap: () => seen.push('tap'),
      stroke: {
        add: ({ clientX }) => seen.push(clientX),
        finish: () => seen.push('finish'),
        cancel: () => seen.push('cancel'),
      },
    });
    for (const step of script.split(', ')) {
      const [hand, event, x] = step.split(' ');
      const wait = event ? 0 : Number(step);
      if (event) contacts[event]({ ...hands[hand], clientX: Number(x), clientY: 0, timeStamp });
      timeStamp += wait;
      t.mock.timers.tick(wait);
    }
    assert.equal(seen.join(' '), expected, script);
  }
});
