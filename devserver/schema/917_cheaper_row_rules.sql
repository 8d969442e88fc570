-- Nearly every row rule asks for the caller's id. Written in SQL with a FROM clause, auth.uid()
-- could not be folded into the asking statement: every statement planned its body anew (after
-- the planner had parsed it once more trying to fold it), and inside the membership sets, once
-- per call. In PL/pgSQL its plan is kept for the session. It answers as before: the claim's
-- subject when that is a UUID, else null.
create or replace function auth.uid() returns uuid
language plpgsql stable as $$
declare
  sub text := coalesce(nullif(current_setting('request.jwt.claim.sub', true), ''), auth.jwt() ->> 'sub');
begin
  if sub ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
    return sub::uuid;
  end if;
  return null;
end
$$;

-- What hangs off a task is readable where its task is. Asking "is the task in the set of every
-- task I may read" built that whole set for each statement, so reading three assignees cost as
-- much as the caller's workspaces hold tasks. Looking the one task up under its own rules
-- answers the same for a signed-in caller (the task rules admit exactly that set) at the price
-- of an index probe per row.
alter policy task_assignees_member on public.task_assignees
    using (exists (select 1 from public.tasks t where t.id = task_assignees.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_assignees.task_id)
                and user_id in (select public.my_teammate_ids()));
alter policy task_watchers_member on public.task_watchers
    using (exists (select 1 from public.tasks t where t.id = task_watchers.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_watchers.task_id)
                and user_id in (select public.my_teammate_ids()));
alter policy checklist_items_member on public.checklist_items
    using (exists (select 1 from public.tasks t where t.id = checklist_items.task_id))
    with check (exists (select 1 from public.tasks t where t.id = checklist_items.task_id));
alter policy task_dependencies_member on public.task_dependencies
    using (exists (select 1 from public.tasks t where t.id = task_dependencies.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_dependencies.task_id)
                and exists (select 1 from public.tasks t where t.id = task_dependencies.blocked_by_task_id));
alter policy task_attachments_member on public.task_attachments
    using (exists (select 1 from public.tasks t where t.id = task_attachments.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_attachments.task_id));
alter policy task_comments_select on public.task_comments
    using (exists (select 1 from public.tasks t where t.id = task_comments.task_id));
alter policy task_comments_own on public.task_comments
    using (author_id = auth.uid() and exists (select 1 from public.tasks t where t.id = task_comments.task_id))
    with check (author_id = auth.uid());
alter policy task_comments_delete on public.task_comments
    using (author_id = auth.uid() and exists (select 1 from public.tasks t where t.id = task_comments.task_id));
alter policy task_email_context_member on public.task_email_context
    using (exists (select 1 from public.tasks t where t.id = task_email_context.task_id));
alter policy calendar_blocks_select on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)));
alter policy calendar_blocks_insert on public.calendar_blocks
    with check ((user_id = auth.uid()
                 and (task_id is null or exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
                or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)
                    and user_id in (select public.my_teammate_ids())));
alter policy calendar_blocks_update on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
    with check ((user_id = auth.uid()
                 and (task_id is null or exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
                or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)
                    and user_id in (select public.my_teammate_ids())));
alter policy calendar_blocks_delete on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)));

-- A project's page of tasks is its newest first; without this every page sorted the whole
-- project.
create index if not exists tasks_project_created_idx on public.tasks (project_id, created_at);

-- The membership questions asked most (by row rules, procedures and the storage rules) keep
-- their plans for the session too; the questions are the same.
create or replace function public.is_workspace_member(ws uuid) returns boolean
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return exists (select 1 from public.workspace_members m where m.workspace_id = ws and m.user_id = auth.uid());
end
$$;

create or replace function public.workspace_role(ws uuid) returns text
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return (select m.role from public.workspace_members m where m.workspace_id = ws and m.user_id = auth.uid());
end
$$;

create or replace function public.is_workspace_admin(ws uuid) returns boolean
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return coalesce(public.workspace_role(ws) in ('owner', 'admin'), false);
end
$$;

create or replace function public.is_workspace_manager(ws uuid) returns boolean
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return coalesce(public.workspace_role(ws) in ('owner', 'admin', 'pm'), false);
end
$$;

-- Storage's rules looked their tables up by name, as written before the tables existed; they
-- exist now, and a lookup written out is planned once per session instead of on every check.
create or replace function storage.is_workspace_member(workspace uuid) returns boolean
language plpgsql stable security definer set search_path = pg_catalog as $$
begin
  return exists (select 1 from public.workspace_members where workspace_id = workspace and user_id = auth.uid());
end
$$;

create or replace function storage.row_visible(relation text, row_id text) returns boolean
language plpgsql stable as $$
declare
  found boolean;
begin
  if not storage.is_uuid(row_id) then
    return false;
  end if;
  case relation
  when 'public.tasks' then
    return exists (select 1 from public.tasks where id = row_id::uuid);
  when 'public.projects' then
    return exists (select 1 from public.projects where id = row_id::uuid);
  when 'public.knowledge_entries' then
    return exists (select 1 from public.knowledge_entries where id = row_id::uuid);
  when 'public.team_chat_channels' then
    return exists (select 1 from public.team_chat_channels where id = row_id::uuid);
  else
    if to_regclass(relation) is null then
      return false;
    end if;
    execute format('select exists(select 1 from %s where id = $1)', to_regclass(relation))
      into found using row_id::uuid;
    return found;
  end case;
end
$$;

-- The reference guard on every write looked each reference up with a statement made anew for
-- every row; each kind of lookup (table, column, type) is now prepared once per session and only
-- run after that. The lookup is the same, under the writer's own rules.
create or replace function public.check_row_references() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
declare
    new_row jsonb := to_jsonb(new);
    old_row jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
    i integer := 0;
    value text;
    lookup text;
    reachable boolean;
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    while i + 3 < tg_nargs loop
        value := new_row ->> tg_argv[i];
        if value is not null and (old_row is null or old_row ->> tg_argv[i] is distinct from value) then
            lookup := 'row_reference_' || md5(concat_ws('|', tg_argv[i + 1], tg_argv[i + 2], tg_argv[i + 3]));
            begin
                execute format('execute %I(%L)', lookup, value) into reachable;
            exception when invalid_sql_statement_name then  -- not prepared yet in this session
                execute format('prepare %I(%s) as select exists (select 1 from %s r where r.%I = $1)',
                               lookup, tg_argv[i + 3], tg_argv[i + 1]::regclass, tg_argv[i + 2]);
                execute format('execute %I(%L)', lookup, value) into reachable;
            end;
            if not reachable then
                raise exception 'new row violates row-level security policy for table "%"', tg_table_name
                    using errcode = '42501',
                          detail = format('Its %s points at a row out of your reach.', tg_argv[i]);
            end if;
        end if;
        i := i + 4;
    end loop;
    return new;
end
$$;
