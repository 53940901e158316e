import { localDateKey, twoDigits } from '../lib/dates.js';
import { html, paint } from '../lib/html.js';
import { badge, button, emptyState, listGroup, listRow } from '../ui/index.js';
import { named } from './dialog.js';

const PAGE_ROWS = 20;

/** @param {LessonRun} run */
export function showHistory({ dialog, teaching, call, isLive }) {
  const more = button('', { variant: 'ghost', block: true, attrs: named('more') });
  dialog.showSheet({ title: '上课记录' }, html`<div data-classroom="lessons"></div>`, more);
  const [list, moreButton] = ['lessons', 'more'].map(dialog.part);
  /** @type {LessonHistoryRow[]} */
  const lessons = [];

  async function readPage() {
    Object.assign(moreButton, { textContent: '正在读取…', disabled: true });
    /** @type {LessonHistoryRow[] | null} */
    const page = await call('history', { offset: lessons.length }).catch(() => null);
    if (!isLive()) return;
    Object.assign(moreButton, { textContent: page ? '加载更多' : '读取失败，重试', disabled: false });
    if (!page) return;
    lessons.push(...page);
    moreButton.hidden = page.length < PAGE_ROWS;
    const rows = lessons.map((lesson) => lessonRow(lesson, teaching));
    paint(list, rows.length > 0 ? listGroup({}, rows) : emptyState('暂无上课记录', { icon: 'video' }));
  }

  dialog.onClick('more', readPage);
  return readPage();
}

/**
 * @param {LessonHistoryRow} lesson
 * @param {boolean} teaching
 */
function lessonRow(lesson, teaching) {
  const kind = lesson.size > 1 ? '小班课' : '一对一';
  return listRow({
    icon: 'video',
    title: teaching ? `${kind} · ${attendance(lesson)}` : `${lesson.teacherName || '老师'} · ${kind}`,
    subtitle: lessonPeriod(lesson),
    trailing: lesson.active ? badge('上课中', 'success') : badge('已结束'),
  });
}

/** @param {LessonHistoryRow} lesson */
export function attendance({ attendeeNames, attended }) {
  if (attendeeNames?.length) return `${attendeeNames.join('、')}到课`;
  return attendeeNames || attended === 0 ? '无人到课' : '到课名单暂不可用';
}

/** @param {LessonHistoryRow} lesson */
export function lessonPeriod({ joinedAt, startedAt, endedAt, active }) {
  const start = dateAndTime(joinedAt ?? startedAt ?? '');
  const from = `${start.date} ${start.time}`;
  if (active || !endedAt) return from;
  const end = dateAndTime(endedAt);
  return end.date === start.date ? `${from}-${end.time}` : `${from}-${end.date} ${end.time}`;
}

/** @param {string} iso */
function dateAndTime(iso) {
  const moment = new Date(iso);
  return {
    date: localDateKey(moment).replaceAll('-', '/'),
    time: `${twoDigits(moment.getHours())}:${twoDigits(moment.getMinutes())}`,
  };
}
