import assert from 'node:assert/strict';
import { test } from 'node:test';
import { attributes, html, markupText } from '../../../web/lib/html.js';

test('only markup passes unescaped, at any depth', () => {
  const attack = `"'><img src=x onerror=alert(1)>&`;
  const escaped = '&quot;&#39;&gt;&lt;img src=x onerror=alert(1)&gt;&amp;';
  const cases = [
    [html`<p title="${attack}">${attack}</p>`, `<p title="${escaped}">${escaped}</p>`],
    [html`<ul>${[html`<li>${attack}</li>`, [attack]]}</ul>`, `<ul><li>${escaped}</li>${escaped}</ul>`],
    [html`${{ toString: () => attack }}`, escaped],
    [html`${0}${false}${null}${undefined}`, '0'],
    [attributes({ title: attack, disabled: true, hidden: false, id: null }), `title="${escaped}" disabled`],
  ];
  for (const [markup, expected] of cases) assert.equal(markupText(markup), expected);
});

test('an attribute name cannot carry markup', () => {
  assert.throws(() => attributes({ 'x onclick': 'alert(1)' }), TypeError);
});
