import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import { test } from 'node:test';

import { deferred } from '../../../web/lib/async.js';
import { planStep } from '../../services/ai-provider.js';
import { pdfOf } from '../articles/pdf.js';
import { launchApp } from '../support/index.js';
import { FIELD, LOG, STATUS, launchChat, openAssistant, say } from './chat-steps.js';

const appleNote = (app) =>
  app.services
    .call('/v1/notes/item?content_type=word&target_key=apple', { user: app.user })
    .then(({ item }) => item?.text);

async function attach(app, name, content) {
  await writeFile(`${app.home}/${name}`, content);
  await app.clickText('添加附件');
  await (await app.page.waitForSelector('#modal [name="file"]')).uploadFile(`${app.home}/${name}`);
}

test('without a provider, entry commands work and everything else says why it cannot', async (t) => {
  const app = await launchApp(t, { role: 'student' });
  await openAssistant(app);
  await app.waitForText('AI 助手待配置', STATUS);
  await say(app, '最近7天错得最多的单词有哪些？');
  await app.waitForText('近7天没有答错的单词。', LOG);

  for (const request of ['讲讲虚拟语气', '把我的收藏做成词书']) {
    await say(app, request);
    await app.waitForText(request, LOG);
    await app.waitForText('待配置', `${STATUS} .notice`);
  }

  await app.type(FIELD, '打开我的笔记');
  await app.press('Enter');
  await app.page.waitForFunction(() => globalThis.LumaquillApp.state.route === 'my-notes');
  await app.page.evaluate(() => globalThis.LumaquillApp.goBack());
  await app.waitForText('已打开我的笔记', LOG);
});

test('an append whose reply is lost is applied once after a restart; a bare claim is not believed', async (t) => {
  const { app, provider } = await launchChat(t);
  await app.page.evaluate(() => {
    const realFetch = globalThis.fetch;
    globalThis.fetch = async (url, init) => {
      const response = await realFetch(url, init);
      if (init?.method === 'PUT' && String(url).includes('/v1/notes/item'))
        throw new TypeError('Failed to fetch');
      return response;
    };
  });
  const append = { name: 'save_note', arguments: { query: 'apple', mode: 'append', text: '一天一苹果' } };
  provider.reply(planStep({ toolCalls: [append], completeAfterTools: true }));
  await say(app, '在我的笔记里给 apple 加一句');
  await app.waitForText('追加内容尚未得到云端确认，请稍后继续', STATUS);
  assert.equal(await appleNote(app), '一天一苹果');

  await app.restart();
  await app.page.waitForFunction(() => globalThis.LumaquillApp.getOwnerId());
  await app.page.evaluate(() => globalThis.LumaquillApp.navigateTo('ai-assistant'));
  await app.clickText('继续');
  await app.waitForText('已保存 apple 的笔记', '[data-region="messages"]');
  assert.deepEqual([await appleNote(app), provider.requests.length], ['一天一苹果', 1]);

  provider.reply(planStep({ toolCalls: [{ name: 'get_note', arguments: { targetKey: 'apple' } }] }));
  provider.always(planStep({ message: '已经清空了', requiresAction: true }));
  await say(app, '清空我的笔记');
  await app.waitForText('操作尚未核验完成，可继续检查执行结果', STATUS);
  assert.doesNotMatch(await app.text(LOG), /已经清空了/);
});

test('a task that opens, starts or exports closes with what it did, how many, and where the file went', async (t) => {
  const { app, provider } = await launchChat(t);
  const closings = [
    [
      '打开内置的语法课目录',
      { name: 'open_page', arguments: { route: 'grammar-learning' } },
      /已打开“[^”]+”/,
    ],
    [
      '开始今天的新学，带我做练习',
      { name: 'start_practice', arguments: { mode: 'new' } },
      /已开始新学，共\d+个词/,
    ],
    [
      '把四级的前5个词导出成默写CSV',
      { name: 'export_dictation', arguments: { wordbookId: 'cet4', quantity: 5, format: 'csv' } },
      /已导出默写 CSV，共5题；文件“Lumaquill_[^”]+\.csv”已保存到“下载”文件夹/,
    ],
  ];
  for (const [instruction, call, closing] of closings) {
    provider.reply(planStep({ toolCalls: [call], completeAfterTools: true }));
    await say(app, instruction);
    // The action leaves the chat for its page; the closing is read where the learner comes back to it.
    await app.page.waitForFunction(
      (source) => {
        const last = LumaquillApp.getAssistant().engine.current()?.messages.at(-1);
        return last?.role === 'assistant' && new RegExp(source).test(last.content);
      },
      {},
      closing.source,
    );
    await app.page.evaluate(() => LumaquillApp.navigateTo('ai-assistant'));
    await app.waitForText(closing, '[data-region="messages"]');
  }
  const [csv] = (await app.text('[data-region="messages"]')).match(/Lumaquill_[^”]+\.csv/);
  await app.waitForDownload(csv);
});

test('a reply grows as it streams, can be stopped or break off, and an instruction can be edited', async (t) => {
  const { app, provider } = await launchChat(t);
  const [middle, never] = [deferred(), deferred()];
  provider.reply({
    stream: ['**Once** upon a time <img src=x onerror=fail()>', middle.promise, ' there was', never.promise],
  });
  await say(app, 'Tell a story');
  await app.waitForText('Once upon a time <img src=x onerror=fail()>', LOG);
  middle.resolve();
  await app.waitForText('there was', LOG);

  await app.page.evaluate(() => globalThis.LumaquillApp.navigateTo('home'));
  await app.clickText('展开后台任务');
  await app.click('[data-dock-action="open-assistant"]');
  await app.clickText('停止');
  await app.waitForText('已停止', STATUS);
  await app.waitForNoText('Once', LOG);

  await app.type(FIELD, 'unsent');
  await app.clickText('编辑');
  provider.reply({ stream: ['Roses are red and so on'], breaksOff: true }, 'Violets are blue');
  await say(app, 'Tell a poem');
  await app.waitForText('任务待继续', STATUS);
  await app.clickText('继续');
  await app.waitForText('Violets are blue', '[data-region="messages"]');
  assert.doesNotMatch(await app.text(LOG), /story|Roses/);
  assert.equal(await app.page.$eval(FIELD, ({ value }) => value), 'unsent');
});

test('a large picture is sent small, a PDF as its text, and the daily limit holds', async (t) => {
  const { app, provider } = await launchChat(t, { dailyLimit: 1 });
  const photo = await app.page.evaluate(() => {
    const canvas = Object.assign(document.createElement('canvas'), { width: 4000, height: 3000 });
    const context = canvas.getContext('2d');
    // Detail enough that the first encoding is too large.
    for (let cell = 0; cell < 200 * 150; cell += 1) {
      context.fillStyle = `hsl(${(cell * cell) % 359}, 80%, ${(cell * 37) % 97}%)`;
      context.fillRect((cell % 200) * 20, Math.floor(cell / 200) * 20, 20, 20);
    }
    return canvas.toDataURL().split(',')[1];
  });
  await attach(app, 'broken.png', 'not a picture');
  await app.waitForToast('图片已损坏或格式不受支持');
  await attach(app, 'essay.png', Buffer.from(photo, 'base64'));
  await attach(app, 'rubric.pdf', pdfOf([['Mark the tenses'], ['Be kind']]));
  await app.clickText('rubric.pdf');
  await app.clickText('下一页');
  await app.waitForText('2 / 2');
  await app.page.waitForFunction(() => {
    const canvas = document.querySelector('#modal canvas');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return data.some((red, index) => index % 4 === 0 && red < 100 && data[index + 3] === 255);
  });
  await app.press('Escape');

  provider.reply('写得不错');
  await say(app, '请批改这篇作文');
  await app.waitForText('写得不错', '[data-region="messages"]');
  const sent = JSON.stringify(provider.requests[0].body);
  const [address, encoded] = /data:image\/jpeg;base64,([^"]+)/.exec(sent);
  const [width, height] = await app.page.evaluate(async (src) => {
    const image = Object.assign(new Image(), { src });
    await image.decode();
    return [image.width, image.height];
  }, address);
  assert.ok(Buffer.from(encoded, 'base64').length <= 160_000 && width < 1600, `${encoded.length}, ${width}`);
  assert.equal(Math.round((100 * width) / height), 133);
  assert.match(sent, /Mark the tenses/);

  await say(app, '再说详细些');
  await app.waitForText('未完成', STATUS);
  assert.equal(provider.requests.length, 1);

  await app.clickText('删除附件 rubric.pdf');
  await app.waitForNoText('rubric.pdf');
  await app.page.reload();
  await app.page.waitForFunction(() => globalThis.LumaquillApp.getOwnerId());
  await app.page.evaluate(() => globalThis.LumaquillApp.navigateTo('ai-assistant'));
  await app.clickText('essay.png');
  await app.page.waitForFunction(() => document.querySelector('#modal img')?.naturalWidth === 4000);
  assert.doesNotMatch(await app.text(), /rubric/);
});

test('a deletion waits for the learner’s own "确认"', async (t) => {
  const { app, provider } = await launchChat(t);
  const book = await app.page.evaluate(() =>
    globalThis.LumaquillApp.privateLibrary.createPersonalWordbook('旧词本'),
  );
  const deletion = { name: 'manage_favorite_wordbook', arguments: { action: 'delete', wordbookId: book.id } };
  provider.always(planStep({ toolCalls: [deletion], completeAfterTools: true }));
  await say(app, '删除那个收藏词本');
  await app.waitForText('旧词本', '#modal');
  await app.page.$eval('[data-assistant-confirm]', (button) => button.click());
  await app.press('Escape');
  await app.waitForText('请确认删除这个收藏词本', '[data-region="messages"]');

  await say(app, '删吧');
  await app.click('[data-assistant-confirm]');
  await app.waitForText('已删除收藏词本', '[data-region="messages"]');
});
