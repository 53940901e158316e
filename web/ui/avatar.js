import { html } from '../lib/html.js';

export const ANONYMOUS_NAME = '澜羽用户';
/** Marks a photo that could not be read, so that the initial under it shows until it is tried again. */
const FAILED = 'data-failed';
const PHOTO = 'img[data-avatar-photo]';
/** One small request while a photo is missing, so that it comes back without the page being left. */
const PHOTO_RETRY_MS = 10_000;

/**
 * The profile's photo over its initial, which shows while the photo loads or when it cannot. The size is
 * `--avatar-size`.
 * @param {{ avatar_url?: string | null, display_name?: string | null, email?: string | null } | null | undefined} profile
 */
export function avatarMarkup(profile, className = 'user-avatar') {
  const [initial] = profile?.display_name?.trim() || profile?.email || ANONYMOUS_NAME;
  const photo = profile?.avatar_url && html`<img src="${profile.avatar_url}" alt="" data-avatar-photo />`;
  return html`<span class="avatar ${className}" aria-hidden="true">${initial.toUpperCase()}${photo}</span>`;
}

/**
 * Hides every photo that fails to load, and tries it again a little later, and whenever the returned function
 * is called, as when the services answer again.
 * @param {Document} document
 */
export function watchAvatarPhotos(document) {
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let retry;

  function retryFailedPhotos() {
    clearTimeout(retry);
    retry = undefined;
    for (const photo of document.querySelectorAll(`${PHOTO}[${FAILED}]`)) {
      // A new element loads afresh; the same address set again may not.
      const fresh = /** @type {HTMLImageElement} */ (photo.cloneNode());
      fresh.removeAttribute(FAILED);
      photo.replaceWith(fresh);
    }
  }

  // A failed load does not bubble, so it is heard on its way down.
  document.addEventListener(
    'error',
    ({ target }) => {
      if (!(target instanceof HTMLImageElement && target.matches(PHOTO))) return;
      target.setAttribute(FAILED, '');
      retry ??= setTimeout(retryFailedPhotos, PHOTO_RETRY_MS);
    },
    true,
  );
  return retryFailedPhotos;
}
