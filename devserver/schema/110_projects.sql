-- Projects, areas, project files and links, templates and playbook runs.

create table public.project_areas (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    description text,
    color text not null default '#6366f1',
    icon text,
    owner_id uuid references public.profiles (id) on delete set null,
    position integer not null default 0,
    visibility text not null default 'public',
    created_at timestamptz not null default now()
);
create index project_areas_workspace_id_idx on public.project_areas (workspace_id);

create table public.project_templates (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    description text,
    color text not null default '#6366f1',
    area_id uuid references public.project_areas (id) on delete set null,
    deadline_mode text not null default 'none',
    kind text not null default 'project',
    requires_brief boolean not null default false,
    created_by uuid references public.profiles (id) on delete set null,
    is_sample boolean not null default false,
    created_at timestamptz not null default now()
);

create table public.projects (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    description text,
    description_rich jsonb,
    color text not null default '#6366f1',
    archived boolean not null default false,
    is_inbox boolean not null default false,
    status text not null default 'active',
    completed_at timestamptz,
    area_id uuid references public.project_areas (id) on delete set null,
    category_id uuid,
    template_id uuid references public.project_templates (id) on delete set null,
    lead_id uuid references public.profiles (id) on delete set null,
    lead_ids uuid[] not null default '{}',
    start_date date,
    end_date date,
    created_by uuid references public.profiles (id) on delete set null,
    position integer,
    graph_y double precision,
    ai_autorun boolean not null default true,
    github_issue_repo text,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index projects_workspace_id_idx on public.projects (workspace_id);
create trigger projects_touch before update on public.projects
    for each row execute function public.touch_updated_at();

create table public.template_tasks (
    id uuid primary key default gen_random_uuid(),
    template_id uuid not null references public.project_templates (id) on delete cascade,
    title text not null,
    description text,
    priority text not null default 'medium',
    estimated_minutes integer,
    deadline_offset_days integer,
    start_offset_days integer,
    duration_days integer,
    position double precision not null default 0,
    default_assignee_ids uuid[] not null default '{}',
    default_assignee_id uuid references public.profiles (id) on delete set null,
    assign_to_lead boolean not null default false,
    ai_auto_approve boolean not null default false,
    needs_review boolean not null default false
);

create table public.template_checklist_items (
    id uuid primary key default gen_random_uuid(),
    template_task_id uuid not null references public.template_tasks (id) on delete cascade,
    title text not null,
    sort_order integer not null default 0
);

create table public.template_task_dependencies (
    template_task_id uuid not null references public.template_tasks (id) on delete cascade,
    blocked_by_template_task_id uuid not null references public.template_tasks (id) on delete cascade,
    primary key (template_task_id, blocked_by_template_task_id)
);

create table public.playbook_runs (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    template_id uuid references public.project_templates (id) on delete set null,
    project_id uuid references public.projects (id) on delete cascade,
    name text not null,
    is_paused boolean not null default false,
    dismissed_at timestamptz,
    started_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now()
);

create table public.project_attachments (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    file_name text not null,
    file_url text not null,
    file_size bigint,
    file_type text not null default 'file',
    mime_type text,
    uploaded_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now()
);

create table public.project_dependencies (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    blocked_by_project_id uuid not null references public.projects (id) on delete cascade,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    unique (project_id, blocked_by_project_id)
);

create function public.project_workspace(project uuid) returns uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select p.workspace_id from public.projects p where p.id = project
$$;

create function public.can_access_project(project uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.projects p
                   join public.workspace_members m on m.workspace_id = p.workspace_id
                   where p.id = project and m.user_id = auth.uid())
$$;

create function public.can_access_template(template uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.project_templates t
                   join public.workspace_members m on m.workspace_id = t.workspace_id
                   where t.id = template and m.user_id = auth.uid())
$$;

create function public.can_access_template_task(template_task uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.template_tasks tt
                   where tt.id = template_task and public.can_access_template(tt.template_id))
$$;

create function public.my_project_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select p.id from public.projects p
    join public.workspace_members m on m.workspace_id = p.workspace_id and m.user_id = auth.uid()
$$;

-- Projects whose every task the user may see (open workspaces, or the user manages it).
create function public.my_open_project_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select p.id from public.projects p
    join public.workspaces w on w.id = p.workspace_id
    join public.workspace_members m on m.workspace_id = p.workspace_id and m.user_id = auth.uid()
    where w.task_visibility <> 'restricted' or m.role in ('owner', 'admin', 'pm')
$$;

alter table public.project_areas enable row level security;
alter table public.project_templates enable row level security;
alter table public.projects enable row level security;
alter table public.template_tasks enable row level security;
alter table public.template_checklist_items enable row level security;
alter table public.template_task_dependencies enable row level security;
alter table public.playbook_runs enable row level security;
alter table public.project_attachments enable row level security;
alter table public.project_dependencies enable row level security;

create policy project_areas_member on public.project_areas for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy project_templates_member on public.project_templates for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy projects_member on public.projects for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy template_tasks_member on public.template_tasks for all to authenticated
    using (public.can_access_template(template_id)) with check (public.can_access_template(template_id));
create policy template_checklist_items_member on public.template_checklist_items for all to authenticated
    using (public.can_access_template_task(template_task_id))
    with check (public.can_access_template_task(template_task_id));
create policy template_task_dependencies_member on public.template_task_dependencies for all to authenticated
    using (public.can_access_template_task(template_task_id))
    with check (public.can_access_template_task(template_task_id)
                and public.can_access_template_task(blocked_by_template_task_id));
create policy playbook_runs_member on public.playbook_runs for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy project_attachments_member on public.project_attachments for all to authenticated
    using (project_id in (select public.my_project_ids())) with check (project_id in (select public.my_project_ids()));
create policy project_dependencies_member on public.project_dependencies for all to authenticated
    using (project_id in (select public.my_project_ids()))
    with check (project_id in (select public.my_project_ids()) and blocked_by_project_id in (select public.my_project_ids()));
