// The harness itself: a helper that does nothing, or an error that fails nothing, would make every test pass.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PROBE_PROGRAM } from './host.js';
import { launchApp, waitUntil } from './index.js';

test('it works the page as a user does, and notices uncaught errors', async (t) => {
  const app = await launchApp(t, { services: false, program: PROBE_PROGRAM });
  await app.page.evaluate(() => {
    document.body.innerHTML = `<input value="old"><button>保存并退出</button><p style="height: 2000px"></p>
      <button id="save" disabled>保存</button><output></output>`;
    const [field, save, output] = document.querySelectorAll('input, #save, output');
    field.oninput = () => setTimeout(() => (save.disabled = false), 100);
    save.onclick = () => (output.value = `${field.value}: ${confirm('确定？')}`);
  });

  await app.type('input', '澜羽');
  await app.answerNextDialog(false);
  await app.clickText('保存');
  await app.waitForText('澜羽: false');
  assert.deepEqual(await app.dialogs(), ['确定？']);

  await app.page.addScriptTag({ content: 'Promise.reject(new Error("lost")); throw new Error("thrown");' });
  await waitUntil(() => app.errors.length === 2);
  assert.throws(() => app.assertNoErrors(), /thrown.*lost/s);
});

test("the page's clock keeps its setting across a restart", async (t) => {
  const app = await launchApp(t, { services: false, program: PROBE_PROGRAM, now: '2031-03-01T12:00Z' });
  const today = () => app.page.evaluate(() => new Date().toISOString().slice(0, 10));
  assert.equal(await today(), '2031-03-01');
  await app.setClock('2031-03-09T12:00Z');
  assert.equal(await today(), '2031-03-09');
  await app.restart();
  assert.equal(await today(), '2031-03-09');
});
