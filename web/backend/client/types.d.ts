/** Who was signed in when something began. A result is applied only while its identity is still current. */
export type SessionIdentity = Readonly<{ generation: number; userId: string }>;

export interface User {
  id: string;
  email?: string;
  new_email?: string | null;
  user_metadata?: { display_name?: string };
}

/** The backend's token answer, as received. */
export interface StoredSession {
  access_token?: string;
  refresh_token?: string;
  user?: User;
}

export interface Profile {
  id: string;
  email: string;
  display_name: string | null;
  avatar_url: string | null;
  role: import('../../lib/roles.js').Role;
  created_at: string;
  updated_at: string;
  custom_ai_enabled?: boolean;
  pending_email?: string | null;
}

/** A row or a JSON answer of the backend, whose columns the reading area knows. */
export type Row = Record<string, any>;

export interface Deployment {
  url?: string;
  /** The backend's host is this domain or lies under it. */
  projectDomain?: string;
  publishableKey?: string;
  anonKey?: string;
  aiGatewayUrl?: string;
  /**
   * The backend knows the devices that signed in by a cookie, which sign-ins then carry. A backend that does
   * not would refuse a sign-in that carries cookies.
   */
  deviceCookie?: boolean;
}

export interface Platform {
  fetch: (url: string, init?: RequestInit) => Promise<Response>;
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
  now: () => number;
  delay: (milliseconds: number) => Promise<void>;
  /** Shorter ones let a test see a call run out of time. */
  timeLimits?: Partial<TimeLimits>;
}

/** In milliseconds. */
export interface TimeLimits {
  read: number;
  write: number;
  upload: number;
  accountDeletion: number;
  /** A quota or a connection test of the AI gateway. */
  aiQuick: number;
  /** A model's answer, streamed or whole. */
  aiAnswer: number;
}

export interface CallOptions {
  /** By default the current one. */
  sessionIdentity?: SessionIdentity;
  signal?: AbortSignal;
  /** Lets a call to a server function outlive the page. */
  keepalive?: boolean;
  /** How long the call may take; by default what its method needs. */
  timeLimit?: keyof TimeLimits;
}

export interface RestOptions extends CallOptions {
  method?: string;
  /** Sent as JSON. */
  body?: unknown;
  headers?: Record<string, string>;
  prefer?: string;
}

export type RequestOptions = Omit<RequestInit, 'headers'> & {
  headers?: Record<string, string>;
  /** False leaves the access token out. */
  auth?: boolean;
  timeLimit?: keyof TimeLimits;
};

/** Stands for one synchronisation run; see `beginLearningSync`. */
export type SyncScope = object;

export interface LearningWriteOptions extends CallOptions {
  syncScope?: SyncScope | null;
}

export interface GatewayOptions extends CallOptions {
  /** Gets the pieces of a streamed reply. */
  onDelta?: (text: string) => void;
}
