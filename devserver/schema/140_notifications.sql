-- Notifications, notification settings and connection health.

create table public.notifications (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade,
    actor_id uuid references public.profiles (id) on delete set null,
    workspace_id uuid references public.workspaces (id) on delete cascade,
    type text not null,
    title text not null default '',
    body text,
    task_id uuid references public.tasks (id) on delete cascade,
    project_id uuid references public.projects (id) on delete cascade,
    read_at timestamptz,
    created_at timestamptz not null default now()
);
create index notifications_user_created_idx on public.notifications (user_id, created_at desc);

create table public.notification_prefs (
    user_id uuid primary key references public.profiles (id) on delete cascade default auth.uid(),
    task_assigned boolean not null default true,
    task_status boolean not null default true,
    task_comments boolean not null default true,
    workspace_invites boolean not null default true,
    deadline_reminder boolean not null default true,
    deadline_offsets integer[] not null default '{1440}',
    task_overdue boolean not null default true,
    digest_frequency text not null default 'off',
    digest_hour integer not null default 8 check (digest_hour between 0 and 23),
    product_updates boolean not null default false,
    onboarding_emails boolean not null default true,
    weekly_recap boolean not null default true,
    team_weekly_report boolean not null default false,
    chat_style text not null default 'tap',
    chat_direct integer not null default 3,
    chat_mentions integer not null default 3,
    chat_channels integer not null default 0,
    chat_urgent integer not null default 3,
    chat_calls integer not null default 3,
    chat_focus text not null default 'urgent',
    chat_call_quiet boolean not null default true,
    chat_one_device boolean not null default true,
    chat_quiet_hours boolean not null default false,
    work_start text not null default '09:00',
    work_end text not null default '18:00',
    work_days integer[] not null default '{1,2,3,4,5}'
);

create table public.connection_health (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade,
    provider text not null,
    account_ref text,
    state text not null default 'ok',
    reason text,
    detail text,
    since timestamptz not null default now(),
    checked_at timestamptz not null default now(),
    unique (user_id, provider, account_ref)
);

alter table public.notifications enable row level security;
alter table public.notification_prefs enable row level security;
alter table public.connection_health enable row level security;

create policy notifications_select on public.notifications for select to authenticated
    using (user_id = auth.uid());
-- Anyone may notify a teammate, but only in their own name.
create policy notifications_insert on public.notifications for insert to authenticated
    with check (user_id in (select public.my_teammate_ids()) and (actor_id is null or actor_id = auth.uid()));
create policy notifications_update on public.notifications for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy notifications_delete on public.notifications for delete to authenticated
    using (user_id = auth.uid());

create policy notification_prefs_own on public.notification_prefs for all to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());

create policy connection_health_own on public.connection_health for all to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
