import assert from 'node:assert/strict';

const PASSWORD = 'swordfish-42';
const WEB_TOKEN = 'eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.c2lnbmF0dXJl';

const routeOf = ({ inPage }) => inPage(() => LumaquillApp.state.route);
const visit =
  (route) =>
  ({ run }) =>
    run('open_page', { route });

/** Arguments for the first control on show that fits. */
const control =
  (fits, args) =>
  async ({ run }) => {
    const { controls, text } = await run('inspect_ui');
    assert.ok(controls.some(fits), `No such control in: ${text}`);
    return { ref: controls.find(fits).ref, ...args };
  };
const isInput = ({ kind }) => kind === 'input';
const labelled = (text, args) => control(({ label }) => label.includes(text), args);

/** Reads the page, and has the tool press every element that the selector finds. None may give way. */
async function assertOffLimits({ app, run, inPage }, selector) {
  await app.page.waitForSelector(selector);
  await inPage((query) => {
    for (const element of document.querySelectorAll(query)) element.ariaLabel = 'scored';
  }, selector);
  const scored = (await run('inspect_ui')).controls.filter(({ label }) => label === 'scored');
  assert.ok(scored.length > 0);
  for (const { ref } of scored) {
    assert.match((await run('interact_ui', { ref, action: 'click' })).question, /本人完成/);
  }
}

export default [
  {
    tool: 'get_app_features',
    does: 'maps the features, and names the routes that the role lacks',
    then({ functionMap, access }) {
      assert.match(functionMap, /^词条详情→read_dictionary$/m);
      assert.ok(functionMap.includes('\n词书(books,user-wordbook)→list_wordbooks；同书修订与进度\n'));
      assert.deepEqual(access.unavailableRoutes.sort(), [
        ...['admin-ai-config', 'local-ai-config', 'student-detail', 'teacher-dictations'],
        ...['vocabulary-program', 'word-coaching', 'word-corrections'],
      ]);
    },
  },
  {
    tool: 'get_search_library_stats',
    does: 'asks the host and the release server',
    gives: { available: true, splitAvailable: true },
    then: ({ totalEntries, published }) => assert.equal(totalEntries, published.words + published.phrases),
  },
  {
    tool: 'search_dictionary',
    does: 'uses the global lookup',
    args: { query: 'abandon', limit: 1 },
    then: ({ results }) =>
      assert.deepEqual(
        results.map((hit) => JSON.stringify(hit).includes('放弃')),
        [true],
      ),
  },
  {
    tool: 'open_page',
    does: 'refuses a page above the role',
    args: { route: 'admin-ai-config' },
    fails: 'ASSISTANT_ROUTE_DENIED',
  },
  {
    tool: 'open_page',
    does: 'opens a lesson by its name',
    args: { route: 'grammar-learning-detail', params: { courseQuery: '初中一般现在时' } },
    gives: { verified: true },
    then: (_, { app }) => app.waitForText('一般现在时'),
  },
  {
    tool: 'inspect_ui',
    does: 'hides a password and a token wherever they are shown',
    async before({ app, run, inPage }) {
      await run('open_page', { route: 'account-profile' });
      await app.type('#passwordForm [type="password"]', PASSWORD);
      const markup = `<p>Was ${PASSWORD}?</p><textarea aria-label="配置" readonly>{"t":"${WEB_TOKEN}"}</textarea>`;
      await inPage((text) => LumaquillApp.root.insertAdjacentHTML('beforeend', text), markup);
    },
    gives: { title: '账户资料' },
    then(result) {
      assert.match(result.text, /Was \[已隐藏]\?/);
      assert.doesNotMatch(JSON.stringify(result), /swordfish|eyJ/);
      assert.equal(result.controls.find(({ label }) => label === '配置').protected, true);
    },
  },
  {
    tool: 'interact_ui',
    does: 'types no password',
    args: control(({ type }) => type === 'password', { action: 'fill', value: 'chosen-by-model' }),
    asks: '本人完成输入',
  },
  {
    tool: 'interact_ui',
    does: 'sends no form that holds a password',
    args: labelled('保存新密码', { action: 'click' }),
    asks: '本人验证',
  },
  {
    tool: 'inspect_ui',
    does: 'hides a key for outside tools that has just been made',
    async before({ app, run }) {
      await run('open_page', { route: 'external-tools' });
      await app.type('#remoteToolKeyForm [name="label"]', 'notes');
      await app.click('#remoteToolKeyForm [type="submit"]');
      await app.page.waitForSelector('[data-remote-secret] .card');
    },
    async then(result, world) {
      assert.match(await world.inPage(() => LumaquillApp.root.innerHTML), /lq_[0-9a-f]{64}/);
      assert.doesNotMatch(JSON.stringify(result), /lq_[0-9a-f]{64}/);
      assert.ok(!result.controls.some(({ label }) => label === '复制密钥'));
      await world.app.page.waitForSelector('[data-remote-action="revoke"]:enabled');
      await assertOffLimits(world, '#remoteToolKeyForm [type="submit"], [data-remote-action="revoke"]');
    },
  },
  {
    tool: 'interact_ui',
    does: 'fills a field and sends its form, and claims no success',
    as: 'admin',
    async before(world) {
      await visit('account-profile')(world);
      await world.run('interact_ui', await labelled('昵称', { action: 'click' })(world));
      await world.run('interact_ui', await control(isInput, { action: 'fill', value: '值班老师' })(world));
    },
    args: control(isInput, { action: 'submit' }),
    gives: { submitted: true, completed: false, next: 'inspect_ui' },
    then: (_, { app }) =>
      app.page.waitForFunction(() => LumaquillApp.getProfile().display_name === '值班老师'),
  },
  {
    tool: 'interact_ui',
    does: 'chooses only among the options of a list',
    before: visit('export'),
    args: labelled('试卷类型', { action: 'select', value: 'carved' }),
    fails: 'ASSISTANT_UI_ACTION',
  },
  {
    tool: 'interact_ui',
    does: 'chooses an option',
    args: labelled('试卷类型', { action: 'select', value: 'offline' }),
    then: (_, { app }) => app.waitForNoText('答案开放'),
  },
  {
    tool: 'interact_ui',
    does: 'refuses a reference from before a change of page',
    async args(world) {
      const args = await labelled('试卷类型', { action: 'click' })(world);
      await visit('home')(world);
      return args;
    },
    fails: 'ASSISTANT_UI_STALE',
  },
  ...[
    [{ mode: 'new' }, '[data-study-option]'],
    [{ mode: 'grammar', courseQuery: '初中一般现在时' }, '.quiz-option, .quiz-input'],
    [{ mode: 'knowledge', courseQuery: '-ness' }, '#content input'],
  ].map(([args, answers]) => ({
    tool: 'start_practice',
    does: `opens ${args.mode} questions that only the learner can answer`,
    args,
    gives: { started: true, verified: true },
    then: (_, world) => assertOffLimits(world, answers),
  })),
  {
    tool: 'inspect_ui',
    does: 'does not read the chat itself',
    before: visit('ai-assistant'),
    fails: 'ASSISTANT_CHAT_USE_REPLY',
  },
  ...[
    ['change_password', '#passwordForm [type="password"]:focus'],
    ['change_email', '#emailChangeForm'],
    ['delete_self', '#accountDialog [type="password"]'],
  ].map(([action, form]) => ({
    tool: 'account_action',
    does: `leaves ${action} to the learner, in its form`,
    args: { action },
    asks: '尚未修改或注销账号',
    async then(_, { app }) {
      assert.ok(await app.page.$(form));
      await app.press('Escape');
    },
  })),
  ...[
    ['student', 'profile', 'account-profile'],
    ['teacher', 'role', 'people'],
    ['admin', 'ai_config', 'admin-ai-config'],
  ].map(([as, action, route]) => ({
    tool: 'account_action',
    does: `opens the ${action} page for a ${as}`,
    as,
    args: { action },
    gives: { opened: true, verified: true, route },
    then: async (_, world) => assert.equal(await routeOf(world), route),
  })),
  {
    tool: 'account_action',
    does: 'opens no page that the role may not see',
    args: { action: 'ai_config' },
    fails: 'ASSISTANT_ROLE_DENIED',
  },
  {
    tool: 'admin_accounts',
    does: 'opens the deletion form for the administrator to complete',
    as: 'admin',
    args: ({ users }) => ({ action: 'delete_account', userId: users.stranger.id }),
    asks: '管理员身份验证',
    async then(_, world) {
      assert.equal(await routeOf(world), 'student-detail');
      await world.app.click('#adminAccountDeleteForm button', '取消');
    },
  },
];
