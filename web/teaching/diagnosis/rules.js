// Turns the facts about a learner's answers into findings. Nothing is guessed.

/** @import { Row } from '../../backend/client/index.js' */
/** @typedef {ReturnType<typeof normalizeFacts>} Facts */
/** @typedef {{ code: string, title: string, text: string }} Finding */

export const SCHEMA_VERSION = 1;

/** @type {Record<string, string>} */
export const ERROR_LABELS = {
  spelling: '拼写错误',
  forgotten: '没想起来',
  confused: '容易混淆',
  omitted: '漏写',
  other: '其他',
};

const ANSWERS_TO_JUDGE = 5;
const LOW_ACCURACY = 70;
const TELLING_GAP = 15;
const REPEATED_FROM = 2;
const ANSWERS_TO_JUDGE_SPEED = 10;
const SLOW_MS = 6000;
const DAYS_OF_A_HABIT = 7;

/** @type {{ code: string, title: string, find(facts: Facts): string | false | undefined }[]} */
const RULES = [
  {
    code: 'DIR_EN_TO_ZH_LOW',
    title: '英译中需要巩固',
    find: ({ enToZh }) => isLow(enToZh) && `英→中首次作答正确率为 ${score(enToZh)}，建议先加强词义辨认。`,
  },
  {
    code: 'DIR_ZH_TO_EN_LOW',
    title: '中译英需要巩固',
    find: ({ zhToEn }) => isLow(zhToEn) && `中→英首次作答正确率为 ${score(zhToEn)}，建议加强主动回忆。`,
  },
  {
    code: 'DIRECTION_GAP',
    title: '两个方向表现不均衡',
    find: ({ enToZh, zhToEn, gap }) =>
      Math.min(enToZh.total, zhToEn.total) >= ANSWERS_TO_JUDGE &&
      Math.abs(gap) >= TELLING_GAP &&
      `${gap > 0 ? '中→英' : '英→中'}正确率低 ${decimal(Math.abs(gap))} 个百分点，针对训练会优先安排较弱方向。`,
  },
  {
    code: 'REPEATED_ERROR_7D',
    title: '近期有重复错误',
    find: ({ repeated }) =>
      repeated.wordCount > 0 &&
      `最近 7 天有 ${repeated.words.length || repeated.wordCount} 个词重复答错，共 ${repeated.eventCount} 次。具体单词和错误次数见下方。`,
  },
  {
    code: 'STUBBORN_WORD',
    title: '存在顽固易错词',
    find: ({ stubborn }) =>
      stubborn[0] &&
      `当前识别到 ${stubborn.length} 个顽固易错词；${stubborn[0].word} 已累计答错 ${stubborn[0].count} 次。`,
  },
  {
    code: 'CONFUSION_PAIR',
    title: '有稳定的易混组合',
    find: ({ confusions: [pair] }) =>
      pair &&
      `${pair.word} 被误选为 ${pair.selected} ${pair.count} 次，后续选项会适度提高这组辨析的出现概率。`,
  },
  {
    code: 'RESPONSE_SLOW',
    title: '作答反应偏慢',
    find: ({ answeredCount, averageMs }) =>
      answeredCount >= ANSWERS_TO_JUDGE_SPEED &&
      averageMs !== null &&
      averageMs >= SLOW_MS &&
      `完整历史中的 ${answeredCount} 次有效作答平均用时 ${seconds(averageMs)} 秒，可优先训练高频词的快速回忆。`,
  },
  {
    code: 'REVIEW_OVERDUE',
    title: '有复习任务逾期',
    find: ({ overdue, longOverdue }) =>
      overdue > 0 && `当前有 ${overdue} 个复习项逾期，其中 ${longOverdue} 个已超过 7 天。`,
  },
  {
    code: 'STUDY_CONTINUITY_BREAK',
    title: '学习连续性中断',
    find: ({ activeDays, streak }) =>
      activeDays >= DAYS_OF_A_HABIT &&
      streak === 0 &&
      `累计已有 ${activeDays} 个学习日，但当前连续学习为 0 天，建议先恢复短时日常复习。`,
  },
  {
    code: 'SELF_ASSESSMENT_ERROR',
    title: '自评错误有明显类型',
    find: ({ errorTypes: [type] }) => type && `已提交的自评中，“${type.label}”出现 ${type.count} 次。`,
  },
];

/** @param {Row | null | undefined} answer what `get_learning_diagnosis_facts` gave */
export function build(answer) {
  const facts = normalizeFacts(answer ?? {});
  /** @type {Finding[]} */
  const findings = (facts.hasData ? RULES : []).flatMap(({ code, title, find }) => {
    const text = find(facts);
    return text ? { code, title, text } : [];
  });
  return { schemaVersion: SCHEMA_VERSION, facts, findings };
}

/** @param {number | null | undefined} value */
export function percent(value) {
  return value == null ? '—' : `${decimal(value)}%`;
}

/** @param {number} milliseconds */
export function seconds(milliseconds) {
  return decimal(milliseconds / 1000);
}

/** @param {number} value */
function decimal(value) {
  return String(Math.round(value * 10) / 10);
}

/** @param {Facts['enToZh']} direction */
function isLow({ total, accuracy }) {
  return total >= ANSWERS_TO_JUDGE && accuracy !== null && accuracy < LOW_ACCURACY;
}

/** @param {Facts['enToZh']} direction */
function score({ accuracy, correct, total }) {
  return `${percent(accuracy)}（${correct}/${total}）`;
}

/** @param {unknown} value */
const number = (value) => Number(value) || 0;
/** @param {unknown} value */
const whole = (value) => Math.round(number(value));
/** @param {unknown} value */
const optional = (value) => (value == null ? null : number(value));
/** @type {(value: unknown) => Row[]} */
const list = (value) => (Array.isArray(value) ? value.filter(Boolean) : []);

/** @param {Row} raw */
function normalizeFacts(raw) {
  const repeatedWords = list(raw.repeated_errors?.words).map((row) => wordOf(row.word, row, row.wrong_7d));
  return {
    hasData: raw.has_learning_data === true,
    enToZh: directionOf(raw.directions?.en_to_zh),
    zhToEn: directionOf(raw.directions?.zh_to_en),
    gap: number(raw.directions?.en_minus_zh_gap_pp),
    repeated: {
      wordCount: whole(raw.repeated_errors?.word_count_7d),
      eventCount: whole(raw.repeated_errors?.wrong_event_count_7d),
      words: repeatedWords.filter(({ count }) => count >= REPEATED_FROM),
    },
    stubborn: list(raw.stubborn_words).map((row) => wordOf(row.word, row, row.wrong_all_time)),
    confusions: list(raw.confusion_pairs).map((row) => ({
      ...wordOf(row.target_word, row, row.wrong_count),
      selected: String(row.selected_word || '其他词'),
    })),
    answeredCount: whole(raw.response_time?.answered_count),
    averageMs: optional(raw.response_time?.average_ms),
    overdue: whole(raw.overdue?.total_count),
    longOverdue: whole(raw.overdue?.over_7_days_count),
    activeDays: whole(raw.continuity?.total_active_days),
    streak: whole(raw.continuity?.current_streak_days),
    errorTypes: list(raw.self_assessment_errors?.by_type).map((row) => ({
      label: ERROR_LABELS[row.error_type] ?? ERROR_LABELS.other,
      count: whole(row.count),
    })),
    eventCount: whole(raw.history?.event_count),
    recommendations: list(raw.training_recommendations).map((row) => ({
      wordId: String(row.word_id ?? ''),
      direction: /** @type {Direction} */ (row.direction === 'en_to_zh' ? 'en_to_zh' : 'zh_to_en'),
    })),
  };
}

/** @param {Row | undefined} row */
function directionOf(row) {
  const total = whole(row?.total_count);
  return {
    total,
    correct: whole(row?.correct_count),
    accuracy: total ? optional(row?.accuracy_percent) : null,
  };
}

/** @type {(word: unknown, row: Row, count: unknown) => { word: string, meaning: string, count: number }} */
function wordOf(word, row, count) {
  return { word: String(word || '未知单词'), meaning: String(row.meaning_zh ?? ''), count: whole(count) };
}
