/** @type {Record<string, number>} */
const ROMAN = { i: 1, v: 5, x: 10, l: 50, c: 100, d: 500, m: 1000 };
/** By value. */
const DIGITS = ['零〇', '一壹', '二两贰', '三叁', '四肆', '五伍', '六陆', '七柒', '八捌', '九玖'];
/** @type {Record<string, number>} */
const UNITS = { 十: 10, 拾: 10, 百: 100, 佰: 100, 千: 1000, 仟: 1000, 万: 10_000 };

export const CHINESE_NUMERAL = `[${DIGITS.join('')}${Object.keys(UNITS).join('')}]+`;
/** Well formed, so that "did" or "civil" is no number. */
export const ROMAN_NUMERAL = '(?=[ivxlcdm])m*(?:c[md]|d?c{0,4})(?:x[cl]|l?x{0,4})(?:i[xv]|v?i{0,4})(?![a-z])';

/** @param {string} numeral in digits, Roman or Chinese */
export function numeralValue(numeral) {
  if (/^\d+$/.test(numeral)) return Number(numeral);
  return /^[a-z]+$/i.test(numeral) ? romanValue(numeral) : chineseValue(numeral);
}

/** @param {string} numeral */
function romanValue(numeral) {
  const values = [...numeral.toLowerCase()].map((letter) => ROMAN[letter]);
  return values.reduce((sum, value, index) => sum + (value < values[index + 1] ? -value : value), 0);
}

/** @param {string} numeral */
function chineseValue(numeral) {
  let total = 0;
  let digits = 0;
  for (const character of numeral) {
    const unit = UNITS[character];
    if (!unit) {
      digits = digits * 10 + DIGITS.findIndex((forms) => forms.includes(character));
      continue;
    }
    total = unit === UNITS['万'] ? (total + digits || 1) * unit : total + (digits || 1) * unit;
    digits = 0;
  }
  return total + digits;
}
