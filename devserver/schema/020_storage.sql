-- Storage buckets and object metadata. Object bytes live on disk under the data folder; who may
-- reach an object is decided here, by row-level security on storage.objects, so the storage
-- service runs every metadata read and write as the caller.

create schema if not exists storage;

create table if not exists storage.buckets (
  id text primary key,
  name text not null unique,
  public boolean not null default false,
  file_size_limit bigint,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

insert into storage.buckets (id, name, public) values
  ('attachments', 'attachments', true),
  ('avatars', 'avatars', true),
  ('team-chat-files', 'team-chat-files', false),
  ('team-chat-sounds', 'team-chat-sounds', false)
on conflict (id) do nothing;

create table if not exists storage.objects (
  id uuid primary key default gen_random_uuid(),
  bucket_id text not null references storage.buckets(id),
  name text not null,
  owner uuid default auth.uid(),
  metadata jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  last_accessed_at timestamptz not null default now(),
  unique (bucket_id, name)
);

create or replace function storage.is_uuid(value text) returns boolean
language sql immutable as $$
  select value ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
$$;

-- Membership is read with the function owner's rights so the answer does not depend on how the
-- membership table's own policies are written.
create or replace function storage.is_workspace_member(workspace uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog as $$
declare
  found boolean;
begin
  if to_regclass('public.workspace_members') is null or auth.uid() is null then
    return false;
  end if;
  execute 'select exists(select 1 from public.workspace_members where workspace_id = $1 and user_id = $2)'
    into found using workspace, auth.uid();
  return found;
end
$$;

-- Whether the caller can see the row with this id; runs with the caller's rights so the table's
-- own row-level policies decide. A table that does not exist (yet) makes no row visible.
create or replace function storage.row_visible(relation text, row_id text) returns boolean
language plpgsql stable as $$
declare
  found boolean;
begin
  if not storage.is_uuid(row_id) or to_regclass(relation) is null then
    return false;
  end if;
  execute format('select exists(select 1 from %s where id = $1)', to_regclass(relation))
    into found using row_id::uuid;
  return found;
end
$$;

-- Who may reach an object, by the bucket's path layout:
--   any bucket:        <own user id>/… or <id of a workspace the caller belongs to>/…
--   attachments:       <task id>/…, project/<project id>/…, knowledge/<entry id>/… (visible rows)
--   team-chat-files,
--   team-chat-sounds:  <room id>/… (a room the caller can see)
create or replace function storage.can_access(bucket text, object_name text) returns boolean
language plpgsql stable as $$
declare
  parts text[] := string_to_array(object_name, '/');
  first text := lower(parts[1]);
begin
  if auth.uid() is null or first is null then
    return false;
  end if;
  if first = auth.uid()::text then
    return true;
  end if;
  if storage.is_uuid(first) and storage.is_workspace_member(first::uuid) then
    return true;
  end if;
  if bucket = 'attachments' then
    if first = 'project' then
      return storage.row_visible('public.projects', parts[2]);
    elsif first = 'knowledge' then
      return storage.row_visible('public.knowledge_entries', parts[2]);
    end if;
    return storage.row_visible('public.tasks', first);
  elsif bucket in ('team-chat-files', 'team-chat-sounds') then
    return storage.row_visible('public.team_chat_channels', first);
  end if;
  return false;
end
$$;

alter table storage.objects enable row level security;

drop policy if exists objects_select on storage.objects;
create policy objects_select on storage.objects for select to authenticated
  using (storage.can_access(bucket_id, name));
drop policy if exists objects_insert on storage.objects;
create policy objects_insert on storage.objects for insert to authenticated
  with check (storage.can_access(bucket_id, name));
drop policy if exists objects_update on storage.objects;
create policy objects_update on storage.objects for update to authenticated
  using (storage.can_access(bucket_id, name)) with check (storage.can_access(bucket_id, name));
drop policy if exists objects_delete on storage.objects;
create policy objects_delete on storage.objects for delete to authenticated
  using (storage.can_access(bucket_id, name));

grant usage on schema storage to anon, authenticated, service_role;
grant select on storage.buckets to anon, authenticated, service_role;
grant select, insert, update, delete on storage.objects to authenticated, service_role;
grant execute on all functions in schema storage to anon, authenticated, service_role;
