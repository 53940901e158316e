import { fieldValue, find } from '../../lib/dom.js';
import { errorMessage, isAbortError } from '../../lib/errors.js';
import { html } from '../../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../../lib/modal.js';
import { button, cluster, input, radio, sheet } from '../../ui/index.js';

/** @import { DayHistory, HistorySource } from './day-history.js' */

/**
 * @typedef {object} PickerRequest
 * @property {string} [title]
 * @property {string} [submitLabel]
 * @property {(choice: DayHistory & { day: string, source: HistorySource }) => unknown} onSelect
 * @property {() => void} [onCancel] the sheet was closed without a choice
 */

const FORM_ID = 'studyHistoryForm';

/**
 * The sheet that picks the words of a past study day.
 * @param {Pick<App, 'getOwnerId' | 'processedStudyDay' | 'toast'> & {
 *   readHistory: (day: string, source: HistorySource, signal: AbortSignal) => Promise<DayHistory> }} options
 */
export function create({ getOwnerId, processedStudyDay, toast, readHistory }) {
  /** @type {(PickerRequest & { modal: HTMLElement }) | null} */
  let open = null;
  let reading = new AbortController();

  /** @param {PickerRequest} request */
  function showStudy(request) {
    if (!getOwnerId()) return toast('请先登录');
    const modal = openModal(pickerSheet(request, processedStudyDay()), {
      kind: 'study-history',
      onClose() {
        if (open?.modal !== modal) return;
        forget();
        request.onCancel?.();
      },
    });
    open = { ...request, modal };
  }

  /** @param {HTMLFormElement} form */
  async function choose(form) {
    const request = open;
    const day = fieldValue(form, 'day');
    const source = fieldValue(form, 'source') === 'review' ? 'review' : 'new';
    if (!request || request.modal !== modalOwnedBy(form)) return;
    if (!day || day > processedStudyDay()) return toast('请选择今天或之前的日期');

    reading.abort();
    const { signal } = (reading = new AbortController());
    const submit = find(request.modal, '[type="submit"]');
    submit.setAttribute('aria-busy', 'true');
    try {
      const history = await readHistory(day, source, signal);
      if (signal.aborted || !isOwnedModalCurrent(request.modal)) return;
      if (!history.items.length)
        return toast(`${day} ${source === 'review' ? '还没有完成复习的词汇' : '还没有完成新学的词汇'}`);
      open = null;
      closeOwnedModal(request.modal);
      await request.onSelect({ ...history, day, source });
    } catch (error) {
      if (!isAbortError(error)) toast(`读取失败：${errorMessage(error, '历史记录不可用')}`);
    } finally {
      submit.removeAttribute('aria-busy');
    }
  }

  function forget() {
    reading.abort();
    open = null;
  }

  function close() {
    closeOwnedModal(open?.modal);
    forget();
  }

  return Object.freeze({
    showStudy,
    /** @param {SubmitEvent} event */
    handleSubmit: ({ target }) =>
      target instanceof HTMLFormElement && target.id === FORM_ID && choose(target),
    leaveRoute: close,
    reset: close,
  });
}

/**
 * @param {PickerRequest} request
 * @param {string} today
 */
function pickerSheet({ title = '选择历史词汇', submitLabel = '使用这些词汇' }, today) {
  const submit = button(submitLabel, { variant: 'primary', type: 'submit', attrs: { form: FORM_ID } });
  return sheet(
    { title, subtitle: '选择某个学习日的词汇', size: 'small', actions: submit },
    html`<form id="${FORM_ID}" class="stack" novalidate>
      ${input({ label: '学习日', name: 'day', type: 'date', value: today, attrs: { max: today } })}
      ${cluster(
        radio({ label: '新学', name: 'source', value: 'new', checked: true }),
        radio({ label: '复习', name: 'source', value: 'review' }),
      )}
    </form>`,
  );
}
