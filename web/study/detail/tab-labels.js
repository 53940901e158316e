/** @type {Record<string, string>} */
export const TAB_LABELS = {
  collocations: '词组',
  inflections: '词形',
  derivatives: '派生词',
  synonyms: '近义词',
  roots: '词根词缀',
  notes: '笔记',
};
