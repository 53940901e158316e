import { html } from '../lib/html.js';

export const ANONYMOUS_NAME = '澜羽用户';

/**
 * The profile's photo, else its initial. The size is `--avatar-size`.
 * @param {{ avatar_url?: string | null, display_name?: string | null, email?: string | null } | null | undefined} profile
 */
export function avatarMarkup(profile, className = 'user-avatar') {
  const [initial] = profile?.display_name?.trim() || profile?.email || ANONYMOUS_NAME;
  const face = profile?.avatar_url ? html`<img src="${profile.avatar_url}" alt="" />` : initial.toUpperCase();
  return html`<span class="avatar ${className}" aria-hidden="true">${face}</span>`;
}
