-- A new sign-in address waits for its confirmation: the auth service mails a link to it and
-- changes the address only when that link is opened. Only a SHA-256 of the link's token is kept.
alter table auth.users
    add column if not exists email_change text,
    add column if not exists email_change_token_hash text,
    add column if not exists email_change_sent_at timestamptz;
create unique index if not exists users_email_change_token_key on auth.users (email_change_token_hash);

-- Rotated refresh tokens are looked up by their parent when one is presented again.
create index if not exists refresh_tokens_parent_idx on auth.refresh_tokens (parent);
