import { twoDigits } from './dates.js';

/**
 * Time spent, as every figure of it reads: seconds under a minute, then whole minutes, then hours.
 * @param {number} seconds
 */
export function duration(seconds) {
  const minutes = Math.floor(seconds / 60);
  if (minutes < 1) return `${Math.floor(seconds)}秒`;
  if (minutes < 60) return `${minutes}分钟`;
  return `${Math.floor(minutes / 60)}小时${minutes % 60 ? `${twoDigits(minutes % 60)}分钟` : ''}`;
}
