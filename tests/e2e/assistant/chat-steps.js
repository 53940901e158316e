import { startAiProvider } from '../../services/ai-provider.js';
import { launchApp } from '../support/index.js';

export const FIELD = '#aiAssistantForm textarea';
export const LOG = '.assistant-log';
export const STATUS = '.assistant-status';

export async function openAssistant(app) {
  await app.click('[data-route="me"]');
  await app.page.evaluate(() => globalThis.LumaquillApp.navigateTo('ai-assistant'));
}

export async function launchChat(t, providerOptions) {
  const [provider, app] = [await startAiProvider(t), await launchApp(t, { role: 'student' })];
  await provider.configure(app.services, providerOptions);
  await openAssistant(app);
  return { app, provider };
}

export async function say(app, text) {
  await app.type(FIELD, text);
  await app.click('#aiAssistantForm [type="submit"]');
}
