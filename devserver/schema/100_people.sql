-- People and workspaces: profiles, workspaces, memberships, invitations,
-- and the helper functions every access rule of the application schema uses.

create table public.profiles (
    id uuid primary key references auth.users (id) on delete cascade,
    email text,
    full_name text,
    kind text not null default 'human',
    avatar_url text,
    headline text,
    pronouns text,
    timezone text,
    avatar_ring text,
    calendar_visibility text not null default 'busy',
    focus_soundtrack_url text,
    default_workspace_id uuid,
    default_block_minutes integer,
    is_admin boolean not null default false,
    onboarding_welcome_seen boolean not null default false,
    onboarding_tour_completed boolean not null default false,
    onboarding_checklist_dismissed boolean not null default false,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table public.workspaces (
    id uuid primary key default gen_random_uuid(),
    name text not null check (btrim(name) <> ''),
    slug text unique,
    owner_id uuid references public.profiles (id) on delete set null,
    task_visibility text not null default 'open',
    is_closed boolean not null default false,
    gamification_enabled boolean not null default false,
    meeting_bot_enabled boolean not null default false,
    meeting_bot_auto_join_default boolean not null default true,
    meeting_auto_create_tasks boolean not null default false,
    meeting_bot_announce boolean not null default true,
    meeting_bot_name text not null default 'Velmora Notetaker',
    meeting_bot_announce_message text,
    created_at timestamptz not null default now()
);

alter table public.profiles
    add constraint profiles_default_workspace_id_fkey
    foreign key (default_workspace_id) references public.workspaces (id) on delete set null;

create table public.workspace_members (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    role text not null default 'member' check (role in ('owner', 'admin', 'pm', 'member')),
    leaderboard_visible boolean not null default true,
    notetaker_auto_join text not null default 'default',
    invited_by uuid references public.profiles (id) on delete set null,
    joined_at timestamptz not null default now(),
    nickname text,
    unique (workspace_id, user_id)
);
create index workspace_members_user_id_idx on public.workspace_members (user_id);

create table public.invitations (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    email text not null,
    role text not null default 'member' check (role in ('owner', 'admin', 'pm', 'member')),
    invited_by uuid references public.profiles (id) on delete set null,
    token text not null default replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '') unique,
    status text not null default 'pending_approval',
    accepted_at timestamptz,
    expires_at timestamptz not null default now() + interval '14 days',
    created_at timestamptz not null default now(),
    approved_by uuid references public.profiles (id) on delete set null,
    approved_at timestamptz
);
create index invitations_workspace_id_idx on public.invitations (workspace_id);

-- Hints and tours a user has seen; written only through mark_hint_seen.
create table public.seen_hints (
    user_id uuid not null references public.profiles (id) on delete cascade,
    hint text not null,
    seen_at timestamptz not null default now(),
    primary key (user_id, hint)
);

-- Versions of the desktop client that reported in; written only through report_client_version.
create table public.client_versions (
    user_id uuid not null references public.profiles (id) on delete cascade,
    platform text not null,
    version text not null,
    build text,
    reported_at timestamptz not null default now(),
    primary key (user_id, platform)
);

-- Access helpers. They read memberships with the owner's rights so that the
-- rules on workspace_members itself do not recurse.

create function public.is_workspace_member(ws uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.workspace_members m
                   where m.workspace_id = ws and m.user_id = auth.uid())
$$;

create function public.workspace_role(ws uuid) returns text
    language sql stable security definer set search_path = public, pg_temp as $$
    select m.role from public.workspace_members m
    where m.workspace_id = ws and m.user_id = auth.uid()
$$;

create function public.is_workspace_admin(ws uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(public.workspace_role(ws) in ('owner', 'admin'), false)
$$;

create function public.is_workspace_manager(ws uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(public.workspace_role(ws) in ('owner', 'admin', 'pm'), false)
$$;

-- True when the signed-in user and `other` belong to at least one common workspace
-- (or are the same person).
create function public.shares_workspace(other uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select other = auth.uid() or exists (
        select 1 from public.workspace_members mine
        join public.workspace_members theirs on theirs.workspace_id = mine.workspace_id
        where mine.user_id = auth.uid() and theirs.user_id = other)
$$;

create function public.my_workspace_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select m.workspace_id from public.workspace_members m where m.user_id = auth.uid()
$$;

-- A new account gets its profile at once.
create function public.handle_new_auth_user() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    insert into public.profiles (id, email, full_name)
    values (new.id, new.email, nullif(new.raw_user_meta_data ->> 'full_name', ''))
    on conflict (id) do nothing;
    insert into public.notification_prefs (user_id) values (new.id) on conflict (user_id) do nothing;
    return new;
end
$$;

-- Whoever creates a workspace owns it and becomes its first member.
create function public.add_workspace_owner() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if new.owner_id is not null then
        insert into public.workspace_members (workspace_id, user_id, role)
        values (new.id, new.owner_id, 'owner')
        on conflict (workspace_id, user_id) do nothing;
    end if;
    return new;
end
$$;
create trigger workspaces_add_owner after insert on public.workspaces
    for each row execute function public.add_workspace_owner();

-- Members may change their own membership row, but only owners and admins may
-- change a role. Runs as the caller, so procedures that run as the owner pass.
create function public.guard_member_update() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user in ('anon', 'authenticated')
       and (new.role is distinct from old.role
            or new.workspace_id is distinct from old.workspace_id
            or new.user_id is distinct from old.user_id)
       and not public.is_workspace_admin(old.workspace_id) then
        raise exception 'Only owners and admins can change roles.' using errcode = '42501';
    end if;
    if current_user in ('anon', 'authenticated') and new.role = 'owner' and old.role <> 'owner'
       and public.workspace_role(old.workspace_id) <> 'owner' then
        raise exception 'Only an owner can make someone an owner.' using errcode = '42501';
    end if;
    return new;
end
$$;
create trigger workspace_members_guard before update on public.workspace_members
    for each row execute function public.guard_member_update();

create function public.touch_updated_at() returns trigger
    language plpgsql as $$
begin
    new.updated_at := now();
    return new;
end
$$;
create trigger profiles_touch before update on public.profiles
    for each row execute function public.touch_updated_at();

-- Access rules.
-- Sets the access rules test against: computed once per statement rather than per row.
create function public.my_teammate_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select theirs.user_id from public.workspace_members mine
    join public.workspace_members theirs on theirs.workspace_id = mine.workspace_id
    where mine.user_id = auth.uid()
    union
    select auth.uid() where auth.uid() is not null
$$;

alter table public.profiles enable row level security;
alter table public.workspaces enable row level security;
alter table public.workspace_members enable row level security;
alter table public.invitations enable row level security;
alter table public.seen_hints enable row level security;
alter table public.client_versions enable row level security;

create policy profiles_select on public.profiles for select to authenticated
    using (id = auth.uid() or id in (select public.my_teammate_ids()));
create policy profiles_insert on public.profiles for insert to authenticated
    with check (id = auth.uid());
create policy profiles_update on public.profiles for update to authenticated
    using (id = auth.uid()) with check (id = auth.uid());

create policy workspaces_select on public.workspaces for select to authenticated
    using (id in (select public.my_workspace_ids()) or owner_id = auth.uid());
create policy workspaces_insert on public.workspaces for insert to authenticated
    with check (owner_id = auth.uid());
create policy workspaces_update on public.workspaces for update to authenticated
    using (public.is_workspace_admin(id)) with check (public.is_workspace_admin(id));
create policy workspaces_delete on public.workspaces for delete to authenticated
    using (owner_id = auth.uid());

create policy workspace_members_select on public.workspace_members for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy workspace_members_insert on public.workspace_members for insert to authenticated
    with check (public.is_workspace_admin(workspace_id));
create policy workspace_members_update on public.workspace_members for update to authenticated
    using (public.is_workspace_admin(workspace_id) or user_id = auth.uid())
    with check (public.is_workspace_admin(workspace_id) or user_id = auth.uid());
create policy workspace_members_delete on public.workspace_members for delete to authenticated
    using (public.is_workspace_admin(workspace_id) or user_id = auth.uid());

create policy invitations_select on public.invitations for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
-- Members may invite, but only managers' invitations are approved at once.
create policy invitations_insert on public.invitations for insert to authenticated
    with check (workspace_id in (select public.my_workspace_ids())
                and (status = 'pending_approval' or public.is_workspace_manager(workspace_id)));
create policy invitations_update on public.invitations for update to authenticated
    using (public.is_workspace_manager(workspace_id))
    with check (public.is_workspace_manager(workspace_id));
create policy invitations_delete on public.invitations for delete to authenticated
    using (public.is_workspace_manager(workspace_id) or invited_by = auth.uid());

create policy seen_hints_own on public.seen_hints for select to authenticated
    using (user_id = auth.uid());
create policy client_versions_own on public.client_versions for select to authenticated
    using (user_id = auth.uid());
