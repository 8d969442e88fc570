-- Who may see a batch of captured changes, decided for all subscribers at once where a table
-- says how (the realtime service asks a table's audience, then realtime.visible_changes for
-- the rest). Checking each subscriber under its own role and claims costs a round of row-rule
-- lookups per subscriber, which with a few hundred subscribers is most of a change's way to
-- them. A table's audience instead answers, in one statement for every signed-in caller, which
-- of them the table's rules let read which of its changed rows.
--
-- An audience restates its table's select rules, so it holds only while those rules are the ones
-- it was written against: it is registered with a fingerprint of the table's policies, its
-- row-security switches, the signed-in role's right to read it and the functions the rules call.
-- When any of them changes, the fingerprint no longer matches and that table's changes go back
-- to being checked subscriber by subscriber (the answers stay right; only slower) until the
-- audience is brought up to date and registered again.

create table realtime.audiences (
  table_name text primary key,  -- schema.table
  audience text not null,       -- a function (changes jsonb, callers jsonb) returning (identity, change)
  follows text[] not null,      -- the functions the table's rules call, as regprocedure texts
  fingerprint text not null
);
revoke all on realtime.audiences from public, anon, authenticated, service_role;

-- In PL/pgSQL, as the functions below, so that their plans are kept for the session: they run
-- for every batch of changes.
create function realtime.rules_fingerprint(target regclass, follows text[]) returns text
language plpgsql stable set search_path = pg_catalog as $$
begin
  return md5(concat_ws(E'\n',
    (select concat_ws('|', c.relrowsecurity, c.relforcerowsecurity) from pg_class c where c.oid = target),
    has_table_privilege('authenticated', target, 'SELECT'),
    (select string_agg(concat_ws('|', p.polname, p.polcmd, p.polpermissive, p.polroles::text,
                                 p.polqual::text, p.polwithcheck::text), E'\n' order by p.polname)
       from pg_policy p where p.polrelid = target),
    (select string_agg(concat_ws('|', f, pr.prosrc, pr.prosecdef, pr.proconfig::text, pr.provolatile), E'\n'
                       order by f)
       from unnest(follows) f left join pg_proc pr on pr.oid = to_regprocedure(f))));
end
$$;
revoke all on function realtime.rules_fingerprint(regclass, text[]) from public, anon, authenticated, service_role;

-- The audience to use for a table, when it still matches the table's rules.
create function realtime.current_audience(target regclass) returns text
language plpgsql stable set search_path = pg_catalog as $$
begin
  return (select a.audience::regproc::text from realtime.audiences a
           where a.table_name = target::text and a.fingerprint = realtime.rules_fingerprint(target, a.follows));
end
$$;
revoke all on function realtime.current_audience(regclass) from public, anon, authenticated, service_role;

create function realtime.register_audience(target regclass, audience text, follows text[]) returns void
language sql volatile set search_path = pg_catalog as $$
  insert into realtime.audiences (table_name, audience, follows, fingerprint)
  values (target::text, audience, follows, realtime.rules_fingerprint(target, follows))
  on conflict (table_name) do update
    set audience = excluded.audience, follows = excluded.follows, fingerprint = excluded.fingerprint
$$;
revoke all on function realtime.register_audience(regclass, text, text[]) from public, anon, authenticated, service_role;

-- An audience takes a batch of changes as the realtime service has them (an array of {type,
-- schema, table, record, old_record}) and the signed-in callers ({i, uid}, the id as auth.uid()
-- would read it), and answers the 0-based positions of caller and change for its table's
-- inserted and updated rows.
--
-- Tasks: a signed-in caller reads a task of a workspace they belong to when its tasks are open
-- to all members, when they own, administer or manage projects of it, or when they created,
-- are assigned to or watch the task (tasks_select, through my_open_project_ids, my_project_ids
-- and can_read_task). The row is the task as it is now, looked up by its key, as the rules see
-- it.
create function realtime.task_audience(changes jsonb, callers jsonb)
returns table (identity integer, change integer)
language plpgsql stable security definer set search_path = pg_catalog as $$
begin
  return query
  with who as (
    select (c ->> 'i')::integer as idx, (c ->> 'uid')::uuid as uid from jsonb_array_elements(callers) c
  ), changed as (
    select (r.ord - 1)::integer as idx, t.id, t.project_id, t.created_by
      from jsonb_array_elements(changes) with ordinality r(value, ord)
      -- Only this table's rows are read as its keys.
      join public.tasks t
        on t.id = case when r.value ->> 'schema' = 'public' and r.value ->> 'table' = 'tasks'
                             and r.value ->> 'type' <> 'DELETE'
                       then (r.value -> 'record' ->> 'id')::uuid end
  ), attached as (
    select a.task_id, a.user_id from public.task_assignees a where a.task_id in (select id from changed)
    union
    select tw.task_id, tw.user_id from public.task_watchers tw where tw.task_id in (select id from changed)
  )
  select w.idx, c.idx
    from changed c
    join public.projects p on p.id = c.project_id
    join public.workspaces ws on ws.id = p.workspace_id
    join public.workspace_members m on m.workspace_id = p.workspace_id
    join who w on w.uid = m.user_id
   where ws.task_visibility <> 'restricted'
      or m.role in ('owner', 'admin', 'pm')
      or c.created_by = w.uid
      or exists (select 1 from attached a where a.task_id = c.id and a.user_id = w.uid);
end
$$;
revoke all on function realtime.task_audience(jsonb, jsonb) from public, anon, authenticated, service_role;

select realtime.register_audience('public.tasks', 'realtime.task_audience',
  array['public.my_open_project_ids()', 'public.my_project_ids()', 'public.can_read_task(uuid,uuid,uuid)',
        'auth.uid()', 'auth.jwt()']);

-- Whether `caller` may see a deleted row by its old values: the same answer as
-- realtime.old_row_visible gives for the signed-in caller, for any caller, so a batch asks once
-- for all of them. Values that are not what their names say (an id that is no id) show nothing.
create function realtime.old_row_visible_to(record jsonb, caller uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog as $$
declare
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
exception when others then
  return false;
end
$$;
revoke all on function realtime.old_row_visible_to(jsonb, uuid) from public, anon, authenticated, service_role;

create or replace function realtime.old_row_visible(record jsonb) returns boolean
language sql stable security definer set search_path = pg_catalog as $$
  select realtime.old_row_visible_to(record, auth.uid())
$$;

-- As before, caller by caller under each one's role and claims, except for deleted rows, which
-- are decided for every caller in one statement. The realtime service leaves out (as a change
-- without a record) what an audience decided already.
create or replace function realtime.visible_changes(changes jsonb, identities jsonb)
returns table (identity integer, change integer)
-- The search path is the one requests run with: the tables' policies may call functions that rely on it.
language plpgsql volatile set search_path = public, extensions as $$
declare
  lookups jsonb := '[]'::jsonb;
  lookup jsonb;
  tbl record;
  target regclass;
  condition text;
  who record;
  visible integer[];
begin
  -- One lookup per table: the rows of its changes, checked by primary key.
  for tbl in
    select c.value ->> 'schema' as schema_name, c.value ->> 'table' as table_name,
           jsonb_agg(jsonb_build_object('i', c.ord - 1, 'r', c.value -> 'record')) as rows
      from jsonb_array_elements(changes) with ordinality c(value, ord)
     where c.value ->> 'type' <> 'DELETE' and jsonb_typeof(c.value -> 'record') = 'object'
     group by 1, 2
  loop
    target := to_regclass(format('%I.%I', tbl.schema_name, tbl.table_name));
    continue when target is null;
    select string_agg(format('t.%1$I = (jsonb_populate_record(null::%2$s, x -> ''r'')).%1$I',
                             a.attname, target), ' and ')
      into condition
      from pg_index i
      join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
     where i.indrelid = target and i.indisprimary;
    continue when condition is null;
    lookups := lookups || jsonb_build_object(
      'sql', format('select coalesce(array_agg((x ->> ''i'')::integer), ''{}'') from jsonb_array_elements($1) x '
                    'where exists (select 1 from %s t where %s)', target, condition),
      'rows', tbl.rows);
  end loop;

  if jsonb_array_length(lookups) > 0 then
    for who in
      select (i.ord - 1)::integer as idx, i.value ->> 'role' as role_name, coalesce(i.value -> 'claims', '{}') as claims
        from jsonb_array_elements(identities) with ordinality i(value, ord)
    loop
      continue when who.role_name not in ('anon', 'authenticated', 'service_role');
      perform set_config('role', who.role_name, true);
      perform set_config('request.jwt.claims', who.claims::text, true);
      perform set_config('request.jwt.claim.sub', coalesce(who.claims ->> 'sub', ''), true);
      perform set_config('request.jwt.claim.role', who.role_name, true);
      for lookup in select value from jsonb_array_elements(lookups) loop
        begin
          execute lookup ->> 'sql' into visible using lookup -> 'rows';
          identity := who.idx;
          foreach change in array visible loop
            return next;
          end loop;
        exception when others then
          -- A role without rights on the table reads none of its rows.
          null;
        end;
      end loop;
    end loop;
    perform set_config('role', 'none', true);
  end if;

  -- Deleted rows, by their old values, for every caller at once; the caller's id as auth.uid()
  -- reads it from the claims.
  return query
  select (i.ord - 1)::integer, (c.ord - 1)::integer
    from jsonb_array_elements(changes) with ordinality c(value, ord)
   cross join jsonb_array_elements(identities) with ordinality i(value, ord)
   where c.value ->> 'type' = 'DELETE'
     and i.value ->> 'role' in ('anon', 'authenticated', 'service_role')
     and realtime.old_row_visible_to(c.value -> 'old_record',
           case when i.value -> 'claims' ->> 'sub' ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
                then (i.value -> 'claims' ->> 'sub')::uuid end);
end
$$;
