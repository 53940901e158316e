import assert from 'node:assert/strict';
import { test } from 'node:test';
import { markupText } from '../../../web/lib/html.js';
import { readGuide } from '../../../web/printing/export/guide.js';

const item = { id: 'w1', word: 'river', ipaUk: 'ˈrɪvə' };

/** Services whose reads all succeed; `during` runs while the details are read. */
function servicesReading(during = () => {}) {
  return {
    itemStudy: {
      reference: () => ({
        meaning: 'n. 河流',
        roots: null,
        examples: [{ english: 'A river.', chinese: '一条河。' }],
      }),
    },
    sourceMaterials: { loadFor: async () => {} },
    wordDetails: { warmWordStudyDetails: async () => during() },
    wordRelations: { load: async () => {}, view: () => ({ status: 'ready' }) },
  };
}

test('a guide read for an account or material that has since changed fails instead of printing', async (t) => {
  globalThis.LumaquillCoachingGuideExamples = { entries: {} };
  t.after(() => delete globalThis.LumaquillCoachingGuideExamples);

  const [entry] = await readGuide(servicesReading(), [item], () => true);
  assert.match(markupText(entry), /1\. river.*ˈrɪvə.*A river\./s);

  let current = true;
  const reading = readGuide(
    servicesReading(() => (current = false)),
    [item],
    () => current,
  );
  await assert.rejects(reading, { message: '账号或材料已切换，请重新读取' });
});
