-- Tasks and what hangs on a task.

create table public.task_series (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    title text not null,
    description text,
    priority text not null default 'medium',
    freq text not null default 'weekly',
    recur_interval integer not null default 1 check (recur_interval >= 1),
    byweekday integer[],
    bymonthday integer,
    dtstart date not null default current_date,
    end_type text not null default 'never',
    end_date date,
    occurrence_limit integer,
    occurrences_made integer not null default 0,
    active boolean not null default true,
    deadline_offset_days integer default 0,
    estimated_minutes integer,
    default_assignees uuid[] not null default '{}',
    timezone text default 'UTC',
    last_occurrence_date date,
    created_by uuid references public.profiles (id) on delete set null default auth.uid(),
    created_at timestamptz not null default now()
);

create table public.tasks (
    id uuid primary key default gen_random_uuid(),
    project_id uuid not null references public.projects (id) on delete cascade,
    title text not null,
    description text,
    description_rich jsonb,
    status text not null default 'todo',
    priority text not null default 'medium',
    start_date date,
    deadline timestamptz,
    estimated_minutes integer,
    created_by uuid references public.profiles (id) on delete set null,
    completed_at timestamptz,
    reschedule_count integer not null default 0,
    nudge_count integer not null default 0,
    last_nudged_at timestamptz,
    parent_task_id uuid references public.tasks (id) on delete cascade,
    series_id uuid references public.task_series (id) on delete set null,
    occurrence_date date,
    position integer,
    source text,
    external_ref text,
    template_task_id uuid references public.template_tasks (id) on delete set null,
    template_baseline jsonb,
    graph_x double precision,
    graph_y double precision,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    actual_minutes integer,
    left_off text,
    left_off_at timestamptz,
    left_off_by uuid references public.profiles (id) on delete set null,
    parked_at timestamptz,
    playbook_run_id uuid references public.playbook_runs (id) on delete set null
);
create index tasks_project_id_idx on public.tasks (project_id);
create index tasks_parent_task_id_idx on public.tasks (parent_task_id);
create unique index tasks_series_occurrence_idx on public.tasks (series_id, occurrence_date)
    where series_id is not null;
create trigger tasks_touch before update on public.tasks
    for each row execute function public.touch_updated_at();

create table public.task_assignees (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    assigned_by uuid references public.profiles (id) on delete set null,
    assigned_at timestamptz not null default now(),
    unique (task_id, user_id)
);
create index task_assignees_user_id_idx on public.task_assignees (user_id);

create table public.task_watchers (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    unique (task_id, user_id)
);

create table public.checklist_items (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    title text not null,
    is_completed boolean not null default false,
    completed_at timestamptz,
    sort_order integer,
    created_at timestamptz not null default now()
);
create index checklist_items_task_id_idx on public.checklist_items (task_id);

create table public.task_dependencies (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    blocked_by_task_id uuid not null references public.tasks (id) on delete cascade,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    unique (task_id, blocked_by_task_id),
    check (task_id <> blocked_by_task_id)
);
create index task_dependencies_blocked_by_idx on public.task_dependencies (blocked_by_task_id);

create table public.task_attachments (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    file_name text not null,
    file_url text not null,
    file_size bigint,
    file_type text not null default 'file',
    mime_type text,
    uploaded_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now()
);
create index task_attachments_task_id_idx on public.task_attachments (task_id);

create table public.task_comments (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    author_id uuid references public.profiles (id) on delete set null,
    body text not null,
    mentions uuid[] not null default '{}',
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index task_comments_task_id_idx on public.task_comments (task_id);

create table public.task_email_context (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    source text,
    subject text,
    thread_url text,
    participants text[] not null default '{}',
    message_count integer not null default 0,
    messages jsonb not null default '[]',
    truncated boolean not null default false,
    captured_at timestamptz not null default now()
);

-- A task is readable by the members of its project's workspace; in a workspace whose
-- task visibility is restricted, only by managers and the people involved in it.
create function public.can_read_task(project uuid, task uuid, creator uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (
        select 1 from public.projects p
        join public.workspaces w on w.id = p.workspace_id
        join public.workspace_members m on m.workspace_id = w.id and m.user_id = auth.uid()
        where p.id = project
          and (w.task_visibility <> 'restricted'
               or m.role in ('owner', 'admin', 'pm')
               or creator = auth.uid()
               or exists (select 1 from public.task_assignees a where a.task_id = task and a.user_id = auth.uid())
               or exists (select 1 from public.task_watchers tw where tw.task_id = task and tw.user_id = auth.uid())))
$$;

create function public.can_access_task(task uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select public.can_read_task(t.project_id, t.id, t.created_by)
                     from public.tasks t where t.id = task), false)
$$;

create function public.my_task_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select t.id from public.tasks t where t.project_id in (select public.my_open_project_ids())
    union
    select t.id from public.tasks t
    where t.project_id in (select public.my_project_ids())
      and (t.created_by = auth.uid()
           or exists (select 1 from public.task_assignees a where a.task_id = t.id and a.user_id = auth.uid())
           or exists (select 1 from public.task_watchers tw where tw.task_id = t.id and tw.user_id = auth.uid()))
$$;

alter table public.task_series enable row level security;
alter table public.tasks enable row level security;
alter table public.task_assignees enable row level security;
alter table public.task_watchers enable row level security;
alter table public.checklist_items enable row level security;
alter table public.task_dependencies enable row level security;
alter table public.task_attachments enable row level security;
alter table public.task_comments enable row level security;
alter table public.task_email_context enable row level security;

create policy task_series_member on public.task_series for all to authenticated
    using (project_id in (select public.my_project_ids())) with check (project_id in (select public.my_project_ids()));

create policy tasks_select on public.tasks for select to authenticated
    using ((project_id in (select public.my_open_project_ids()) or public.can_read_task(project_id, id, created_by)));
create policy tasks_insert on public.tasks for insert to authenticated
    with check (project_id in (select public.my_project_ids()));
create policy tasks_update on public.tasks for update to authenticated
    using ((project_id in (select public.my_open_project_ids()) or public.can_read_task(project_id, id, created_by))) with check (project_id in (select public.my_project_ids()));
create policy tasks_delete on public.tasks for delete to authenticated
    using ((project_id in (select public.my_open_project_ids()) or public.can_read_task(project_id, id, created_by)));

create policy task_assignees_member on public.task_assignees for all to authenticated
    using (task_id in (select public.my_task_ids()))
    with check (task_id in (select public.my_task_ids()) and user_id in (select public.my_teammate_ids()));
create policy task_watchers_member on public.task_watchers for all to authenticated
    using (task_id in (select public.my_task_ids()))
    with check (task_id in (select public.my_task_ids()) and user_id in (select public.my_teammate_ids()));
create policy checklist_items_member on public.checklist_items for all to authenticated
    using (task_id in (select public.my_task_ids())) with check (task_id in (select public.my_task_ids()));
create policy task_dependencies_member on public.task_dependencies for all to authenticated
    using (task_id in (select public.my_task_ids()))
    with check (task_id in (select public.my_task_ids()) and blocked_by_task_id in (select public.my_task_ids()));
create policy task_attachments_member on public.task_attachments for all to authenticated
    using (task_id in (select public.my_task_ids())) with check (task_id in (select public.my_task_ids()));
create policy task_comments_select on public.task_comments for select to authenticated
    using (task_id in (select public.my_task_ids()));
create policy task_comments_own on public.task_comments for update to authenticated
    using (author_id = auth.uid() and task_id in (select public.my_task_ids())) with check (author_id = auth.uid());
create policy task_comments_delete on public.task_comments for delete to authenticated
    using (author_id = auth.uid() and task_id in (select public.my_task_ids()));
create policy task_email_context_member on public.task_email_context for select to authenticated
    using (task_id in (select public.my_task_ids()));
