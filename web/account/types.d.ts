interface App {
  account: {
    accountControls(): import('./ui/index.js').AccountUI | undefined;
    showAuth(mode: 'login' | 'register'): void;
    administration: ReturnType<typeof import('./administration.js').installAdministration>;
  };
}
