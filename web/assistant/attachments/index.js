import { find, findAll } from '../../lib/dom.js';
import { attributes, html, paint } from '../../lib/html.js';
import { closeOwnedModal, currentModal, isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import { listGroup, listRow, loadingState, sheet } from '../../ui/index.js';
import { IMAGE_TYPES, read } from './read.js';

export { preview } from './preview.js';
export {
  MAX_IMAGE_FILE_BYTES,
  MAX_IMAGE_PIXELS,
  MAX_IMAGE_SIDE,
  MAX_INLINE_IMAGE_BYTES,
  read,
} from './read.js';

/** @import { SessionIdentity } from '../engine/types.js' */

const IMAGES = IMAGE_TYPES.join();
const SOURCES = [
  {
    name: 'file',
    row: { icon: 'file', title: '文件', subtitle: 'TXT、PDF 或图片' },
    picker: { accept: `.txt,.pdf,text/plain,application/pdf,${IMAGES}`, multiple: true },
  },
  {
    name: 'album',
    row: { icon: 'image', title: '相册', subtitle: 'JPG、PNG 或 WebP' },
    picker: { accept: IMAGES, multiple: true },
  },
  {
    name: 'camera',
    row: { icon: 'camera', title: '拍照' },
    picker: { accept: IMAGES, capture: 'environment' },
  },
];

function sourceSheet() {
  const rows = SOURCES.map(({ name, row }) =>
    listRow({ ...row, clickable: true, attrs: { 'data-source': name } }),
  );
  const pickers = SOURCES.map(
    ({ name, picker }) =>
      html`<input type="file" name="${name}" hidden data-assistant-input ${attributes(picker)} />`,
  );
  return sheet({ title: '添加附件', size: 'small' }, listGroup({}, rows), pickers);
}

/**
 * @param {import('./read.js').ReadOptions & {
 *   getIdentity(): SessionIdentity | null,
 *   isIdentityCurrent(identity: SessionIdentity): boolean,
 * }} options
 */
export function create({ getIdentity, isIdentityCurrent, ...readOptions }) {
  /** @type {HTMLElement | null} */
  let shown = null;
  const cancel = () => void closeOwnedModal(shown);

  /**
   * Empty when the learner gives up, or is no longer the one who began.
   * @returns {Promise<AssistantAttachment[]>}
   */
  async function choose() {
    const identity = getIdentity();
    if (!identity) throw new Error('请先登录');
    cancel();
    if (currentModal()) return [];

    const { modal, files } = await pickFiles();
    const isWanted = () => isOwnedModalCurrent(modal) && isIdentityCurrent(identity);
    if (!isWanted()) return [];
    paint(find(modal, '.sheet-body'), loadingState('正在读取附件…'));
    try {
      const attachments = [];
      for (const file of files) if (isWanted()) attachments.push(await read(file, readOptions));
      return isWanted() ? attachments : [];
    } finally {
      closeOwnedModal(modal);
    }
  }

  /** @returns {Promise<{ modal: HTMLElement, files: File[] }>} */
  function pickFiles() {
    return new Promise((resolve) => {
      const onClose = () => resolve({ modal, files: [] });
      const modal = openModal(sourceSheet(), { kind: 'assistant-attachment-picker', onClose });
      shown = modal;
      for (const row of findAll(modal, '[data-source]')) {
        /** @type {HTMLInputElement} */
        const picker = find(modal, `input[name="${row.dataset.source}"]`);
        row.addEventListener('click', () => picker.click());
        picker.addEventListener('cancel', cancel);
        picker.addEventListener('change', () => resolve({ modal, files: [...(picker.files ?? [])] }));
      }
    });
  }

  return { choose, cancel, destroy: cancel };
}
