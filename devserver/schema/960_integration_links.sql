-- What the GitHub and Gmail functions write for the app to read: the issue and the pull requests
-- linked to a task, and the tasks proposed from a person's mail. No account of these services
-- can be connected locally, so nothing fills them here; the app reads them all the same. Those
-- who can read the task read its links; a person reads only their own suggestions. Only the
-- backend (the service role) writes any of them.

create table public.task_github_issues (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    repo_full_name text not null default '',
    issue_number bigint not null default 0,
    issue_url text not null default '',
    issue_title text,
    issue_state text not null default 'open',
    state_reason text,
    created_from text not null default 'velmora',
    created_at timestamptz not null default now()
);
create index task_github_issues_task_idx on public.task_github_issues (task_id);

create table public.github_pr_links (
    id uuid primary key default gen_random_uuid(),
    task_id uuid not null references public.tasks (id) on delete cascade,
    repo_full_name text not null default '',
    pr_number bigint not null default 0,
    pr_url text not null default '',
    pr_title text,
    pr_state text not null default 'open',
    is_draft boolean not null default false,
    checks_status text,
    merged_at timestamptz,
    head_ref text,
    base_ref text,
    created_at timestamptz not null default now()
);
create index github_pr_links_task_idx on public.github_pr_links (task_id, created_at desc);

create table public.email_task_suggestions (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade,
    subject text,
    sender text,
    snippet text,
    proposed_title text,
    proposed_deadline timestamptz,
    proposed_priority text,
    confidence double precision,
    status text not null default 'pending',
    created_at timestamptz not null default now()
);
create index email_task_suggestions_user_idx on public.email_task_suggestions (user_id, status);

alter table public.task_github_issues enable row level security;
alter table public.github_pr_links enable row level security;
alter table public.email_task_suggestions enable row level security;

create policy task_github_issues_select on public.task_github_issues for select to authenticated
    using (task_id in (select public.my_task_ids()));
create policy github_pr_links_select on public.github_pr_links for select to authenticated
    using (task_id in (select public.my_task_ids()));
create policy email_task_suggestions_own on public.email_task_suggestions for select to authenticated
    using (user_id = auth.uid());

grant select on public.task_github_issues, public.github_pr_links, public.email_task_suggestions to anon, authenticated;
revoke insert, update, delete, truncate on public.task_github_issues, public.github_pr_links, public.email_task_suggestions
    from anon, authenticated;
grant select, insert, update, delete on public.task_github_issues, public.github_pr_links, public.email_task_suggestions
    to service_role;

select public.guard_references('public.task_github_issues');
select public.guard_references('public.github_pr_links');
select public.guard_references('public.email_task_suggestions');
