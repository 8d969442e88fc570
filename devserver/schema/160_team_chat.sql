-- Team chat: rooms, sections, members, messages, reactions, pins, calls;
-- live presence claims and the view that shows the current ones.

create table public.team_chat_sections (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    position integer not null default 0,
    created_at timestamptz not null default now()
);

create table public.team_chat_channels (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    kind text not null default 'channel',
    name text,
    project_id uuid references public.projects (id) on delete set null,
    direct_key text,
    last_message_at timestamptz,
    sound_path text,
    sound_name text,
    private boolean not null default false,
    section_id uuid references public.team_chat_sections (id) on delete set null,
    archived_at timestamptz,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    unique (workspace_id, direct_key)
);
create unique index team_chat_channels_name_idx on public.team_chat_channels (workspace_id, lower(name))
    where kind <> 'direct' and name is not null and archived_at is null;

create table public.team_chat_members (
    channel_id uuid not null references public.team_chat_channels (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    last_read_at timestamptz,
    notify text,
    joined_at timestamptz not null default now(),
    primary key (channel_id, user_id)
);
create index team_chat_members_user_id_idx on public.team_chat_members (user_id);

create table public.team_chat_messages (
    id uuid primary key default gen_random_uuid(),
    channel_id uuid not null references public.team_chat_channels (id) on delete cascade,
    author_id uuid references public.profiles (id) on delete set null,
    body text not null default '',
    deliver_at timestamptz,
    held_for uuid references public.profiles (id) on delete set null,
    scheduled boolean not null default false,
    released_at timestamptz,
    urgent boolean not null default false,
    task_id uuid references public.tasks (id) on delete set null,
    knowledge_id uuid,
    mentions uuid[] not null default '{}',
    edited_at timestamptz,
    created_at timestamptz not null default now(),
    thread_root_id uuid references public.team_chat_messages (id) on delete cascade,
    attachments jsonb not null default '[]',
    ai_status text,
    ai_asker uuid references public.profiles (id) on delete set null,
    ai_question_id uuid references public.team_chat_messages (id) on delete set null,
    ai_read jsonb,
    ai_run_id uuid references public.ai_runs (id) on delete set null,
    deleted_at timestamptz
);
create index team_chat_messages_channel_created_idx on public.team_chat_messages (channel_id, created_at);
create index team_chat_messages_thread_idx on public.team_chat_messages (thread_root_id);

create table public.team_chat_reactions (
    id uuid primary key default gen_random_uuid(),
    message_id uuid not null references public.team_chat_messages (id) on delete cascade,
    channel_id uuid not null references public.team_chat_channels (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    emoji text not null,
    created_at timestamptz not null default now(),
    unique (message_id, user_id, emoji)
);

create table public.team_chat_pins (
    id uuid primary key default gen_random_uuid(),
    message_id uuid not null references public.team_chat_messages (id) on delete cascade unique,
    channel_id uuid not null references public.team_chat_channels (id) on delete cascade,
    pinned_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now()
);

create table public.team_chat_calls (
    id uuid primary key default gen_random_uuid(),
    channel_id uuid not null references public.team_chat_channels (id) on delete cascade,
    caller_id uuid not null references public.profiles (id) on delete cascade,
    callee_id uuid not null references public.profiles (id) on delete cascade,
    status text not null default 'ringing',
    meet_url text,
    event_id text,
    recording_id uuid,
    created_at timestamptz not null default now(),
    answered_at timestamptz,
    urgent boolean,
    ended_at timestamptz,
    group_id uuid
);
create index team_chat_calls_channel_idx on public.team_chat_calls (channel_id, created_at);

-- Which devices saw team chat last, for one-device delivery.
create table public.chat_devices (
    user_id uuid not null references public.profiles (id) on delete cascade,
    device text not null,
    seen_at timestamptz not null default now(),
    primary key (user_id, device)
);

-- Live presence claims ("focus", "call"); one per user and state.
create table public.presence_claims (
    user_id uuid not null references public.profiles (id) on delete cascade,
    state text not null,
    until timestamptz not null,
    task_id uuid references public.tasks (id) on delete set null,
    updated_at timestamptz not null default now(),
    primary key (user_id, state)
);

create function public.can_access_channel(channel uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (
        select 1 from public.team_chat_channels c
        where c.id = channel
          and public.is_workspace_member(c.workspace_id)
          and ((c.kind <> 'direct' and not c.private)
               or exists (select 1 from public.team_chat_members m
                          where m.channel_id = c.id and m.user_id = auth.uid())))
$$;

create function public.my_channel_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select c.id from public.team_chat_channels c
    where c.workspace_id in (select public.my_workspace_ids())
      and ((c.kind <> 'direct' and not c.private)
           or exists (select 1 from public.team_chat_members m where m.channel_id = c.id and m.user_id = auth.uid()))
$$;

alter table public.team_chat_sections enable row level security;
alter table public.team_chat_channels enable row level security;
alter table public.team_chat_members enable row level security;
alter table public.team_chat_messages enable row level security;
alter table public.team_chat_reactions enable row level security;
alter table public.team_chat_pins enable row level security;
alter table public.team_chat_calls enable row level security;
alter table public.chat_devices enable row level security;
alter table public.presence_claims enable row level security;

-- Team chat is written through its procedures; the tables are read directly.
create policy team_chat_sections_select on public.team_chat_sections for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy team_chat_channels_select on public.team_chat_channels for select to authenticated
    using (id in (select public.my_channel_ids()));
create policy team_chat_members_select on public.team_chat_members for select to authenticated
    using (channel_id in (select public.my_channel_ids()));
create policy team_chat_messages_select on public.team_chat_messages for select to authenticated
    using (channel_id in (select public.my_channel_ids())
           and (not scheduled or released_at is not null or deliver_at <= now() or author_id = auth.uid()));
create policy team_chat_reactions_select on public.team_chat_reactions for select to authenticated
    using (channel_id in (select public.my_channel_ids()));
create policy team_chat_pins_select on public.team_chat_pins for select to authenticated
    using (channel_id in (select public.my_channel_ids()));
create policy team_chat_calls_select on public.team_chat_calls for select to authenticated
    using (caller_id = auth.uid() or callee_id = auth.uid() or channel_id in (select public.my_channel_ids()));
create policy chat_devices_own on public.chat_devices for select to authenticated
    using (user_id = auth.uid());

create policy presence_claims_select on public.presence_claims for select to authenticated
    using (user_id in (select public.my_teammate_ids()));
create policy presence_claims_insert on public.presence_claims for insert to authenticated
    with check (user_id = auth.uid());
create policy presence_claims_update on public.presence_claims for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());
create policy presence_claims_delete on public.presence_claims for delete to authenticated
    using (user_id = auth.uid());

create view public.presence_now with (security_invoker = true) as
    select c.user_id, c.state, c.until, c.task_id
    from public.presence_claims c
    where c.until > now();
