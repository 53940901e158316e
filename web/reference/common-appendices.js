import { readDataFile } from '../lib/data-files.js';
import { delegate } from '../lib/delegate.js';
import { errorMessage } from '../lib/errors.js';
import { html, paint } from '../lib/html.js';
import { button, emptyState, errorState, loadingState, page, searchInput } from '../ui/index.js';
import { normalizeData } from './appendix-data.js';
import { categoryMarkup, directoryMarkup } from './appendix-views.js';

export { matchingSections, normalizeData } from './appendix-data.js';

/** @import { Appendices } from './appendix-data.js' */

const DIRECTORY = 'common-appendices';
const DETAIL = 'common-appendix-detail';

/**
 * @param {object} options
 * @param {HTMLElement} options.root
 * @param {() => string} options.getRoute
 * @param {() => string | null} options.getCategoryId
 * @param {(id: string) => void} options.setCategoryId
 * @param {(route: string) => void} options.navigateTo
 * @param {() => Promise<unknown>} [options.fetchData]
 */
export function create({ root, getRoute, getCategoryId, setCategoryId, navigateTo, fetchData = readFile }) {
  /** @type {Appendices | null} */
  let data = null;
  /** @type {Promise<Appendices> | null} */
  let pending = null;
  let failure = '';
  let query = '';
  /** The route and category that the query was typed on. */
  let queriedView = '';

  /** @param {boolean} [force] */
  function load(force = false) {
    if (data && !force) return Promise.resolve(data);
    pending ??= fetchData()
      .then((file) => (data = normalizeData(file)))
      .finally(() => (pending = null));
    return pending;
  }

  async function loadAndShow() {
    try {
      await load();
    } catch (error) {
      failure = errorMessage(error, '附录暂时无法读取');
    }
    if ([DIRECTORY, DETAIL].includes(getRoute())) render();
  }

  const isDetail = () => getRoute() === DETAIL;
  const currentCategory = () => data?.categories.find(({ id }) => id === getCategoryId());

  function render() {
    const view = isDetail() ? `${DETAIL}:${getCategoryId()}` : DIRECTORY;
    if (view !== queriedView) query = '';
    queriedView = view;

    const title = isDetail() ? (currentCategory()?.title ?? '附录详情') : '常用附录';
    const searchable = isDetail() ? currentCategory() : data;
    const results = html`<div class="stack" data-appendix-results>${resultsMarkup()}</div>`;
    paint(root, page({ title, actions: searchable && searchField() }, results));
    if (!data && !failure) loadAndShow();
  }

  function searchField() {
    const label = '搜索附录内容';
    return searchInput({ label, placeholder: label, value: query, attrs: { 'data-appendix-search': true } });
  }

  function resultsMarkup() {
    if (!data && !failure) return loadingState('正在读取附录…');
    if (!data) {
      const actions = button('重新读取', { action: 'retry-common-appendices' });
      return errorState('附录读取失败', { text: failure, actions });
    }
    if (!isDetail()) return directoryMarkup(data.categories, query);

    const category = currentCategory();
    if (category) return categoryMarkup(category, query);
    return emptyState('该附录不存在', { actions: button('返回附录目录', { route: DIRECTORY }) });
  }

  /** @param {HTMLInputElement} field It stays in place, so that an input method is not interrupted. */
  function search(field) {
    query = field.value;
    const results = root.querySelector('[data-appendix-results]');
    if (results) paint(results, resultsMarkup());
  }

  /** @param {HTMLElement} row */
  function openCategory({ dataset }) {
    setCategoryId(String(dataset.appendixId));
    navigateTo(DETAIL);
  }

  function reset() {
    query = '';
    failure = '';
  }

  function retry() {
    reset();
    render();
  }

  return {
    load,
    render,
    reset,
    handleClick: delegate({
      '[data-appendix-id]': openCategory,
      '[data-action="retry-common-appendices"]': retry,
    }),
    handleInput: delegate({ '[data-appendix-search]': search }),
  };
}

function readFile() {
  return readDataFile('common-appendices.json', '附录暂时无法读取');
}
