-- Accounts, sessions, refresh tokens and PKCE sign-ins of the local auth service.

-- The request roles, pgcrypto (schema extensions) and auth.jwt()/uid()/role() come from the
-- platform migration.

create table if not exists auth.users (
  id uuid primary key default gen_random_uuid(),
  email text not null,
  encrypted_password text,
  raw_user_meta_data jsonb not null default '{}'::jsonb,
  raw_app_meta_data jsonb not null default '{"provider":"email","providers":["email"]}'::jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  last_sign_in_at timestamptz,
  email_confirmed_at timestamptz
);
create unique index if not exists users_email_key on auth.users (lower(email));

create table if not exists auth.sessions (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references auth.users(id) on delete cascade,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index if not exists sessions_user_id_idx on auth.sessions(user_id);

-- Only a SHA-256 of each refresh token is stored; the token itself exists only in the client.
create table if not exists auth.refresh_tokens (
  id bigserial primary key,
  token_hash text not null unique,
  user_id uuid not null references auth.users(id) on delete cascade,
  session_id uuid not null references auth.sessions(id) on delete cascade,
  revoked boolean not null default false,
  parent text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);
create index if not exists refresh_tokens_session_idx on auth.refresh_tokens(session_id);

-- One row per started PKCE sign-in; auth_code is set once the user confirmed on the consent page.
create table if not exists auth.flow_state (
  id uuid primary key default gen_random_uuid(),
  code_challenge text not null,
  code_challenge_method text not null,
  provider text not null,
  redirect_to text not null,
  auth_code text unique,
  user_id uuid references auth.users(id) on delete cascade,
  created_at timestamptz not null default now()
);

create or replace function auth.email() returns text
language sql stable as $$
  select auth.jwt() ->> 'email'
$$;

grant execute on function auth.email() to anon, authenticated, service_role;
