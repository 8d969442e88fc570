-- AI teammates and their runs (rows only; running them needs a model service).

create table public.ai_members (
    profile_id uuid primary key references public.profiles (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    role_title text not null default '',
    instructions text not null default '',
    model text,
    avatar_preset text,
    is_active boolean not null default true,
    is_demo boolean not null default false,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create trigger ai_members_touch before update on public.ai_members
    for each row execute function public.touch_updated_at();

create table public.ai_member_workspaces (
    ai_member_id uuid not null references public.ai_members (profile_id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    created_at timestamptz not null default now(),
    primary key (ai_member_id, workspace_id)
);

create table public.ai_runs (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    task_id uuid references public.tasks (id) on delete cascade,
    ai_member_id uuid references public.ai_members (profile_id) on delete set null,
    requested_by uuid references public.profiles (id) on delete set null,
    status text not null default 'queued',
    output text,
    error text,
    followup_task_id uuid references public.tasks (id) on delete set null,
    model text,
    input_tokens integer,
    output_tokens integer,
    cost_usd double precision,
    tool_calls jsonb not null default '[]',
    revision_of uuid references public.ai_runs (id) on delete set null,
    knowledge_used uuid[] not null default '{}',
    started_at timestamptz,
    finished_at timestamptz,
    created_at timestamptz not null default now()
);
create index ai_runs_task_id_idx on public.ai_runs (task_id);

alter table public.ai_members enable row level security;
alter table public.ai_member_workspaces enable row level security;
alter table public.ai_runs enable row level security;

create policy ai_members_select on public.ai_members for select to authenticated
    using (workspace_id in (select public.my_workspace_ids())
           or exists (select 1 from public.ai_member_workspaces w
                      where w.ai_member_id = profile_id and w.workspace_id in (select public.my_workspace_ids())));
create policy ai_members_update on public.ai_members for update to authenticated
    using (public.is_workspace_admin(workspace_id)) with check (public.is_workspace_admin(workspace_id));
create policy ai_member_workspaces_select on public.ai_member_workspaces for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy ai_runs_select on public.ai_runs for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));

-- AI teammates are profiles too; they are visible wherever the teammate works.
create policy profiles_select_ai on public.profiles for select to authenticated
    using (exists (select 1 from public.ai_members a where a.profile_id = profiles.id));
