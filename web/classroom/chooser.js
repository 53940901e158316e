import { findAll } from '../lib/dom.js';
import { html, paint } from '../lib/html.js';
import { button, checkbox, notice } from '../ui/index.js';
import { named } from './dialog.js';

const MAX_STUDENTS = 10;

/**
 * @param {LessonRun['dialog']} dialog
 * @param {ClassroomStudent[]} students
 * @param {object} actions
 * @param {(roster: ClassroomStudent[]) => Promise<string | null>} actions.start resolves with a failure to show
 * @param {() => unknown} actions.history
 */
export function showChooser(dialog, students, { start, history }) {
  dialog.showSheet(
    {
      title: '选择上课学生',
      subtitle: '每班最多 10 人，开启音视频后全班可见可听。',
      actions: [
        button('上课记录', { icon: 'history', attrs: named('history') }),
        button('开始上课', { variant: 'primary', attrs: named('start') }),
      ],
    },
    html`<div class="classroom-roster" data-classroom="roster" role="group" aria-label="学生">
        ${students.map(({ id, name }) => checkbox({ label: name, name: 'student', value: id }))}
      </div>
      <div class="classroom-failure" data-classroom="failure"></div>`,
  );
  /** @type {HTMLInputElement[]} */
  const boxes = findAll(dialog.element, 'input');
  const [startButton, historyButton, failure] = ['start', 'history', 'failure'].map(dialog.part);
  const chosen = () => students.filter((_, index) => boxes[index].checked);

  function update(busy = false) {
    const count = chosen().length;
    for (const box of boxes) box.disabled = busy || (count >= MAX_STUDENTS && !box.checked);
    startButton.textContent = count > 0 ? `开始上课（${count} 人）` : '开始上课';
    startButton.toggleAttribute('disabled', busy || count === 0);
    historyButton.toggleAttribute('disabled', busy);
  }

  dialog.part('roster').addEventListener('change', () => update());
  dialog.onClick('history', history);
  dialog.onClick('start', async () => {
    update(true);
    paint(failure, null);
    const message = await start(chosen());
    paint(failure, message && notice(message, { tone: 'danger' }));
    update();
  });
  update();
}
