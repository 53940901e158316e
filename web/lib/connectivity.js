const LOOPBACK_HOSTS = ['localhost', '127.0.0.1', '[::1]'];

/** Whether the services cannot be reached for want of a network. Those on this machine need none. */
export function isOffline() {
  if (globalThis.navigator?.onLine !== false) return false;
  const url = globalThis.LUMAQUILL_SUPABASE?.url;
  return !url || !LOOPBACK_HOSTS.includes(new URL(url).hostname);
}
