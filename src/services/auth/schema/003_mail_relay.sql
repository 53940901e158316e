-- The operator's SMTP relay, when there is one. The password is sealed under the services' secret.
CREATE TABLE mail_relay (
  id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1),
  url TEXT NOT NULL,
  user_name TEXT NOT NULL,
  sender TEXT NOT NULL,
  sealed_password TEXT NOT NULL
);
