import { createHash } from 'node:crypto';
import { html, markupText } from '../lib/html.js';
import { LICENSE_SECTIONS } from '../settings/license-sections.js';
import { shippedComponents } from './shipped-components.js';

/** @import { Component } from './shipped-components.js' */
/** @import { Site } from './site.js' */

/**
 * Serves every shipped component's licence, an index of them, and their digests.
 * @param {Site} site
 */
export async function addLicenses(site) {
  const components = await shippedComponents();
  const files = new Map(components.map((component) => [fileNameOf(component), component.text]));
  files.set('index.html', markupText(indexPage(components)));

  const digests = [...files].map(
    ([name, text]) => `${createHash('sha256').update(text).digest('hex')}  ${name}\n`,
  );
  files.set('manifest.sha256', digests.join(''));
  for (const [name, text] of files) site.add(`licenses/${name}`, text);
}

/** @param {Component} component */
function fileNameOf({ section, name, version }) {
  return `${section}/${`${name}-${version}`.replace(/[^\w.-]+/g, '_')}.txt`;
}

/** @param {Component[]} components */
function indexPage(components) {
  const sections = LICENSE_SECTIONS.map(
    ({ id, title, note }) => html`<section id="${id}" class="section">
      <h2>${title}</h2>
      <p class="muted small">${note}</p>
      ${components.filter(({ section }) => section === id).map(componentEntry)}
    </section>`,
  );
  return html`<!doctype html>
<html lang="zh-CN">
  <head>
    <meta charset="utf-8" />
    <title>开源许可与第三方声明</title>
    <link rel="stylesheet" href="/design-system.css" />
    <style>
      body { background: var(--surface); }
      main { padding: 0 16px 16px 0; }
      html { scroll-padding: 0; }
      section { margin-bottom: 16px; }
    </style>
  </head>
  <body><main class="stack">${sections}</main></body>
</html>
`;
}

/** @param {Component} component */
function componentEntry({ name, version, license, use, source, text }) {
  return html`<details class="card disclosure">
    <summary><strong>${name}</strong><span class="muted small">${[version, license].filter(Boolean).join(' · ')}</span></summary>
    <div class="disclosure-body stack tight">
      ${use && html`<p>${use}</p>`}
      ${source && html`<p class="muted small">源码：${source}</p>`}
      <pre class="code-block">${text}</pre>
    </div>
  </details>`;
}
