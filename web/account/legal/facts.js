import { html } from '../../lib/html.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {object} LegalConfig
 * @property {string} [operatorName]
 * @property {string} [contactEmail]
 * @property {string} [supabaseRegion] where accounts and learning records are stored
 * @property {string} [r2Region] where the private library is stored
 * @property {string} [termsVersion]
 * @property {string} [policyVersion]
 *
 * @typedef {ReturnType<typeof legalFacts>} LegalFacts
 */

const UNSTATED_REGION = '运营者部署服务的地点';
const NUMERALS = '一二三四五六七八九十';

/**
 * What the documents say about this installation.
 * @param {LegalConfig} config
 */
export function legalFacts({ operatorName, contactEmail, supabaseRegion, r2Region }) {
  return {
    operator: operatorName || '本服务的运营者',
    contact: contactEmail ? `发送邮件至 ${contactEmail}` : '联系为你提供本软件的管理员',
    recordsRegion: supabaseRegion || UNSTATED_REGION,
    libraryRegion: r2Region || UNSTATED_REGION,
  };
}

/**
 * @param {Content} introduction
 * @param {[title: string, ...paragraphs: Content[]][]} sections at most ten; a nested array is a list
 */
export function legalDocument(introduction, sections) {
  const numbered = sections.map(
    ([title, ...paragraphs], index) =>
      html`<h3>${NUMERALS[index]}、${title}</h3>${paragraphs.map(paragraph)}`,
  );
  return html`<article class="prose"><p>${introduction}</p>${numbered}</article>`;
}

/** The outside services that an operator may choose. Only the classroom's is fixed by the app itself. */
export function providerPolicies() {
  return [
    '托管账号、学习记录与私人资料的服务商：由运营者选定，以其公布的隐私政策为准；',
    policyLink('LiveKit（在线课堂的音视频传输）', 'https://livekit.io/legal/privacy-policy'),
  ];
}

/**
 * @param {string} provider
 * @param {string} address
 */
function policyLink(provider, address) {
  return html`${provider}：<a href="${address}" target="_blank" rel="noopener noreferrer">隐私政策</a>`;
}

/** @param {Content} content */
function paragraph(content) {
  if (!Array.isArray(content)) return html`<p>${content}</p>`;
  return html`<ul>${content.map((item) => html`<li>${item}</li>`)}</ul>`;
}
