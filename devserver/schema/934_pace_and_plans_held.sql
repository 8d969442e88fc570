-- How a person's work ran against plan: their pace per project, the "plan held" record of their
-- days, and a workspace's plans held per member; and who left a note on a task, and when.
--
-- Days are UTC calendar days. A person's plan for a day is the set of tasks with a calendar
-- block of theirs that day; the plan held when every one of those tasks is done, and slipped
-- otherwise.

create table public.plan_results_seen (
    user_id uuid not null references public.profiles (id) on delete cascade,
    day date not null,
    outcome text not null,
    seen_at timestamptz not null default now(),
    primary key (user_id, day)
);
alter table public.plan_results_seen enable row level security;
create policy plan_results_seen_own on public.plan_results_seen for select to authenticated
    using (user_id = auth.uid());
grant select on public.plan_results_seen to anon, authenticated;
revoke insert, update, delete, truncate on public.plan_results_seen from anon, authenticated;
grant select, insert, update, delete on public.plan_results_seen to service_role;
select public.guard_references('public.plan_results_seen');

-- One person's planned days between two days (inclusive): minutes booked, tasks booked, tasks done.
create function public.plan_days(p_user uuid, p_from date, p_to date, p_workspace uuid default null)
    returns table (day date, planned_minutes bigint, task_count bigint, done_count bigint)
    language sql stable security definer set search_path = public, pg_temp as $$
    select (b.start_time at time zone 'UTC')::date,
           sum(extract(epoch from b.end_time - b.start_time)::bigint / 60),
           count(distinct b.task_id),
           count(distinct b.task_id) filter (where t.status = 'done')
    from public.calendar_blocks b
    join public.tasks t on t.id = b.task_id
    join public.projects p on p.id = t.project_id
    where b.user_id = p_user
      and (b.start_time at time zone 'UTC')::date between p_from and p_to
      and (p_workspace is null or p.workspace_id = p_workspace)
    group by 1
$$;

-- Per project, the caller's done tasks that have both an estimate and actual minutes (theirs:
-- assigned to them, or made by them when nobody is assigned): how many, and the minutes planned
-- and taken in total.
create function public.my_pace()
    returns table (project_id uuid, measured bigint, planned_minutes bigint, actual_minutes bigint)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    return query
    select t.project_id, count(*), sum(t.estimated_minutes)::bigint, sum(t.actual_minutes)::bigint
    from public.tasks t
    where t.status = 'done' and t.estimated_minutes is not null and t.actual_minutes is not null
      and t.project_id in (select public.my_project_ids())
      and (exists (select 1 from public.task_assignees a where a.task_id = t.id and a.user_id = me)
           or (t.created_by = me and not exists (select 1 from public.task_assignees a where a.task_id = t.id)))
    group by t.project_id
    order by t.project_id;
end
$$;

-- The caller's record: today's plan (frozen once today's day session is planned), the last seven
-- days that had a plan, the held days among them, the streak of held days back from yesterday,
-- two freezes a month (none are spent locally) and yesterday's verdict until it is marked seen.
-- Null when the caller booked no task in the last eight days.
create function public.my_plan_record() returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    today date := (now() at time zone 'UTC')::date;
    planned record;
    days jsonb;
    held bigint;
    streak integer := 0;
    past record;
    result jsonb;
begin
    if not exists (select 1 from public.plan_days(me, today - 7, today)) then
        return null;
    end if;
    select coalesce(jsonb_agg(jsonb_build_object(
               'day', to_char(d.day, 'YYYY-MM-DD'),
               'outcome', case when d.done_count = d.task_count then 'held' else 'slipped' end,
               'planned_minutes', d.planned_minutes) order by d.day), '[]'),
           count(*) filter (where d.done_count = d.task_count)
    into days, held
    from public.plan_days(me, today - 7, today - 1) d;
    for past in select * from public.plan_days(me, today - 400, today - 1) order by day desc loop
        exit when past.day <> today - 1 - streak or past.done_count <> past.task_count;
        streak := streak + 1;
    end loop;
    select jsonb_build_object('day', to_char(d.day, 'YYYY-MM-DD'),
                              'outcome', case when d.done_count = d.task_count then 'held' else 'slipped' end,
                              'final', true, 'streak', streak, 'planned_minutes', d.planned_minutes,
                              'task_count', d.task_count, 'done_count', d.done_count)
    into result
    from public.plan_days(me, today - 1, today - 1) d
    where not exists (select 1 from public.plan_results_seen s where s.user_id = me and s.day = d.day);
    select * into planned from public.plan_days(me, today, today);
    return jsonb_build_object(
        'today', jsonb_build_object(
            'day', to_char(today, 'YYYY-MM-DD'),
            'frozen', exists (select 1 from public.planning_sessions s
                              where s.user_id = me and s.kind = 'day' and s.period_start = today and s.status = 'planned'),
            'planned_minutes', coalesce(planned.planned_minutes, 0),
            'task_count', coalesce(planned.task_count, 0),
            'done_count', coalesce(planned.done_count, 0)),
        'days', days, 'held_count', held, 'streak', streak, 'freezes_left', 2, 'result', result);
end
$$;

-- The caller saw the verdict on that day; it is not shown again.
create function public.mark_plan_result_seen(p_day text, p_outcome text) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    if p_outcome is null or p_outcome not in ('held', 'slipped', 'saved') then
        raise exception 'The outcome must be held, slipped or saved.' using errcode = '22023';
    end if;
    insert into public.plan_results_seen (user_id, day, outcome) values (me, p_day::date, p_outcome)
    on conflict (user_id, day) do update set outcome = excluded.outcome, seen_at = now();
end
$$;

-- For members: every person of the workspace (not AI teammates) with the days of the last 28
-- before today on which they had tasks of this workspace booked (planned) and how many of those
-- held; most held first.
create function public.workspace_plans_held(p_workspace_id uuid)
    returns table (user_id uuid, full_name text, avatar_url text, held bigint, planned bigint)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    today date := (now() at time zone 'UTC')::date;
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return query
    select m.user_id, p.full_name, p.avatar_url,
           count(d.day) filter (where d.done_count = d.task_count), count(d.day)
    from public.workspace_members m
    join public.profiles p on p.id = m.user_id
    left join lateral public.plan_days(m.user_id, today - 28, today - 1, p_workspace_id) d on true
    where m.workspace_id = p_workspace_id and p.kind <> 'ai'
    group by m.user_id, p.full_name, p.avatar_url
    order by 4 desc, 5 desc, p.full_name nulls last, m.user_id;
end
$$;

-- A task's note says who left it and when: set with the note, cleared with it, never written
-- apart from it by a request.
create function public.task_left_off_stamp() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    if tg_op = 'UPDATE' and new.left_off is not distinct from old.left_off then
        if new.left_off_at is distinct from old.left_off_at or new.left_off_by is distinct from old.left_off_by then
            raise exception 'Who left a note on a task, and when, follow the note.' using errcode = '42501';
        end if;
        return new;
    end if;
    if new.left_off is null then
        new.left_off_at := null;
        new.left_off_by := null;
    else
        new.left_off_at := now();
        new.left_off_by := auth.uid();
    end if;
    return new;
end
$$;
create trigger tasks_left_off_stamp before insert or update on public.tasks
    for each row execute function public.task_left_off_stamp();

revoke execute on function public.plan_days(uuid, date, date, uuid) from public, anon, authenticated, service_role;
revoke execute on function public.task_left_off_stamp() from public, anon, authenticated, service_role;
revoke execute on function public.my_pace() from public, anon;
revoke execute on function public.my_plan_record() from public, anon;
revoke execute on function public.mark_plan_result_seen(text, text) from public, anon;
revoke execute on function public.workspace_plans_held(uuid) from public, anon;
grant execute on function public.my_pace(), public.my_plan_record(), public.mark_plan_result_seen(text, text),
    public.workspace_plans_held(uuid) to authenticated, service_role;
