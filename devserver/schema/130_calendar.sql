-- Calendar: task blocks, events and their answers, held slots, availability.

create table public.calendar_blocks (
    id uuid primary key default gen_random_uuid(),
    task_id uuid references public.tasks (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    start_time timestamptz not null,
    end_time timestamptz not null,
    source text not null default 'planned',
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    check (end_time >= start_time)
);
create index calendar_blocks_user_time_idx on public.calendar_blocks (user_id, start_time);
create index calendar_blocks_task_id_idx on public.calendar_blocks (task_id);

create table public.calendar_events (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid references public.workspaces (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    title text not null,
    description text,
    start_time timestamptz not null,
    end_time timestamptz not null,
    is_all_day boolean not null default false,
    event_type text not null default 'event',
    source text,
    color text,
    guest_emails text[] not null default '{}',
    meeting_provider text,
    meeting_url text,
    booking_id uuid,
    google_event_id text,
    synced_from_google boolean not null default false,
    created_at timestamptz not null default now(),
    check (end_time >= start_time)
);
create index calendar_events_workspace_time_idx on public.calendar_events (workspace_id, start_time);
create index calendar_events_user_time_idx on public.calendar_events (user_id, start_time);

create table public.calendar_event_responses (
    id uuid primary key default gen_random_uuid(),
    event_id uuid not null references public.calendar_events (id) on delete cascade,
    user_id uuid references public.profiles (id) on delete cascade,
    email text not null,
    response text not null check (response in ('accepted', 'tentative', 'declined')),
    responded_at timestamptz not null default now(),
    unique (event_id, email)
);

create table public.time_slots (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    series_id uuid,
    title text not null,
    start_time timestamptz not null,
    end_time timestamptz not null,
    color text,
    area_id uuid references public.project_areas (id) on delete set null,
    created_at timestamptz not null default now(),
    check (end_time >= start_time)
);
create index time_slots_user_time_idx on public.time_slots (user_id, start_time);
create index time_slots_series_id_idx on public.time_slots (series_id);

create table public.time_slot_members (
    slot_id uuid not null references public.time_slots (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    status text not null default 'invited',
    added_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    primary key (slot_id, user_id)
);

create table public.availability_rules (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade default auth.uid(),
    day_of_week integer not null check (day_of_week between 0 and 6),
    start_time time not null,
    end_time time not null,
    check (end_time >= start_time)
);
create index availability_rules_user_id_idx on public.availability_rules (user_id);

create table public.availability_overrides (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade default auth.uid(),
    date date not null,
    is_unavailable boolean default true,
    start_time time,
    end_time time
);
create index availability_overrides_user_date_idx on public.availability_overrides (user_id, date);

create function public.can_access_event(event uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.calendar_events e
                   where e.id = event
                     and (e.user_id = auth.uid()
                          or (e.workspace_id is not null and public.is_workspace_member(e.workspace_id))))
$$;

create function public.can_access_slot(slot uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.time_slots s
                   where s.id = slot
                     and (s.user_id = auth.uid() or public.is_workspace_member(s.workspace_id)))
$$;

create function public.owns_slot(slot uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.time_slots s where s.id = slot and s.user_id = auth.uid())
$$;

alter table public.calendar_blocks enable row level security;
alter table public.calendar_events enable row level security;
alter table public.calendar_event_responses enable row level security;
alter table public.time_slots enable row level security;
alter table public.time_slot_members enable row level security;
alter table public.availability_rules enable row level security;
alter table public.availability_overrides enable row level security;

-- Own blocks, and blocks booked on tasks the user can see (teammates plan for each other).
create policy calendar_blocks_select on public.calendar_blocks for select to authenticated
    using (user_id = auth.uid() or (task_id is not null and task_id in (select public.my_task_ids())));
create policy calendar_blocks_insert on public.calendar_blocks for insert to authenticated
    with check ((user_id = auth.uid() and (task_id is null or task_id in (select public.my_task_ids())))
                or (task_id is not null and task_id in (select public.my_task_ids()) and user_id in (select public.my_teammate_ids())));
create policy calendar_blocks_update on public.calendar_blocks for update to authenticated
    using (user_id = auth.uid() or (task_id is not null and task_id in (select public.my_task_ids())))
    with check ((user_id = auth.uid() and (task_id is null or task_id in (select public.my_task_ids())))
                or (task_id is not null and task_id in (select public.my_task_ids()) and user_id in (select public.my_teammate_ids())));
create policy calendar_blocks_delete on public.calendar_blocks for delete to authenticated
    using (user_id = auth.uid() or (task_id is not null and task_id in (select public.my_task_ids())));

create policy calendar_events_select on public.calendar_events for select to authenticated
    using (user_id = auth.uid() or (workspace_id is not null and workspace_id in (select public.my_workspace_ids())));
create policy calendar_events_insert on public.calendar_events for insert to authenticated
    with check (user_id = auth.uid() and (workspace_id is null or workspace_id in (select public.my_workspace_ids())));
create policy calendar_events_update on public.calendar_events for update to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid() and (workspace_id is null or workspace_id in (select public.my_workspace_ids())));
create policy calendar_events_delete on public.calendar_events for delete to authenticated
    using (user_id = auth.uid());

create policy calendar_event_responses_select on public.calendar_event_responses for select to authenticated
    using (public.can_access_event(event_id));

create policy time_slots_select on public.time_slots for select to authenticated
    using (user_id = auth.uid() or workspace_id in (select public.my_workspace_ids()));
create policy time_slots_insert on public.time_slots for insert to authenticated
    with check (user_id = auth.uid() and workspace_id in (select public.my_workspace_ids()));
create policy time_slots_update on public.time_slots for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid() and workspace_id in (select public.my_workspace_ids()));
create policy time_slots_delete on public.time_slots for delete to authenticated
    using (user_id = auth.uid());

create policy time_slot_members_select on public.time_slot_members for select to authenticated
    using (public.can_access_slot(slot_id));
create policy time_slot_members_insert on public.time_slot_members for insert to authenticated
    with check (public.owns_slot(slot_id) and user_id in (select public.my_teammate_ids()));
create policy time_slot_members_update on public.time_slot_members for update to authenticated
    using (public.owns_slot(slot_id) or user_id = auth.uid())
    with check (public.owns_slot(slot_id) or user_id = auth.uid());
create policy time_slot_members_delete on public.time_slot_members for delete to authenticated
    using (public.owns_slot(slot_id) or user_id = auth.uid());

create policy availability_rules_select on public.availability_rules for select to authenticated
    using (user_id in (select public.my_teammate_ids()));
create policy availability_rules_write on public.availability_rules for insert to authenticated
    with check (user_id = auth.uid());
create policy availability_rules_update on public.availability_rules for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy availability_rules_delete on public.availability_rules for delete to authenticated
    using (user_id = auth.uid());

create policy availability_overrides_select on public.availability_overrides for select to authenticated
    using (user_id in (select public.my_teammate_ids()));
create policy availability_overrides_write on public.availability_overrides for insert to authenticated
    with check (user_id = auth.uid());
create policy availability_overrides_update on public.availability_overrides for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy availability_overrides_delete on public.availability_overrides for delete to authenticated
    using (user_id = auth.uid());
