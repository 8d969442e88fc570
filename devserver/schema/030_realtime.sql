-- Row-change capture for the realtime service. A trigger stores each change in realtime.changes
-- and notifies its id: rows can be larger than a notification payload may be.

create schema if not exists realtime;

create table if not exists realtime.changes (
  id bigserial primary key,
  type text not null,
  schema_name text not null,
  table_name text not null,
  record jsonb,
  old_record jsonb,
  commit_timestamp timestamptz not null default now()
);

create or replace function realtime.capture_change() returns trigger
language plpgsql security definer set search_path = pg_catalog as $$
declare
  change_id bigint;
begin
  insert into realtime.changes (type, schema_name, table_name, record, old_record, commit_timestamp)
  values (
    tg_op, tg_table_schema, tg_table_name,
    case when tg_op in ('INSERT', 'UPDATE') then to_jsonb(new) end,
    case when tg_op in ('UPDATE', 'DELETE') then to_jsonb(old) end,
    now())
  returning id into change_id;
  perform pg_notify('realtime_changes', change_id::text);
  return null;
end
$$;

-- Attaches change capture to a table; does nothing when the table does not exist.
create or replace function realtime.watch_table(relation text) returns void
language plpgsql as $$
declare
  target regclass := to_regclass(relation);
begin
  if target is null then
    return;
  end if;
  execute format('drop trigger if exists realtime_capture on %s', target);
  execute format('create trigger realtime_capture after insert or update or delete on %s '
                 'for each row execute function realtime.capture_change()', target);
end
$$;

-- Whether the caller (the subscriber's role and claims, set by the service) may read the row
-- a change carries: the row is looked up by its primary key under the table's own policies.
create or replace function realtime.row_visible(schema_name text, table_name text, record jsonb)
returns boolean
language plpgsql stable as $$
declare
  target regclass := to_regclass(format('%I.%I', schema_name, table_name));
  condition text;
  found boolean;
begin
  if target is null or record is null then
    return false;
  end if;
  select string_agg(format('t.%1$I is not distinct from (jsonb_populate_record(null::%2$s, $1)).%1$I',
                           a.attname, target), ' and ')
    into condition
    from pg_index i
    join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
   where i.indrelid = target and i.indisprimary;
  if condition is null then
    return false;
  end if;
  execute format('select exists(select 1 from %s t where %s)', target, condition) into found using record;
  return found;
end
$$;

-- A deleted row can no longer be looked up. Its old values decide instead, first match wins: a
-- row of a workspace the caller belongs to (workspace_id), the caller's own row (user_id), or a
-- row hanging off a task, project or chat room of such a workspace. Anything else goes to the
-- service role only.
create or replace function realtime.old_row_visible(record jsonb) returns boolean
language plpgsql stable security definer set search_path = pg_catalog as $$
declare
  caller uuid := auth.uid();
  found boolean;
begin
  if caller is null or record is null then
    return false;
  end if;
  if record ? 'workspace_id' and record ->> 'workspace_id' is not null
     and to_regclass('public.workspace_members') is not null then
    execute 'select exists(select 1 from public.workspace_members where workspace_id = $1::uuid and user_id = $2)'
      into found using record ->> 'workspace_id', caller;
    return found;
  end if;
  if record ? 'user_id' and record ->> 'user_id' is not null then
    return (record ->> 'user_id')::uuid = caller;
  end if;
  if record ? 'task_id' and record ->> 'task_id' is not null and to_regclass('public.tasks') is not null
     and to_regclass('public.projects') is not null
     and to_regclass('public.workspace_members') is not null then
    execute 'select exists(select 1 from public.tasks t join public.projects p on p.id = t.project_id
                            join public.workspace_members m on m.workspace_id = p.workspace_id
                            where t.id = $1::uuid and m.user_id = $2)'
      into found using record ->> 'task_id', caller;
    return found;
  end if;
  if record ? 'project_id' and record ->> 'project_id' is not null and to_regclass('public.projects') is not null
     and to_regclass('public.workspace_members') is not null then
    execute 'select exists(select 1 from public.projects p join public.workspace_members m on m.workspace_id = p.workspace_id
                            where p.id = $1::uuid and m.user_id = $2)'
      into found using record ->> 'project_id', caller;
    return found;
  end if;
  if record ? 'channel_id' and record ->> 'channel_id' is not null
     and to_regclass('public.team_chat_channels') is not null
     and to_regclass('public.workspace_members') is not null then
    execute 'select exists(select 1 from public.team_chat_channels c join public.workspace_members m on m.workspace_id = c.workspace_id
                            where c.id = $1::uuid and m.user_id = $2)'
      into found using record ->> 'channel_id', caller;
    return found;
  end if;
  return false;
end
$$;

grant usage on schema realtime to anon, authenticated, service_role;
grant execute on function realtime.row_visible(text, text, jsonb), realtime.old_row_visible(jsonb)
  to anon, authenticated, service_role;
revoke execute on function realtime.watch_table(text) from public;
