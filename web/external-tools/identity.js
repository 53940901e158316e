/**
 * Names one sign-in, so it changes when the same learner signs in again. Empty when nobody is signed in.
 * @param {ToolIdentity | null} identity
 */
export function identityKeyOf(identity) {
  return identity ? `${identity.userId}:${identity.generation}` : '';
}
