import { html } from '../../lib/html.js';
import { displayIpa } from '../../lib/items.js';
import { appIcon } from '../../ui/index.js';

/** @typedef {{ accent: string, ipa: string }} PronunciationRow The accent is "US" or "UK". */

const ACCENTS = [
  { name: 'US', lang: 'en-US', label: '美' },
  { name: 'UK', lang: 'en-GB', label: '英' },
];

/**
 * What an item, its complete entry or a dictionary hit says itself.
 * @param {Record<string, any> | null | undefined} item
 * @returns {PronunciationRow[]}
 */
export function ownPronunciations(item) {
  const sources = [item, item?.completeEntry];
  const us = sources.flatMap((source) => [source?.ipaUs, source?.ipa_us]).find(Boolean);
  const uk = sources.flatMap((source) => [source?.ipaUk, source?.ipa_uk]).find(Boolean);
  return [
    { accent: 'US', ipa: us },
    { accent: 'UK', ipa: uk },
  ].filter((row) => displayIpa(row.ipa));
}

/**
 * A speak button for each accent that has a transcription.
 * @param {string} word
 * @param {readonly PronunciationRow[]} rows
 */
export function accentButtons(word, rows, { speakerSign = true } = {}) {
  return ACCENTS.flatMap(({ name, lang, label }) => {
    const ipa = displayIpa(rows.find((row) => row.accent === name)?.ipa);
    if (!ipa) return [];
    return html`<button type="button" class="accent-button" data-speak="${word}" data-accent="${lang}">
      <b>${label}</b><span>/${ipa}/</span>${speakerSign && appIcon('volume')}
    </button>`;
  });
}

/** @param {string} word */
export function readAloudButton(word) {
  return html`<button type="button" class="accent-button" data-speak="${word}">朗读 ${appIcon('volume')}</button>`;
}

/**
 * Every variant, one a line.
 * @param {readonly PronunciationRow[] | undefined} rows undefined while they are being read
 */
export function ipaLines(rows) {
  if (!rows?.length) return html`<span class="muted">${rows ? '暂无 IPA' : '正在读取 IPA...'}</span>`;
  const [us, uk] = ACCENTS.map(({ name }) => rows.filter((row) => row.accent === name));
  if (us.length === 1 && uk.length === 1 && displayIpa(us[0].ipa) === displayIpa(uk[0].ipa)) {
    return ipaLine('IPA', us[0].ipa);
  }
  return [us, uk].flatMap((variants) =>
    variants.map(({ accent, ipa }, index) =>
      ipaLine(variants.length > 1 ? `${accent} ${index + 1}` : accent, ipa),
    ),
  );
}

/**
 * @param {string} label
 * @param {string} ipa
 */
function ipaLine(label, ipa) {
  return html`<span class="ipa-line"><b>${label}</b> /${displayIpa(ipa)}/</span>`;
}
