interface App {
  me: ReturnType<typeof import('./me-page.js').createMePage>;
  preferences: ReturnType<typeof import('./preferences.js').installPreferences>;
}
