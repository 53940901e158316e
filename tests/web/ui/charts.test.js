import assert from 'node:assert/strict';
import { test } from 'node:test';
import { markupText } from '../../../web/lib/html.js';
import { axisTop, barChart, lineChart } from '../../../web/ui/charts.js';

test('the axis holds the data and its grid lines are whole numbers', () => {
  const peaks = [0, 4, 5, 9, 33, 100, 101, 3999];
  assert.deepEqual(
    peaks.map((peak) => axisTop([peak])),
    [4, 4, 8, 12, 40, 100, 120, 4000],
  );
});

test('empty, missing and zero values draw no broken shape', () => {
  for (const values of [[], [0], [null, null], [null, 3, 0]]) {
    const options = { label: '', labels: values.map(String), series: [{ name: '', values }] };
    assert.doesNotMatch(markupText([barChart(options), lineChart(options)]), /NaN|Infinity|undefined/);
  }
});
