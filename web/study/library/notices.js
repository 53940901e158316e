import { button, errorState, loadingState } from '../../ui/index.js';

/**
 * What a screen shows in place of a book that is not ready.
 * @param {App['library']['condition']} condition
 */
export function libraryUnavailable({ status, error }) {
  if (status !== 'error') return loadingState('正在读取词书数据...');
  return errorState('词书加载失败', { text: error, actions: button('重试', { action: 'retry-library' }) });
}
