import { LEGAL_TITLES } from '../account/legal/titles.js';
import { find } from '../lib/dom.js';
import { html } from '../lib/html.js';
import { openModal } from '../lib/modal.js';
import { APP_VERSION } from '../lib/version.js';
import { card, listGroup, listRow, page, sheet } from '../ui/index.js';
import { LICENSE_SECTIONS } from './license-sections.js';

const LICENSES_TITLE = '开源许可与第三方声明';
const LEGAL_ICONS = { terms: 'article', privacy: 'lock', 'cross-border': 'globe' };

export function aboutPage() {
  const documents = /** @type {(keyof typeof LEGAL_TITLES)[]} */ (Object.keys(LEGAL_TITLES)).map((kind) =>
    listRow({
      icon: LEGAL_ICONS[kind],
      title: LEGAL_TITLES[kind],
      clickable: true,
      attrs: { 'data-legal': kind },
    }),
  );
  return page(
    { title: '关于澜羽', width: 'narrow' },
    card(
      { className: 'about-version' },
      html`<div class="brand-mark" aria-hidden="true">澜</div>
        <div><h2>澜羽 Lumaquill</h2><p class="muted">当前版本 V${APP_VERSION}</p></div>`,
    ),
    listGroup(
      { title: '协议与声明' },
      documents,
      listRow({ icon: 'code', title: LICENSES_TITLE, route: 'open-source-licenses' }),
    ),
  );
}

export function licensesPage() {
  const links = LICENSE_SECTIONS.map(({ id, icon, title, note }) =>
    listRow({
      icon,
      title,
      subtitle: note,
      href: `licenses/index.html#${id}`,
      attrs: { 'data-license-link': true },
    }),
  );
  return page(
    { title: LICENSES_TITLE, width: 'narrow' },
    listGroup({ title: '组件许可' }, links),
    card(
      { title: '词汇量测试' },
      html`<div class="prose">
        <p>
          澜羽的词汇量测试是自行编制的：题目由程序从词库按词频抽取，难度随作答调整，再根据各词频上的对错估算最常用的两万词里能认出多少，并给出可能的范围。
        </p>
        <p>天津词汇测试只考本应用的高考词书，估算的是其中认识的词数，并非依据天津的考试大纲。</p>
        <p>
          它不使用任何已出版测试的题目，只考看词选义。估算方法只用模拟的答题者检验过，没有经过真人校准，结果仅供学习参考。
        </p>
      </div>`,
    ),
  );
}

/**
 * Shown in a sheet: following the link would replace the page, title bar and all.
 * @param {HTMLAnchorElement} link
 * @param {Event} event
 */
export function showLicenses(link, event) {
  event.preventDefault();
  const modal = openModal(
    sheet(
      { title: '组件许可', size: 'full' },
      html`<iframe class="license-frame" title="组件许可" src="${link.href}" sandbox="allow-same-origin"></iframe>`,
    ),
  );
  /** @type {HTMLIFrameElement} */
  const frame = find(modal, 'iframe');
  frame.addEventListener('load', () => {
    const inner = frame.contentDocument?.documentElement;
    inner?.setAttribute('data-theme', document.documentElement.dataset.theme ?? '');
    inner?.style.setProperty('--text-scale', document.documentElement.style.getPropertyValue('--text-scale'));
    frame.contentDocument?.getElementById(link.hash.slice(1))?.scrollIntoView();
    frame.classList.add('is-loaded');
  });
}
