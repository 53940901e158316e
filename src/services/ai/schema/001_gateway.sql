-- Money is in millionths of a yuan, and a price is for a million tokens.

CREATE TABLE ai_providers (
  provider TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  priority INTEGER NOT NULL,
  api_format TEXT NOT NULL DEFAULT 'openai_chat_completions',
  base_url TEXT NOT NULL DEFAULT '',
  model TEXT NOT NULL DEFAULT '',
  enabled BOOLEAN NOT NULL DEFAULT FALSE,
  is_default BOOLEAN NOT NULL DEFAULT FALSE,
  daily_user_limit INTEGER NOT NULL DEFAULT 20,
  sealed_key TEXT,
  monthly_limit INTEGER NOT NULL DEFAULT 0,
  input_price INTEGER NOT NULL DEFAULT 0,
  cached_input_price INTEGER NOT NULL DEFAULT 0,
  output_price INTEGER NOT NULL DEFAULT 0,
  -- Prices hold for the format, address and model that they were entered for.
  price_confirmed BOOLEAN NOT NULL DEFAULT FALSE,
  updated_at TIME_TEXT
);

INSERT INTO ai_providers (provider, display_name, priority)
VALUES ('custom', '中转 1', 1), ('deepseek', '中转 2', 2), ('mimo', '中转 3', 3);

-- Has no row until an administrator sets a total.
CREATE TABLE ai_total_budget (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  monthly_limit INTEGER NOT NULL
);

-- One row for each call to a provider. What was spent stays spent when the account goes.
CREATE TABLE ai_charges (
  id INTEGER PRIMARY KEY,
  user_id TEXT REFERENCES accounts (id) ON DELETE SET NULL,
  operation_id TEXT NOT NULL,
  provider TEXT NOT NULL REFERENCES ai_providers (provider),
  feature TEXT NOT NULL,
  -- In Beijing time.
  day DATE_TEXT NOT NULL,
  -- Whether it takes one of the learner's requests of the day.
  counted BOOLEAN NOT NULL,
  -- The most that the call can cost until it ends, and then what it did cost.
  amount INTEGER NOT NULL
);
CREATE INDEX ai_charges_by_user ON ai_charges (user_id, day);
CREATE INDEX ai_charges_by_day ON ai_charges (day, provider, amount);

CREATE TABLE ai_operations (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  operation_id TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0,
  result JSON_TEXT,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, operation_id)
);
CREATE INDEX ai_operations_by_age ON ai_operations (updated_at);

CREATE TABLE ai_story_batches (
  token TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  level TEXT NOT NULL,
  word_groups JSON_TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL
);
CREATE INDEX ai_story_batches_by_user ON ai_story_batches (user_id);
