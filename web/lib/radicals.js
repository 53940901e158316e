// Text copied from PDF files often holds these radicals in place of the characters they look like. NFKC leaves them.
const RADICALS = '⺠⺟⻅⻆⻉⻋⻓⻔⻘⻚⻛⻜⻝⻢⻣⻤⻥⻦⻨⻩⻬⻮⻰';
const CHARACTERS = '民母见角贝车长门青页风飞食马骨鬼鱼鸟麦黄齐齿龙';
const ANY_RADICAL = new RegExp(`[${RADICALS}]`, 'g');

/** @param {string} text */
export function withoutRadicalForms(text) {
  return text.replace(ANY_RADICAL, (radical) => CHARACTERS[RADICALS.indexOf(radical)]);
}
