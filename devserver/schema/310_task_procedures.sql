-- Procedures of tasks, comments and repeating series.

-- Task rows for list reads. The rich note is left out unless asked for, so that a list
-- read never looks like a task whose note was read and found empty.
create function public.task_rows_json(rows_ public.tasks[], with_note boolean) returns json
    language sql stable as $$
    select case when with_note then
        (select coalesce(json_agg(x order by r.ordinality), '[]'::json)
         from unnest(rows_) with ordinality as r,
              lateral (select r.id, r.project_id, r.title, r.description, r.description_rich, r.status, r.priority,
                      r.start_date, r.deadline, r.estimated_minutes, r.created_by, r.completed_at,
                      r.reschedule_count, r.nudge_count, r.parent_task_id, r.series_id, r.occurrence_date,
                      r.position, r.source, r.external_ref, r.template_task_id, r.template_baseline,
                      r.graph_x, r.graph_y, r.created_at, r.updated_at, r.actual_minutes, r.left_off,
                      r.left_off_at, r.left_off_by, r.parked_at, r.playbook_run_id) x)
    else
        (select coalesce(json_agg(x order by r.ordinality), '[]'::json)
         from unnest(rows_) with ordinality as r,
              lateral (select r.id, r.project_id, r.title, r.description, r.status, r.priority,
                      r.start_date, r.deadline, r.estimated_minutes, r.created_by, r.completed_at,
                      r.reschedule_count, r.nudge_count, r.parent_task_id, r.series_id, r.occurrence_date,
                      r.position, r.source, r.external_ref, r.template_task_id, r.template_baseline,
                      r.graph_x, r.graph_y, r.created_at, r.updated_at, r.actual_minutes, r.left_off,
                      r.left_off_at, r.left_off_by, r.parked_at, r.playbook_run_id) x)
    end
$$;

create function public.workspace_tasks(p_workspace_id uuid, p_with_notes boolean default false) returns json
    language sql stable set search_path = public, pg_temp as $$
    select public.task_rows_json(array(
        select t from public.tasks t
        join public.projects p on p.id = t.project_id
        where p.workspace_id = p_workspace_id
        order by t.position nulls last, t.created_at, t.id), coalesce(p_with_notes, false))
$$;

-- Records a nudge of the task's assignees and tells them in the app; at most one
-- nudge per task and hour.
create function public.nudge_task(p_task_id uuid) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    t public.tasks;
    ws uuid;
    actor text;
    people jsonb;
    assignees integer;
    nudged integer;
begin
    if not public.can_access_task(p_task_id) then
        raise exception 'Task not found.' using errcode = 'P0002';
    end if;
    select * into t from public.tasks where id = p_task_id for update;
    ws := public.project_workspace(t.project_id);
    select coalesce(nullif(p.full_name, ''), p.email) into actor from public.profiles p where p.id = me;
    select count(*) into assignees from public.task_assignees a where a.task_id = t.id;
    if t.last_nudged_at is not null and t.last_nudged_at > now() - interval '1 hour' then
        return jsonb_build_object(
            'task', jsonb_build_object('id', t.id, 'title', t.title, 'priority', t.priority, 'deadline', t.deadline),
            'actor_name', actor, 'recipients', '[]'::jsonb, 'assignee_count', assignees,
            'nudged_count', 0, 'nudge_count', t.nudge_count, 'throttled', true);
    end if;
    select coalesce(jsonb_agg(jsonb_build_object('id', p.id, 'email', p.email, 'full_name', p.full_name)
                              order by a.assigned_at), '[]'::jsonb),
           count(*)
    into people, nudged
    from public.task_assignees a join public.profiles p on p.id = a.user_id
    where a.task_id = t.id and a.user_id <> me and p.kind <> 'ai';
    update public.tasks set nudge_count = nudge_count + 1, last_nudged_at = now()
    where id = t.id returning * into t;
    insert into public.notifications (user_id, actor_id, workspace_id, type, title, body, task_id, project_id)
    select a.user_id, me, ws, 'nudge', coalesce(actor, 'A teammate') || ' nudged you', t.title, t.id, t.project_id
    from public.task_assignees a join public.profiles p on p.id = a.user_id
    where a.task_id = t.id and a.user_id <> me and p.kind <> 'ai';
    return jsonb_build_object(
        'task', jsonb_build_object('id', t.id, 'title', t.title, 'priority', t.priority, 'deadline', t.deadline),
        'actor_name', actor, 'recipients', people, 'assignee_count', assignees,
        'nudged_count', nudged, 'nudge_count', t.nudge_count, 'throttled', false);
end
$$;

-- The workspace's inbox project, made on first use.
create function public.workspace_inbox(ws uuid) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    inbox uuid;
begin
    select id into inbox from public.projects
    where workspace_id = ws and is_inbox and not archived
    order by created_at limit 1;
    if inbox is null then
        insert into public.projects (workspace_id, name, is_inbox, created_by)
        values (ws, 'Inbox', true, auth.uid())
        returning id into inbox;
    end if;
    return inbox;
end
$$;

-- Moves a task with its subtasks into another workspace's inbox. People who are
-- not members there are unassigned, and links to tasks left behind are dropped.
create function public.move_task_to_workspace(p_task_id uuid, p_workspace_id uuid, p_assignee uuid default null)
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    moved uuid[];
    inbox uuid;
begin
    if not public.can_access_task(p_task_id) then
        raise exception 'Task not found.' using errcode = 'P0002';
    end if;
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    if p_assignee is not null and not exists (
            select 1 from public.workspace_members
            where workspace_id = p_workspace_id and user_id = p_assignee) then
        raise exception 'That person is not a member of the workspace.' using errcode = '22023';
    end if;
    with recursive family(id) as (
        select p_task_id
        union
        select t.id from public.tasks t join family f on t.parent_task_id = f.id)
    select array_agg(id) into moved from family;

    inbox := public.workspace_inbox(p_workspace_id);
    update public.tasks set project_id = inbox, series_id = null, occurrence_date = null, playbook_run_id = null
    where id = any (moved);
    update public.tasks set parent_task_id = null where id = p_task_id;
    delete from public.task_dependencies d
    where (d.task_id = any (moved)) <> (d.blocked_by_task_id = any (moved));
    if p_assignee is not null then
        delete from public.task_assignees where task_id = p_task_id and user_id <> p_assignee;
        insert into public.task_assignees (task_id, user_id, assigned_by)
        values (p_task_id, p_assignee, me)
        on conflict (task_id, user_id) do nothing;
    end if;
    delete from public.task_assignees a
    where a.task_id = any (moved)
      and not exists (select 1 from public.workspace_members m
                      where m.workspace_id = p_workspace_id and m.user_id = a.user_id);
    delete from public.task_watchers w
    where w.task_id = any (moved)
      and not exists (select 1 from public.workspace_members m
                      where m.workspace_id = p_workspace_id and m.user_id = w.user_id);
    delete from public.calendar_blocks b
    where b.task_id = any (moved)
      and not exists (select 1 from public.workspace_members m
                      where m.workspace_id = p_workspace_id and m.user_id = b.user_id);
    return p_task_id;
end
$$;

-- Stores a comment and tells the people it mentions. Replies of AI teammates are
-- not queued here: no model service runs locally.
create function public.post_task_comment(p_task_id uuid, p_body text, p_mentions text[] default '{}')
    returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    t public.tasks;
    mentioned uuid[];
    actor text;
begin
    if not public.can_access_task(p_task_id) then
        raise exception 'Task not found.' using errcode = 'P0002';
    end if;
    if coalesce(btrim(p_body), '') = '' then
        raise exception 'A comment needs some text.' using errcode = '22023';
    end if;
    select * into t from public.tasks where id = p_task_id;
    select coalesce(array_agg(distinct m.user_id), '{}') into mentioned
    from unnest(coalesce(p_mentions, '{}')) as raw(value)
    join public.workspace_members m
      on m.workspace_id = public.project_workspace(t.project_id)
     and m.user_id::text = lower(btrim(raw.value))
    where lower(btrim(raw.value)) ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$';
    insert into public.task_comments (task_id, author_id, body, mentions)
    values (p_task_id, me, p_body, mentioned);
    select coalesce(nullif(p.full_name, ''), p.email) into actor from public.profiles p where p.id = me;
    insert into public.notifications (user_id, actor_id, workspace_id, type, title, body, task_id, project_id)
    select u, me, public.project_workspace(t.project_id), 'mention',
           coalesce(actor, 'A teammate') || ' mentioned you', t.title, t.id, t.project_id
    from unnest(mentioned) as u
    where u <> me;
    return jsonb_build_object('ai_runs', '[]'::jsonb);
end
$$;

-- The origin call of a task: none without recordings.
create function public.task_call_context(p_task_id uuid) returns jsonb
    language sql stable as $$
    select null::jsonb
$$;

-- Repeating series. Weekdays count 0 = Sunday to 6 = Saturday.
create function public.series_matches(s public.task_series, d date) returns boolean
    language plpgsql immutable as $$
declare
    step integer := greatest(coalesce(s.recur_interval, 1), 1);
    days integer := greatest(coalesce(array_length(s.byweekday, 1), 0), 0);
    want_day integer;
    last_day integer;
    months integer;
begin
    if d < s.dtstart then
        return false;
    end if;
    case s.freq
    when 'daily' then
        return (d - s.dtstart) % step = 0;
    when 'monthly' then
        months := (extract(year from d)::integer * 12 + extract(month from d)::integer)
                - (extract(year from s.dtstart)::integer * 12 + extract(month from s.dtstart)::integer);
        if months % step <> 0 then
            return false;
        end if;
        want_day := coalesce(s.bymonthday, extract(day from s.dtstart)::integer);
        last_day := extract(day from (date_trunc('month', d) + interval '1 month - 1 day'))::integer;
        return extract(day from d)::integer = least(want_day, last_day);
    when 'yearly' then
        if (extract(year from d)::integer - extract(year from s.dtstart)::integer) % step <> 0
           or extract(month from d) <> extract(month from s.dtstart) then
            return false;
        end if;
        last_day := extract(day from (date_trunc('month', d) + interval '1 month - 1 day'))::integer;
        return extract(day from d)::integer = least(extract(day from s.dtstart)::integer, last_day);
    else
        if (((d - extract(dow from d)::integer) - (s.dtstart - extract(dow from s.dtstart)::integer)) / 7) % step <> 0 then
            return false;
        end if;
        if days = 0 then
            return extract(dow from d) = extract(dow from s.dtstart);
        end if;
        return extract(dow from d)::integer = any (s.byweekday);
    end case;
end
$$;

create function public.series_next_day(s public.task_series, after date) returns date
    language plpgsql immutable as $$
declare
    d date := greatest(s.dtstart, coalesce(after + 1, s.dtstart));
    horizon date;
begin
    if s.end_type = 'after_count' and coalesce(s.occurrences_made, 0) >= coalesce(s.occurrence_limit, 0) then
        return null;
    end if;
    horizon := d + (400 * greatest(coalesce(s.recur_interval, 1), 1));
    while d <= horizon loop
        if s.end_type = 'on_date' and s.end_date is not null and d > s.end_date then
            return null;
        end if;
        if public.series_matches(s, d) then
            return d;
        end if;
        d := d + 1;
    end loop;
    return null;
end
$$;

-- Makes the series' next occurrence unless one is still open. Returns it, or null.
create function public.make_next_occurrence(p_series_id uuid) returns uuid
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    s public.task_series;
    day date;
    open_id uuid;
    new_id uuid;
begin
    select * into s from public.task_series where id = p_series_id for update;
    if not found then
        raise exception 'Series not found.' using errcode = 'P0002';
    end if;
    select id into open_id from public.tasks
    where series_id = s.id and status <> 'done'
    order by occurrence_date limit 1;
    if open_id is not null or not s.active then
        return open_id;
    end if;
    day := public.series_next_day(s, greatest(s.last_occurrence_date,
                                              (select max(occurrence_date) from public.tasks where series_id = s.id)));
    if day is null then
        update public.task_series set active = false where id = s.id;
        return null;
    end if;
    insert into public.tasks (project_id, title, description, priority, estimated_minutes, created_by,
                              series_id, occurrence_date, start_date, deadline)
    values (s.project_id, s.title, s.description, s.priority, s.estimated_minutes, s.created_by,
            s.id, day, day,
            case when s.deadline_offset_days is null then null
                 else ((day + s.deadline_offset_days)::timestamp + time '17:00')
                      at time zone coalesce(nullif(s.timezone, ''), 'UTC') end)
    returning id into new_id;
    insert into public.task_assignees (task_id, user_id, assigned_by)
    select new_id, u, s.created_by
    from unnest(s.default_assignees) as u
    where exists (select 1 from public.workspace_members m
                  where m.user_id = u and m.workspace_id = public.project_workspace(s.project_id))
    on conflict (task_id, user_id) do nothing;
    update public.task_series
    set occurrences_made = occurrences_made + 1, last_occurrence_date = day
    where id = s.id;
    return new_id;
end
$$;

create function public.ensure_next_occurrence(p_series_id uuid) returns void
    language plpgsql volatile set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    perform public.make_next_occurrence(p_series_id);
end
$$;

-- Drops one occurrence and makes the one after it; returns the new occurrence's id.
create function public.skip_occurrence(p_task_id uuid) returns text
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    t public.tasks;
begin
    perform public.require_user();
    select * into t from public.tasks where id = p_task_id;
    if not found then
        raise exception 'Task not found.' using errcode = 'P0002';
    end if;
    if t.series_id is null then
        raise exception 'That task does not repeat.' using errcode = '22023';
    end if;
    update public.task_series
    set last_occurrence_date = greatest(last_occurrence_date, t.occurrence_date)
    where id = t.series_id;
    delete from public.tasks where id = t.id;
    return public.make_next_occurrence(t.series_id)::text;
end
$$;

-- The signed-in user's open tasks: assigned to them, or made by them and assigned
-- to nobody, in projects that are not archived; most pressing first.
create function public.my_open_tasks(p_before timestamptz default null, p_limit integer default 100) returns json
    language sql stable set search_path = public, pg_temp as $$
    select public.task_rows_json(array(
        select t from public.tasks t
        join public.projects p on p.id = t.project_id and not p.archived
        where t.status <> 'done'
          and (exists (select 1 from public.task_assignees a where a.task_id = t.id and a.user_id = auth.uid())
               or (t.created_by = auth.uid()
                   and not exists (select 1 from public.task_assignees a where a.task_id = t.id)))
          and (p_before is null or coalesce(t.deadline, t.start_date::timestamptz) is null
               or coalesce(t.deadline, t.start_date::timestamptz) < p_before)
        order by t.deadline nulls last,
                 case t.priority when 'high' then 0 when 'medium' then 1 else 2 end,
                 t.position nulls last, t.created_at
        limit greatest(coalesce(p_limit, 100), 0)), false)
$$;

-- Teammates' open tasks that wait for an open task of the signed-in user.
create function public.who_waits_on_me()
    returns table (task_id uuid, waiter_name text, waiting_title text, waits_at timestamptz, waits_deadline timestamptz)
    language sql stable set search_path = public, pg_temp as $$
    select mine.id,
           coalesce(nullif(p.full_name, ''), p.email, 'A teammate'),
           waiting.title,
           (select min(b.start_time) from public.calendar_blocks b
            where b.task_id = waiting.id and b.user_id = wa.user_id and b.end_time > now()),
           waiting.deadline
    from public.tasks mine
    join public.task_assignees ma on ma.task_id = mine.id and ma.user_id = auth.uid()
    join public.task_dependencies d on d.blocked_by_task_id = mine.id
    join public.tasks waiting on waiting.id = d.task_id and waiting.status <> 'done'
    join public.task_assignees wa on wa.task_id = waiting.id and wa.user_id <> auth.uid()
    join public.profiles p on p.id = wa.user_id
    where mine.status <> 'done'
    order by coalesce(waiting.deadline, 'infinity'::timestamptz), mine.id
$$;
