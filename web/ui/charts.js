import { html } from '../lib/html.js';

/** @import { Content } from '../lib/html.js' */

/**
 * @typedef {{ name: string, values: readonly (number | null)[] }} Series null is a missing value
 *
 * @typedef {object} ChartOptions
 * @property {string} label names the chart for a screen reader
 * @property {readonly string[]} labels one for each column
 * @property {readonly Series[]} series at most four
 * @property {string} [unit] follows a value in the tooltip
 * @property {number} [max] the top of the axis; by default a round number above the data
 * @property {number} [height] in pixels
 */

const GRID_STEPS = 4;
const MOST_AXIS_LABELS = 8;
const MOST_MARKED_POINTS = 31;
const DEFAULT_HEIGHT = 160;
const BAR_SHARE_OF_COLUMN = 0.6;
const WIDEST_BAR_PERCENT = 5;

// Positions are percentages of the plot, so a chart fills any width while its text keeps its size.

/** @param {ChartOptions & { stacked?: boolean }} options series stand side by side unless `stacked` */
export function barChart(options) {
  const { labels, series, stacked } = options;
  /** @type {(column: number, count: number) => number} */
  const sumOfFirst = (column, count) =>
    series.slice(0, count).reduce((sum, { values }) => sum + (values[column] ?? 0), 0);
  const peaks = stacked ? labels.map((_, column) => sumOfFirst(column, series.length)) : allValues(series);
  const top = options.max ?? axisTop(peaks);
  const lanes = stacked ? 1 : series.length;
  const width = Math.min(WIDEST_BAR_PERCENT, (BAR_SHARE_OF_COLUMN * 100) / labels.length / lanes);

  const bars = series.map(({ values }, index) =>
    values.map((value, column) => {
      if (!value || value < 0) return null;
      const x = columnCentre(column, labels) + width * ((stacked ? 0 : index) - lanes / 2);
      const y = level(value + (stacked ? sumOfFirst(column, index) : 0), top);
      return html`<rect class="chart-bar series-${index + 1}" x="${x}%" y="${y}%"
        width="${width}%" height="${100 - level(value, top)}%" rx="2" />`;
    }),
  );
  return chart(options, top, bars);
}

/** @param {ChartOptions} options */
export function lineChart(options) {
  const { labels, series } = options;
  const top = options.max ?? axisTop(allValues(series));
  const lines = series.map(({ values }, index) => {
    const points = values.flatMap((value, column) =>
      value == null ? [] : [{ x: columnCentre(column, labels), y: level(value, top) }],
    );
    return points.length > 0 && html`<g class="series-${index + 1}">${line(points, series.length === 1)}</g>`;
  });
  return chart(options, top, lines);
}

/**
 * The lowest round number that holds every value and puts each grid line on a whole number.
 * @param {readonly number[]} values
 */
export function axisTop(values) {
  const leastStep = Math.max(GRID_STEPS, ...values) / GRID_STEPS;
  const magnitude = 10 ** Math.floor(Math.log10(leastStep));
  const steps = [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8].map((factor) => factor * magnitude);
  return GRID_STEPS * (steps.find((step) => step >= leastStep && Number.isInteger(step)) ?? 10 * magnitude);
}

/**
 * @param {{ x: number, y: number }[]} points
 * @param {boolean} filled
 */
function line(points, filled) {
  const path = points.map(({ x, y }) => `${x},${y}`).join(' ');
  const floor = `${points[points.length - 1].x},100 ${points[0].x},100`;
  const marked = points.length <= MOST_MARKED_POINTS ? points : [];
  return html`<svg viewBox="0 0 100 100" preserveAspectRatio="none">
      ${filled && html`<polygon class="chart-area" points="${path} ${floor}" />`}
      <polyline class="chart-line" points="${path}" />
    </svg>
    ${marked.map(({ x, y }) => html`<circle class="chart-point" cx="${x}%" cy="${y}%" r="3" />`)}`;
}

/**
 * @param {ChartOptions} options
 * @param {number} top
 * @param {Content} marks
 */
function chart(options, top, marks) {
  const { label, labels, series, height = DEFAULT_HEIGHT } = options;
  const legend = series.map(({ name }, index) => html`<span class="series-${index + 1}">${name}</span>`);
  return html`<figure class="chart">
    <svg class="chart-plot" height="${height}" role="img" aria-label="${label}">
      ${gridLines(top)}${axisLabels(labels)}${marks}${tooltips(options)}
    </svg>
    ${series.length > 1 && html`<figcaption class="chart-legend">${legend}</figcaption>`}
  </figure>`;
}

/** @param {number} top */
function gridLines(top) {
  return Array.from({ length: GRID_STEPS + 1 }, (_, step) => {
    const value = (top * step) / GRID_STEPS;
    const y = `${level(value, top)}%`;
    return html`<line class="chart-grid" x2="100%" y1="${y}" y2="${y}" />
      <text x="-8" y="${y}" dy="0.35em" text-anchor="end">${Number(value.toFixed(1))}</text>`;
  });
}

/**
 * Thinned from the end, so that the latest column is always named.
 * @param {readonly string[]} labels
 */
function axisLabels(labels) {
  const every = Math.ceil(labels.length / MOST_AXIS_LABELS);
  return labels.map(
    (label, column) =>
      (labels.length - 1 - column) % every === 0 &&
      html`<text x="${columnCentre(column, labels)}%" y="100%" dy="1.5em" text-anchor="middle">${label}</text>`,
  );
}

/** @param {ChartOptions} options */
function tooltips({ labels, series, unit = '' }) {
  const width = 100 / labels.length;
  return labels.map((label, column) => {
    const lines = series.map(
      ({ name, values }) => `${name} ${values[column]?.toString().concat(unit) ?? '—'}`,
    );
    return html`<rect class="chart-column" x="${column * width}%" width="${width}%" height="100%">
      <title>${[label, ...lines].join('\n')}</title>
    </rect>`;
  });
}

/** @param {readonly Series[]} series */
function allValues(series) {
  return series.flatMap(({ values }) => values.map((value) => value ?? 0));
}

/**
 * @param {number} column
 * @param {readonly string[]} labels
 */
function columnCentre(column, labels) {
  return ((column + 0.5) * 100) / labels.length;
}

/**
 * @param {number} value
 * @param {number} top
 */
function level(value, top) {
  return 100 - Math.min(100, (value * 100) / top);
}
