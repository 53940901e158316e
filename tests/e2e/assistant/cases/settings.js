import assert from 'node:assert/strict';

async function settingsRow({ services, users }) {
  return (await services.call('/rest/v1/user_settings', { user: users.student }))[0];
}

export default [
  {
    tool: 'update_settings',
    does: 'saves nothing when one value is out of range',
    args: { changes: { dailyNew: 77, rate: 1.6 } },
    fails: 'ASSISTANT_SETTINGS_INVALID',
    then: async (_, { inPage }) =>
      assert.notEqual(await inPage(() => LumaquillApp.state.settings.dailyNew), 77),
  },
  ...[{ role: 'admin' }, { selectedBookCode: 'phrase_cet4_core' }].map((changes) => ({
    tool: 'update_settings',
    does: `refuses ${JSON.stringify(changes)}`,
    args: { changes },
    fails: 'ASSISTANT_SETTINGS_INVALID',
  })),
  {
    tool: 'update_settings',
    does: 'applies the settings, and the server has them',
    args: {
      changes: {
        ...{ dailyNew: 12, extraBatch: 5, accent: 'en-GB', rate: 1.1, excludeMastered: true },
        ...{ reviewHistoryDays: 0, studyFontLevel: 1, themeKey: 'night-study', detailReadAloudMode: 'none' },
        ...{ itemStudyTabOrder: ['notes'], wordbookPrompt: '只要名词', selectedBookCode: 'zhongkao' },
      },
    },
    gives: { verified: true },
    async then(_, world) {
      const row = await settingsRow(world);
      assert.deepEqual(
        [row.daily_new_words, row.review_history_days, row.preferred_accent],
        [12, null, 'uk'],
      );
      const live = () => [
        document.documentElement.dataset.theme,
        LumaquillApp.plan.todayTaskMetrics().target,
        LumaquillApp.book.words()[0].bookCode,
      ];
      assert.deepEqual(await world.inPage(live), ['night-study', 12, 'zhongkao']);
    },
  },
  {
    tool: 'update_settings',
    does: 'puts the book into its own order',
    args: { changes: { sequenceMode: 'source' } },
    async then(_, { inPage, run }) {
      const orders = await inPage(() => LumaquillApp.book.words().map(({ sourceOrder }) => sourceOrder));
      assert.deepEqual(
        orders,
        [...orders].sort((a, b) => a - b),
      );
      await run('update_settings', { changes: { sequenceMode: 'smart' } });
    },
  },
  {
    tool: 'update_settings',
    does: 'saves the complete prompt and a reminder',
    args: {
      changes: { completeWordbookPrompt: '每词两个例句', reminder: { enabled: false, hour: 7, minute: 5 } },
    },
    async then(_, { inPage }) {
      const stored = async () => [
        (await LumaquillApp.privateLibrary.getSettings({ requireOnline: true })).rich_wordbook_prompt,
        LumaquillApp.reminder.browserDailyReminderSettings().hour,
      ];
      assert.deepEqual(await inPage(stored), ['每词两个例句', 7]);
    },
  },
  {
    tool: 'update_settings',
    does: 'reports no success while the upload fails',
    before: ({ inPage }) =>
      inPage(() => {
        globalThis.upsertSettings = LumaquillApp.cloud.upsertSettings;
        LumaquillApp.cloud.upsertSettings = () => Promise.reject(new TypeError('Failed to fetch'));
      }),
    args: { changes: { dailyNew: 30 } },
    fails: 'ASSISTANT_SAVE_PENDING',
    async then(_, world) {
      await world.inPage(() => void (LumaquillApp.cloud.upsertSettings = globalThis.upsertSettings));
      await world.run('update_settings', { changes: { dailyNew: 30 } });
      assert.equal((await settingsRow(world)).daily_new_words, 30);
    },
  },
  {
    tool: 'manage_memory',
    does: 'remembers a preference, which the planner is then told',
    args: { action: 'remember', key: 'Tone', content: '解释时用简单的中文' },
    gives: { summary: '已记住：解释时用简单的中文' },
    async then(_, { inPage }) {
      const { functionMap } = await inPage(() => LumaquillApp.getAssistant().host.getPlanningContext());
      assert.match(functionMap, /\n用户已记住偏好：\n- 解释时用简单的中文/);
    },
  },
  {
    tool: 'manage_memory',
    does: 'forgets it',
    args: { action: 'forget', key: 'TONE' },
    gives: { summary: '已清除1条记忆', memories: [] },
  },
];
