interface App {
  account: {
    accountControls(): import('./ui/index.js').AccountUI | undefined;
    showAuth(mode: 'login' | 'register'): void;
    administration: ReturnType<typeof import('./administration.js').installAdministration>;
    /** Teachers' invitations to the signed-in learner, for the home page. */
    invitations: ReturnType<typeof import('./invitations.js').installInvitations>;
  };
}
