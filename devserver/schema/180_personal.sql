-- A person's own planning records: call time given back, planning sessions and
-- planning preferences. The writer's id comes from the request, never from the body.

create table public.calendar_time_back (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade default auth.uid(),
    event_ref text not null,
    ended_at timestamptz not null,
    booked_until timestamptz not null,
    created_at timestamptz not null default now(),
    unique (user_id, event_ref)
);

create table public.planning_sessions (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade default auth.uid(),
    kind text not null check (kind in ('day', 'week')),
    period_start date not null,
    status text not null default 'pending',
    mode text,
    device text,
    snoozed_until timestamptz,
    planned_at timestamptz,
    answers jsonb,
    updated_at timestamptz not null default now(),
    unique (user_id, kind, period_start)
);
create trigger planning_sessions_touch before update on public.planning_sessions
    for each row execute function public.touch_updated_at();

create table public.planning_prefs (
    user_id uuid primary key references public.profiles (id) on delete cascade default auth.uid(),
    morning_enabled boolean not null default true,
    morning_time text,
    week_day integer not null default 1,
    ask_energy boolean not null default true,
    use_pace boolean not null default true
);

alter table public.calendar_time_back enable row level security;
alter table public.planning_sessions enable row level security;
alter table public.planning_prefs enable row level security;

create policy calendar_time_back_own on public.calendar_time_back for all to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy planning_sessions_own on public.planning_sessions for all to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy planning_prefs_own on public.planning_prefs for all to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());

grant select, insert, update, delete on public.calendar_time_back, public.planning_sessions,
    public.planning_prefs to anon, authenticated, service_role;
