-- The page makes a key and sends only its digest, so the text of a key is never stored.
CREATE TABLE external_api_keys (
  id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  key_hash TEXT NOT NULL UNIQUE,
  label TEXT NOT NULL,
  scopes JSON_TEXT NOT NULL,
  expires_at TIME_TEXT,
  revoked_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL
);
CREATE INDEX external_api_keys_by_user ON external_api_keys (user_id);
