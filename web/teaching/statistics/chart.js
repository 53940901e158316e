import { html } from '../../lib/html.js';
import { emptyState } from '../../ui/index.js';

/** @import { Point } from './data.js' */
/** @typedef {{ name: string, field: 'new' | 'reviews' }} Series */

const HEIGHT = 148;
const PLOT = { top: 14, bottom: 108, left: 34, right: 12 };
const LABEL_Y = 137;
const LEAST_WIDTH = 320;
const GRID_SHARES = [0, 0.25, 0.5, 0.75, 1];
const MOST_DOTTED_POINTS = 12;
const ACTIVE_DAYS_FOR_A_TREND = 3;

/** @type {Series} */
export const LEARNT = { name: '学习', field: 'new' };
/** @type {Series} */
const REVIEWED = { name: '复习', field: 'reviews' };

/**
 * New and reviewed words by day, once there are enough days to draw a line through.
 * @param {readonly Point[]} points
 * @param {{ title?: string, learner?: string }} [options] `learner` names the student whom a teacher is
 *   looking at; without it the learner reads about their own days
 */
export function trendMarkup(points, { title, learner } = {}) {
  const activeDays = points.filter(({ active }) => active).length;
  if (activeDays >= ACTIVE_DAYS_FOR_A_TREND) return chartMarkup(points, [LEARNT, REVIEWED], title);
  const recorded = `已记录${activeDays}天学习数据`;
  return emptyState('学习趋势正在形成', {
    icon: 'trend',
    className: 'trend-forming',
    text: learner
      ? `${recorded}，${learner}再学几天，就可以看到其学习趋势`
      : `${recorded}，再坚持几天，就可以看到自己的学习趋势`,
  });
}

/**
 * Every point keeps its room: the plot stretches to a wider card, and scrolls in a narrower one
 * while the scale stays in view.
 * @param {readonly Point[]} points
 * @param {readonly Series[]} series
 * @param {string} [title]
 */
export function chartMarkup(points, series, title) {
  const width = Math.max(LEAST_WIDTH, points.length * (points.length <= 7 ? 44 : 32));
  const max = Math.max(1, ...series.flatMap(({ field }) => points.map((point) => point[field])));
  /** @param {number} index in percent of the plot */
  const x = (index) => (points.length > 1 ? (index * 100) / (points.length - 1) : 50);
  /** @param {number} value */
  const y = (value) => PLOT.bottom - (value / max) * (PLOT.bottom - PLOT.top);

  const levels = GRID_SHARES.map((share) => share * max);
  const scale = levels.map(
    (level) => html`<text x="100%" y="${y(level)}" dy="0.35em" text-anchor="end">${Math.round(level)}</text>`,
  );
  const grid = levels.map(
    (level) => html`<line class="chart-grid" x2="100%" y1="${y(level)}" y2="${y(level)}" />`,
  );
  // Side by side, long dates would touch. Counted from the end, so that today keeps its label.
  const labelEvery = points.length > MOST_DOTTED_POINTS ? 2 : 1;
  const labels = points.map(
    ({ label }, index) =>
      (points.length - 1 - index) % labelEvery === 0 &&
      html`<text x="${x(index)}%" y="${LABEL_Y}" text-anchor="middle">${label}</text>`,
  );
  const lines = series.map(({ name, field }, number) => {
    const path = points.map((point, index) => `${x(index)},${y(point[field])}`).join(' ');
    const dots = (points.length <= MOST_DOTTED_POINTS ? points : []).map(
      (point, index) => html`<circle class="chart-point" cx="${x(index)}%" cy="${y(point[field])}" r="3">
        <title>${point.label} ${name} ${point[field]}</title>
      </circle>`,
    );
    return html`<g class="series-${number + 1}">
      <svg viewBox="0 0 100 ${HEIGHT}" preserveAspectRatio="none"><polyline class="chart-line" points="${path}" /></svg>
      ${dots}
    </g>`;
  });
  const legend = series.map(({ name }, number) => html`<span class="series-${number + 1}">${name}</span>`);

  return html`<figure class="chart trend-chart">
    <figcaption class="spread"><strong>${title}</strong><span class="chart-legend">${legend}</span></figcaption>
    <svg width="${PLOT.left}" height="${HEIGHT}" aria-hidden="true">${scale}</svg>
    <div class="trend-plot" tabindex="0" role="img" aria-label="学习数据趋势">
      <svg height="${HEIGHT}" style="min-width: ${width - PLOT.left - PLOT.right}px">${grid}${labels}${lines}</svg>
    </div>
  </figure>`;
}
