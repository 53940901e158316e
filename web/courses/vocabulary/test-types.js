export const BASIC_TEST = 'reading_vst_basic';
export const QUICK_TEST = 'reading_vst_quick_40';
export const TIANJIN_TEST = 'reading_vst_tianjin';
export const STANDARD_TEST = 'reading_vst_20k';

/** @typedef {{ label: string, questions: number, series?: string }} TestType A size test has a series in the chart. */

/** @type {Map<string, TestType>} */
export const SIZE_TESTS = new Map([
  [BASIC_TEST, { label: '基础词汇测试', questions: 40, series: '基础测试' }],
  [TIANJIN_TEST, { label: '天津考生词汇测试', questions: 108, series: '天津测试' }],
  [STANDARD_TEST, { label: '标准测试', questions: 100, series: '标准测试' }],
  [QUICK_TEST, { label: '快速测试', questions: 40, series: '快速测试' }],
  ['reading_vst_tianjin_comparison', { label: '分层对照测试', questions: 72, series: '分层对照' }],
]);

const LEVEL_TEST = { label: '基础测试', questions: 50 };

/** @param {string} testType */
export function testTypeOf(testType) {
  return SIZE_TESTS.get(testType) ?? LEVEL_TEST;
}
