import { attributes, html } from '../lib/html.js';
import { clamp } from '../lib/values.js';
import { elementAttributes } from './element.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions, Tone } from './element.js' */

/** @typedef {ElementOptions & { label: string, tone?: Tone }} ProgressOptions */
/** @typedef {{ label: Content, value: Content, unit?: Content, hint?: Content, tone?: Tone }} Stat */

/**
 * @param {number} percent
 * @param {ProgressOptions} options
 */
export function progressBar(percent, options) {
  const value = boundedPercent(percent);
  return html`<span ${progressAttributes('progress', value, options)}><span style="width: ${value}%"></span></span>`;
}

/**
 * @param {number} percent
 * @param {ProgressOptions & { text?: Content }} options `text` replaces the percentage in the middle
 */
export function progressRing(percent, options) {
  const value = boundedPercent(percent);
  const circle = attributes({ cx: 20, cy: 20, r: 18, pathLength: 100 });
  const arc = html`<circle class="progress-ring-value" ${circle} stroke-dasharray="${value} 100" />`;
  return html`<span ${progressAttributes('progress-ring', value, options)}>
    <svg viewBox="0 0 40 40" aria-hidden="true"><circle ${circle} />${value > 0 && arc}</svg>
    <span>${options.text ?? `${Math.round(value)}%`}</span>
  </span>`;
}

/**
 * Figures side by side.
 * @param {readonly Stat[]} figures
 * @param {ElementOptions & { tiles?: boolean }} [options] `tiles` gives each figure a box
 */
export function stats(figures, options = {}) {
  const classes = ['stats', options.tiles && 'stats-tiles'];
  return html`<div ${elementAttributes(classes, options)}>${figures.map(stat)}</div>`;
}

/** @param {Stat} figure */
function stat({ label, value, unit, hint, tone }) {
  return html`<div ${elementAttributes(['stat', tone && `tone-${tone}`], {})}>
    <span class="stat-label">${label}</span>
    <strong class="stat-value">${value}${unit && html`<small>${unit}</small>`}</strong>
    ${hint && html`<span class="stat-hint">${hint}</span>`}
  </div>`;
}

/** @param {number} percent 0 / 0 gives NaN, which reads as nothing done */
function boundedPercent(percent) {
  return clamp(Number(percent) || 0, 0, 100);
}

/**
 * @param {string} className
 * @param {number} value
 * @param {ProgressOptions} options
 */
function progressAttributes(className, value, options) {
  return elementAttributes([className, options.tone && `tone-${options.tone}`], options, {
    role: 'progressbar',
    'aria-label': options.label,
    'aria-valuenow': Math.round(value),
  });
}
