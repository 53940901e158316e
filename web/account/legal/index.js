import { crossBorderNotice } from './cross-border.js';
import { legalFacts } from './facts.js';
import { privacyPolicy } from './privacy.js';
import { userAgreement } from './terms.js';

/** @typedef {keyof typeof DOCUMENTS} LegalKind */

const DOCUMENTS = { terms: userAgreement, privacy: privacyPolicy, 'cross-border': crossBorderNotice };

/**
 * @param {string} kind
 * @param {import('./facts.js').LegalConfig} [config]
 */
export function render(kind, config = {}) {
  if (!Object.hasOwn(DOCUMENTS, kind)) throw new Error('未知协议类型');
  return DOCUMENTS[/** @type {LegalKind} */ (kind)](legalFacts(config));
}
