// Every area of the page. Each installs itself on the app; see docs/page.md.

/** @type {((app: App) => void)[]} An area may use, while it installs, only those above it. */
export const AREAS = [
  // One on each line.
];
