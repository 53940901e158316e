// The learner's side: reporting an error in a word, and following the reports.
import { createRequestCounter } from '../lib/async.js';
import { delegate } from '../lib/delegate.js';
import { fieldValue, find } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { paint } from '../lib/html.js';
import { randomEventId } from '../lib/ids.js';
import { studyItemCacheKey } from '../lib/items.js';
import { favoriteLibraryItem } from '../lib/library-target.js';
import { closeOwnedModal, openModal } from '../lib/modal.js';
import { APP_VERSION, versionCode } from '../lib/version.js';
import { SERVICE_UNAVAILABLE } from './labels.js';
import { formSheet, LONGEST_DESCRIPTION, myFeedbackPage } from './learner-views.js';
import { createReportList } from './report-list.js';
import { wordSnapshot } from './snapshot.js';

/** @import { ReportSources } from './reports.js' */
/** @import { WordContext } from './snapshot.js' */

/**
 * @typedef {object} OpenForm
 * @property {string} id of the report, so that submitting twice makes one
 * @property {StudyItem} item
 * @property {ReturnType<typeof wordSnapshot>} snapshot
 * @property {HTMLElement} modal
 * @property {() => boolean} isCurrent the account, the route and the item are those of the snapshot
 */

/** How long the form waits for the service before it leaves the report to the outbox. */
const DELIVERY_WAIT_MS = 4000;

/**
 * @param {ReportSources & Pick<App, 'root' | 'render' | 'toast' | 'getState' | 'getOwnerId' | 'showGuestLoginPrompt'>
 *   & { getCurrentItem: () => StudyItem | null, loadContext: (item: StudyItem) => Promise<WordContext> }} options
 */
export function create(options) {
  const { root, toast, getState, fence, privateLibrary, getCurrentItem } = options;
  const requests = createRequestCounter();
  const list = createReportList(options, {
    admin: false,
    onRead: () => getState().route === 'my-feedback' && options.render(),
  });
  /** @type {OpenForm | null} */
  let form = null;

  /** Opens the form for the item that is being studied. */
  async function open() {
    const item = getCurrentItem();
    if (!item?.word || !studyItemCacheKey(item)) return toast('当前内容暂不支持反馈');
    if (!options.getOwnerId()) return options.showGuestLoginPrompt();

    const [isLatest, isSameAccount] = [requests.begin(), fence()];
    const isCurrent = () =>
      isLatest() && isSameAccount() && studyItemCacheKey(getCurrentItem()) === studyItemCacheKey(item);
    const context = await options.loadContext(item);
    if (!isCurrent()) return;

    const modal = openModal(formSheet(item.word, context.source?.name ?? ''), {
      kind: 'word-feedback',
      onClose: () => cancelForModal(modal),
    });
    form = { id: randomEventId(), item, snapshot: wordSnapshot(item, context), modal, isCurrent };
  }

  /** @param {HTMLFormElement} element */
  async function submit(element) {
    const type = fieldValue(element, 'type');
    const description = [...fieldValue(element, 'description').trim()].slice(0, LONGEST_DESCRIPTION).join('');
    if (!type) return toast('请选择反馈类型');
    if (type === 'other' && !description) return toast('选择“其他”时请填写问题描述');
    if (!form?.isCurrent()) return toast('词条快照已失效，请重新打开反馈');
    if (!privateLibrary.configured()) return toast(SERVICE_UNAVAILABLE);

    const [{ modal }, isSameAccount] = [form, fence()];
    /** @type {HTMLButtonElement} */
    const submitButton = find(modal, '[type="submit"]');
    const label = submitButton.textContent;
    Object.assign(submitButton, { disabled: true, textContent: '提交中...' });
    try {
      const report = reportOf(form, type, description);
      const { queued } = await privateLibrary.submitFeedback(report, { waitMs: DELIVERY_WAIT_MS });
      closeOwnedModal(modal);
      list.drop();
      toast(queued ? '反馈已保存，联网后自动同步' : '反馈已提交，感谢你帮助完善词库');
    } catch (error) {
      if (isSameAccount()) toast(`提交失败：${errorMessage(error, '请重试')}`);
      Object.assign(submitButton, { disabled: false, textContent: label });
    }
  }

  /** @param {HTMLElement} modal */
  function cancelForModal(modal) {
    if (form?.modal === modal) form = null;
  }

  function leaveRoute() {
    requests.invalidate();
    closeOwnedModal(form?.modal);
    form = null;
  }

  function refresh() {
    list.drop();
    options.render();
  }

  const markup = () => myFeedbackPage(list.current());

  return {
    markup,
    open,
    cancelForModal,
    leaveRoute,
    render: () => paint(root, markup()),
    reset() {
      leaveRoute();
      list.drop();
    },
    handleClick: delegate({
      '[data-action="open-word-feedback"]': open,
      '[data-action="refresh-my-feedback"]': refresh,
    }),
    handleSubmit: delegate({ '#wordFeedbackForm': submit }),
  };
}

/**
 * @param {OpenForm} form
 * @param {string} type
 * @param {string} description
 */
function reportOf({ id, item, snapshot }, type, description) {
  const target = favoriteLibraryItem(item);
  return {
    ...target,
    operation_id: id,
    word_text: item.word,
    source_id: snapshot.source?.id ?? null,
    source_name: snapshot.source?.name ?? '',
    feedback_type: type,
    description,
    word_snapshot: snapshot,
    app_version: APP_VERSION,
    build: versionCode(APP_VERSION),
    platform: 'web',
    locale: navigator.language || 'zh-CN',
    search_pack_version: target.pack_version,
  };
}
