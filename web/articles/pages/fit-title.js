const HALVING_STEPS = 12;
/** A title that would have to be smaller than this wraps instead. */
const SMALLEST_PX = 16;

/** Keeps one heading at the largest size, up to its styled one, at which it fits its line. */
export function createTitleFitter() {
  /** @type {HTMLElement | null} */
  let title = null;
  const refit = () => title?.isConnected && fit(title);
  // In the next frame, since fitting changes the height of what is observed.
  const observer = new ResizeObserver(() => requestAnimationFrame(refit));
  document.fonts.addEventListener('loadingdone', refit);

  /** @param {HTMLElement | null} heading */
  return function keepFitted(heading) {
    observer.disconnect();
    title = heading;
    if (heading?.parentElement) observer.observe(heading.parentElement);
    refit();
  };
}

/** @param {HTMLElement} title */
function fit(title) {
  const { style } = title;
  /** @param {number} size */
  const fitsAt = (size) => {
    style.fontSize = `${size}px`;
    return title.scrollWidth <= title.clientWidth;
  };
  Object.assign(style, { fontSize: '', whiteSpace: 'nowrap' });
  if (title.scrollWidth <= title.clientWidth) return;

  let [fitting, tooLarge] = [SMALLEST_PX, parseFloat(getComputedStyle(title).fontSize)];
  for (let step = 0; step < HALVING_STEPS; step += 1) {
    const size = (fitting + tooLarge) / 2;
    if (fitsAt(size)) fitting = size;
    else tooLarge = size;
  }
  if (!fitsAt(Math.floor(fitting * 100) / 100)) style.whiteSpace = '';
}
