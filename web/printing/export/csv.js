/** Without it a spreadsheet on a Chinese system reads the file as GBK. */
const BYTE_ORDER_MARK = '\uFEFF';

/** @param {readonly { word: string, meaning: string, stage: string }[]} rows */
export function vocabularyCsv(rows) {
  const lines = rows.map(({ word, meaning, stage }, index) =>
    [index + 1, ...[word, meaning, stage].map(quoted)].join(),
  );
  return `${BYTE_ORDER_MARK}${['No.,Word,Meaning,Stage', ...lines].join('\r\n')}\r\n`;
}

/** @param {string} text */
function quoted(text) {
  return `"${text.replaceAll('"', '""')}"`;
}
