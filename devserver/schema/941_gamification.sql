-- The arena: badges people unlocked, the workspace's activity feed (badge unlocks, streak
-- milestones) and the emoji reactions on it. Members of the workspace read all three; only the
-- backend (the service role) awards badges and writes events; a person adds and removes only
-- their own reactions, on events they can read.

create table public.user_badges (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    badge_key text not null,
    unlocked_at timestamptz not null default now(),
    unique (workspace_id, user_id, badge_key)
);
create index user_badges_user_idx on public.user_badges (workspace_id, user_id, unlocked_at desc);

create table public.activity_events (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    actor_id uuid references public.profiles (id) on delete set null,
    type text not null,
    badge_key text,
    detail integer,  -- the days of a streak milestone
    created_at timestamptz not null default now()
);
create index activity_events_workspace_idx on public.activity_events (workspace_id, created_at desc);

create table public.activity_reactions (
    activity_id uuid not null references public.activity_events (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    emoji text not null check (btrim(emoji) <> ''),
    created_at timestamptz not null default now(),
    primary key (activity_id, user_id, emoji)
);

alter table public.user_badges enable row level security;
alter table public.activity_events enable row level security;
alter table public.activity_reactions enable row level security;

create policy user_badges_select on public.user_badges for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy activity_events_select on public.activity_events for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy activity_reactions_select on public.activity_reactions for select to authenticated
    using (activity_id in (select e.id from public.activity_events e));
create policy activity_reactions_insert on public.activity_reactions for insert to authenticated
    with check (user_id = auth.uid() and activity_id in (select e.id from public.activity_events e));
create policy activity_reactions_delete on public.activity_reactions for delete to authenticated
    using (user_id = auth.uid());

grant select on public.user_badges, public.activity_events, public.activity_reactions to anon, authenticated;
revoke insert, update, delete, truncate on public.user_badges, public.activity_events from anon, authenticated;
grant insert, delete on public.activity_reactions to authenticated;
revoke update, truncate on public.activity_reactions from anon, authenticated;
grant select, insert, update, delete on public.user_badges, public.activity_events, public.activity_reactions to service_role;

select public.guard_references('public.user_badges');
select public.guard_references('public.activity_events');
select public.guard_references('public.activity_reactions');

-- The workspace's members by points: the tasks assigned to them that they finished in the period
-- ("week" and "month" since the start of the current one, "all" ever), highest first; equal
-- points share a rank. Members who hide from the leaderboard and AI teammates are left out.
create function public.get_workspace_leaderboard(p_workspace_id uuid, p_period text)
    returns table (user_id uuid, full_name text, avatar_url text, points bigint, rank bigint)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    since timestamptz;
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    since := case p_period
        when 'week' then date_trunc('week', now())
        when 'month' then date_trunc('month', now())
        when 'all' then '-infinity'::timestamptz
    end;
    if since is null then
        raise exception 'The period must be week, month or all.' using errcode = '22023';
    end if;
    return query
    with scores as (
        select m.user_id, p.full_name, p.avatar_url,
               (select count(*) from public.tasks t
                join public.projects pr on pr.id = t.project_id and pr.workspace_id = p_workspace_id
                join public.task_assignees a on a.task_id = t.id and a.user_id = m.user_id
                where t.status = 'done' and t.completed_at >= since) as points
        from public.workspace_members m
        join public.profiles p on p.id = m.user_id and p.kind <> 'ai'
        where m.workspace_id = p_workspace_id and m.leaderboard_visible
    )
    select s.user_id, s.full_name, s.avatar_url, s.points, rank() over (order by s.points desc)
    from scores s
    order by s.points desc, s.full_name nulls last, s.user_id;
end
$$;

-- The caller's run of days, up to today, on each of which they finished a task of the workspace,
-- counted in their own time zone (UTC when their profile names none it knows). A day without a
-- finished task yet today does not break the run.
create function public.get_user_streak(p_workspace_id uuid) returns integer
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    zone text;
    today date;
    finished date[];
    day date;
    run integer := 0;
begin
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    select z.name into zone
    from public.profiles p join pg_timezone_names z on z.name = p.timezone
    where p.id = me;
    zone := coalesce(zone, 'UTC');
    today := (now() at time zone zone)::date;
    select array_agg(distinct (t.completed_at at time zone zone)::date) into finished
    from public.tasks t
    join public.projects pr on pr.id = t.project_id and pr.workspace_id = p_workspace_id
    join public.task_assignees a on a.task_id = t.id and a.user_id = me
    where t.status = 'done' and t.completed_at is not null;
    day := case when today = any (finished) then today else today - 1 end;
    while day = any (finished) loop
        run := run + 1;
        day := day - 1;
    end loop;
    return run;
end
$$;
