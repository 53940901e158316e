// The design system's markup functions; docs/design-system.md shows each call.
export { avatarMarkup, watchAvatarPhotos } from './avatar.js';
export { button, iconButton } from './buttons.js';
export { badge, chip, segmented, tabs } from './choices.js';
export { exampleSentenceMarkup } from './example-sentence.js';
export { aboutField, clearFailures, showFailure } from './failures.js';
export { emptyState, errorState, loadingState, notice } from './feedback.js';
export { checkbox, field, input, radio, searchInput, select, textarea, toggle } from './fields.js';
export { progressBar, progressRing, stats } from './figures.js';
export { appIcon } from './icons.js';
export {
  actionRow,
  card,
  cluster,
  disclosure,
  iconTile,
  page,
  pageHeader,
  section,
  sectionHeading,
} from './layout.js';
export { listGroup, listRow, pager, table } from './lists.js';
export { meaningMarkup, meaningRows } from './meanings.js';
export { wordRootEquationMarkup } from './root-equation.js';
export { sheet } from './sheet.js';
export { formActions, showFormError, whileFormWaits } from './sheet-form.js';
