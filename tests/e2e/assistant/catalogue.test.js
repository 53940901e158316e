// Every tool against the real app, services and gateway. The rows are in cases/, a file for each family:
// LUMAQUILL_CASES=articles runs only that file.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { test } from 'node:test';
import { CATALOGUE_ORDER } from '../../../web/assistant/tools/catalogue.js';
import { startAiProvider } from '../../services/ai-provider.js';
import { launchLearner } from '../collections/steps.js';
import { launchServices, signUp } from '../support/index.js';
import { runTool } from './tool-call.js';

/**
 * A file's default export is a list of rows, which run in order. All files share the accounts and one app
 * for each role, so a file makes what it needs and relies on no other.
 *
 * @typedef {object} Row
 * @property {string} tool
 * @property {string} does
 * @property {'student' | 'teacher' | 'admin'} [as] the student unless given
 * @property {(world: World) => unknown} [before]
 * @property {object | ((world: World) => object)} [args]
 * @property {object | ((world: World) => object)} [context] see `runTool`
 * @property {(world: World) => unknown} [meanwhile] what the person does while the tool waits for them
 * @property {string} [fails] the failure's code
 * @property {string | RegExp} [asks] the question that the tool stops with
 * @property {object | ((world: World) => object)} [gives] fields that the result has
 * @property {(result: any, world: World) => unknown} [then] looks at the effect
 *
 * @typedef {object} World
 * @property {import('../support/app.js').App} app the row's own
 * @property {(role: string) => Promise<import('../support/app.js').App>} appOf
 * @property {Record<'student' | 'teacher' | 'admin' | 'stranger', any>} users the stranger is nobody's student
 * @property {any} services
 * @property {any} provider
 * @property {Record<string, any>} kept what the file's earlier rows have left for the later ones
 * @property {(tool: string, args?: object, context?: object) => Promise<any>} run
 * @property {(script: Function, ...values: unknown[]) => Promise<any>} inPage
 */

const CASES = new URL('./cases/', import.meta.url);
const chosen = process.env.LUMAQUILL_CASES?.split(',');
const families = readdirSync(CASES)
  .map((file) => file.replace(/\.js$/, ''))
  .filter((family) => chosen?.includes(family) ?? true);

async function setUp(t) {
  const services = await launchServices(t);
  const [teacher, admin] = [
    await signUp(services, { role: 'teacher' }),
    await signUp(services, { role: 'admin' }),
  ];
  const student = await signUp(services, { role: 'student', teacher });
  const users = { student, teacher, admin, stranger: await signUp(services, { role: 'student' }) };
  const provider = await startAiProvider(t);
  await provider.configure(services, { admin });

  const apps = {};
  async function launch(role) {
    const app = await launchLearner(t, { services, user: users[role] });
    await app.page.waitForFunction(() => !LumaquillApp.startup.isPending());
    return app;
  }
  return { services, provider, users, appOf: (role) => (apps[role] ??= launch(role)) };
}

/** @type {(row: Row, world: World) => Promise<void>} */
async function check(row, world) {
  const valueOf = (field) => (typeof field === 'function' ? field(world) : field);
  await row.before?.(world);
  const running = world.run(row.tool, await valueOf(row.args), await valueOf(row.context));
  const [result] = await Promise.all([running, row.meanwhile?.(world)]);

  const shown = JSON.stringify(result).slice(0, 600);
  if (row.asks) {
    assert.ok(result.requiresInput && result.question.match(row.asks), shown);
  } else {
    assert.equal(result.error?.code ?? result.thrown, row.fails, shown);
    assert.ok(!result.requiresInput, shown);
  }
  for (const [name, value] of Object.entries(valueOf(row.gives) ?? {})) {
    assert.deepEqual(result[name], value, `${name} in ${shown}`);
  }
  await row.then?.(result, world);
  world.app.assertNoErrors();
}

test('the tools do their work in the app', async (t) => {
  const shared = await setUp(t);
  await t.test('the whole catalogue is offered', async () => {
    const { page } = await shared.appOf('student');
    const offered = await page.evaluate(() => LumaquillApp.getAssistant().tools.map(({ name }) => name));
    assert.deepEqual(offered, CATALOGUE_ORDER);
  });
  for (const family of families) {
    const { default: rows } = await import(new URL(`${family}.js`, CASES));
    const kept = {};
    for (const row of rows) {
      await t.test(`${row.tool} ${row.does}`, async () => {
        const app = await shared.appOf(row.as ?? 'student');
        const run = (...call) => runTool(app, ...call);
        await check(row, { ...shared, app, kept, run, inPage: (...script) => app.page.evaluate(...script) });
      });
    }
  }
});
