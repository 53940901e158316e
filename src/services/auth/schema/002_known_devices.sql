-- The web views that have signed in to an account. Their own failed sign-ins are counted apart from everybody
-- else's, so that a stranger's guesses cannot shut the owner out. Only the key's hash is kept.
CREATE TABLE known_devices (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  key_hash TEXT NOT NULL,
  signed_in_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, key_hash)
);
