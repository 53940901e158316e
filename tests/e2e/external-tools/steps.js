import { randomUUID } from 'node:crypto';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { onCleanup } from '../support/index.js';

export function newArticle() {
  const content = 'The tide came in at dawn. Nobody saw the boat leave.';
  return { title: 'The Tide', content, operationId: randomUUID() };
}

/** The official client. `use` gives a tool's result, or its `{code, message}`. */
export async function connectClient(t, transport) {
  const client = new Client({ name: 'test', version: '1' });
  onCleanup(t, () => client.close());
  await client.connect(transport);
  const use = async (tool, args = {}) => {
    const { content } = await client.callTool({ name: `lumaquill_${tool}`, arguments: args });
    return JSON.parse(content[0].text);
  };
  return { client, use };
}

/** Presses a copy button and gives what a paste then yields. */
export async function copyWith(app, label, toast) {
  await app.clickText(label);
  await app.waitForToast(toast);
  const field = await app.page.evaluateHandle(() =>
    document.body.appendChild(document.createElement('textarea')),
  );
  await field.focus();
  await app.page.keyboard.press('v', { commands: ['Paste'] });
  return field.evaluate((element) => {
    element.remove();
    return element.value;
  });
}
