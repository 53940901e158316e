/**
 * What an access token says about itself. Only the backend can tell whether that is true.
 * @param {string | undefined} token
 * @returns {{ sub?: string, exp?: number }}
 */
export function tokenPayload(token) {
  try {
    const base64 = String(token).split('.')[1].replaceAll('-', '+').replaceAll('_', '/');
    const bytes = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
    return JSON.parse(new TextDecoder().decode(bytes)) ?? {};
  } catch {
    return {};
  }
}
