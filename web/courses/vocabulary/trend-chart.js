import { html } from '../../lib/html.js';
import { clamp } from '../../lib/values.js';
import { emptyState } from '../../ui/index.js';
import { sizeLabel } from './records.js';
import { SIZE_TESTS } from './test-types.js';

const PLOT = { left: 42, right: 331, top: 10, bottom: 105 };
const MAX_SIZE = 20_000;
const GRID_SIZES = [0, 5000, 10_000, 15_000, MAX_SIZE];
const LEGEND = { y: 132, entryWidth: 62 };

/** @param {number} size */
const yOf = (size) => PLOT.bottom - (clamp(size, 0, MAX_SIZE) / MAX_SIZE) * (PLOT.bottom - PLOT.top);

/** @param {VocabularyRecord[]} records of size tests, oldest first */
export function trendChart(records) {
  if (records.length === 0) return emptyState('完成测试后显示词汇变化', { compact: true });
  const points = records.map(({ test_type: type, estimated_vocabulary_size: size }, index) => ({
    type,
    size,
    x: PLOT.left + ((index + 0.5) / records.length) * (PLOT.right - PLOT.left),
    y: yOf(size ?? 0),
  }));
  const series = [...SIZE_TESTS]
    .map(([type, { series: label }], index) => ({
      label,
      className: `series-${index + 1}`,
      own: points.filter((point) => point.type === type),
    }))
    .filter(({ own }) => own.length > 0);

  const marks = series.map(({ label, className, own }, index) => {
    const path = own.map(({ x, y }) => `${x},${y}`).join(' ');
    const dots = own.map(
      ({ x, y, size }) =>
        html`<circle cx="${x}" cy="${y}" r="4"><title>${label}：${sizeLabel(size)}</title></circle>`,
    );
    const legendX = PLOT.left + index * LEGEND.entryWidth;
    return html`<g class="${className}">
      ${own.length > 1 && html`<polyline class="chart-line" points="${path}" />`}${dots}
      <rect x="${legendX}" y="${LEGEND.y - 4}" width="8" height="8" rx="2" />
      <text x="${legendX + 12}" y="${LEGEND.y}">${label}</text>
    </g>`;
  });
  return html`<svg class="vocabulary-chart" viewBox="0 0 340 150" role="img" aria-label="词汇量变化">
    ${GRID_SIZES.map(gridLine)}${marks}
  </svg>`;
}

/** @param {number} size */
function gridLine(size) {
  const y = yOf(size);
  return html`<line class="chart-grid" x1="${PLOT.left}" x2="${PLOT.right}" y1="${y}" y2="${y}" />
    <text x="${PLOT.left - 8}" y="${y}" text-anchor="end">${size ? `${size / 1000}K` : 0}</text>`;
}
