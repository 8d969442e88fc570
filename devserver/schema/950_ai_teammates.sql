-- AI teammates beyond their rows: the workspace's AI context, what a run was asked with,
-- the member profiles admins keep up, rooms to chat with an AI member, verdicts on runs and
-- the lessons drawn from them. Members read; admins change members, context and lessons;
-- everything else is written through the procedures of 951.

-- What every AI member of a workspace is told about it.
create table public.workspace_ai_context (
    workspace_id uuid primary key references public.workspaces (id) on delete cascade,
    company_identity text not null default '',
    tone_of_voice text not null default '',
    product_context text not null default '',
    operating_rules text not null default '',
    updated_by uuid references public.profiles (id) on delete set null,
    updated_at timestamptz not null default now()
);

alter table public.workspace_ai_context enable row level security;
create policy workspace_ai_context_select on public.workspace_ai_context for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
-- Saved in the saver's own name, or in none.
create policy workspace_ai_context_insert on public.workspace_ai_context for insert to authenticated
    with check (public.is_workspace_admin(workspace_id) and (updated_by is null or updated_by = auth.uid()));
create policy workspace_ai_context_update on public.workspace_ai_context for update to authenticated
    using (public.is_workspace_admin(workspace_id))
    with check (public.is_workspace_admin(workspace_id) and (updated_by is null or updated_by = auth.uid()));
create policy workspace_ai_context_delete on public.workspace_ai_context for delete to authenticated
    using (public.is_workspace_admin(workspace_id));

-- What the person handing work over said, and the call it came from.
alter table public.ai_runs add column guidance text;
alter table public.ai_runs add column call_excerpt text;

-- An AI member's name, headline and picture live on its profile; the admins of its home
-- workspace keep them up, and nothing else of that profile.
create policy profiles_update_ai on public.profiles for update to authenticated
    using (kind = 'ai' and exists (select 1 from public.ai_members a
                                   where a.profile_id = profiles.id and public.is_workspace_admin(a.workspace_id)))
    with check (kind = 'ai' and exists (select 1 from public.ai_members a
                                        where a.profile_id = profiles.id and public.is_workspace_admin(a.workspace_id)));

create function public.guard_ai_profile_update() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') or old.id = auth.uid() then
        return new;
    end if;
    if (to_jsonb(new) - 'full_name' - 'headline' - 'avatar_url' - 'updated_at')
       is distinct from (to_jsonb(old) - 'full_name' - 'headline' - 'avatar_url' - 'updated_at') then
        raise exception 'Only the name, headline and picture of an AI teammate can be changed.'
            using errcode = '42501';
    end if;
    return new;
end
$$;
create trigger profiles_guard_ai before update on public.profiles
    for each row execute function public.guard_ai_profile_update();

-- Rooms between people and one AI member. A private room is its opener's alone.
create table public.ai_chats (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    ai_member_id uuid not null references public.ai_members (profile_id) on delete cascade,
    opened_by uuid references public.profiles (id) on delete cascade,
    is_private boolean not null default false,
    created_at timestamptz not null default now()
);
create index ai_chats_member_idx on public.ai_chats (workspace_id, ai_member_id);

create function public.my_ai_chat_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select c.id from public.ai_chats c
    join public.workspace_members m on m.workspace_id = c.workspace_id and m.user_id = auth.uid()
    where not c.is_private or c.opened_by = auth.uid()
$$;

-- author_id is the messages' only key into profiles, so "author:profiles!author_id" is the
-- one way to embed it.
create table public.ai_chat_messages (
    id uuid primary key default gen_random_uuid(),
    chat_id uuid not null references public.ai_chats (id) on delete cascade,
    author_id uuid references public.profiles (id) on delete set null,
    role text not null default 'user' check (role in ('user', 'assistant')),
    body text not null default '',
    status text not null default 'done' check (status in ('done', 'thinking', 'failed')),
    error text,
    task_id uuid references public.tasks (id) on delete set null,
    created_at timestamptz not null default now(),
    seq bigint not null,
    unique (chat_id, seq)
);

alter table public.ai_chats enable row level security;
alter table public.ai_chat_messages enable row level security;
create policy ai_chats_select on public.ai_chats for select to authenticated
    using (id in (select public.my_ai_chat_ids()));
create policy ai_chat_messages_select on public.ai_chat_messages for select to authenticated
    using (chat_id in (select public.my_ai_chat_ids()));

-- One verdict per run and person. The table may already come with the AI member page's
-- records; what it needs here is added only when missing.
create table if not exists public.ai_run_feedback (
    id uuid primary key default gen_random_uuid(),
    run_id uuid not null references public.ai_runs (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    ai_member_id uuid not null references public.ai_members (profile_id) on delete cascade,
    task_id uuid not null references public.tasks (id) on delete cascade,
    author_id uuid not null references public.profiles (id) on delete cascade,
    verdict text not null check (verdict in ('good', 'fixed', 'bad')),
    tags text[] not null default '{}',
    comment text,
    corrected_output text,
    distilled_at timestamptz,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create unique index if not exists ai_run_feedback_run_author_idx on public.ai_run_feedback (run_id, author_id);
create index if not exists ai_run_feedback_task_idx on public.ai_run_feedback (task_id);
create index if not exists ai_run_feedback_member_idx on public.ai_run_feedback (ai_member_id);

alter table public.ai_run_feedback enable row level security;
drop policy if exists ai_run_feedback_select on public.ai_run_feedback;
drop policy if exists ai_run_feedback_delete on public.ai_run_feedback;
create policy ai_run_feedback_select on public.ai_run_feedback for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy ai_run_feedback_delete on public.ai_run_feedback for delete to authenticated
    using (author_id = auth.uid());

create table public.ai_lessons (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    scope text not null default 'member' check (scope in ('member', 'workspace')),
    ai_member_id uuid references public.ai_members (profile_id) on delete cascade,
    rule text not null default '',
    rationale text,
    source_feedback_ids uuid[] not null default '{}',
    status text not null default 'proposed' check (status in ('proposed', 'active', 'paused', 'retired')),
    origin text not null default 'manual' check (origin in ('distilled', 'manual')),
    times_applied integer not null default 0,
    good_after integer not null default 0,
    bad_after integer not null default 0,
    decided_by uuid references public.profiles (id) on delete set null,
    decided_at timestamptz,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index ai_lessons_workspace_idx on public.ai_lessons (workspace_id);
create trigger ai_lessons_touch before update on public.ai_lessons
    for each row execute function public.touch_updated_at();
create trigger ai_lessons_keep_columns before update on public.ai_lessons
    for each row execute function public.keep_columns('id', 'workspace_id', 'scope', 'ai_member_id', 'origin');

-- Whoever changes a lesson's status or rule decided it; nobody names another decider. Runs
-- after the reference guard (triggers fire in name order), which judges what was asked for.
create function public.stamp_lesson_decision() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    if new.status is distinct from old.status or new.rule is distinct from old.rule
       or new.decided_at is distinct from old.decided_at then
        new.decided_by := auth.uid();
    else
        new.decided_by := old.decided_by;
    end if;
    return new;
end
$$;
create trigger stamp_lesson_decision before update on public.ai_lessons
    for each row execute function public.stamp_lesson_decision();

alter table public.ai_lessons enable row level security;
create policy ai_lessons_select on public.ai_lessons for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy ai_lessons_update on public.ai_lessons for update to authenticated
    using (public.is_workspace_admin(workspace_id)) with check (public.is_workspace_admin(workspace_id));
create policy ai_lessons_delete on public.ai_lessons for delete to authenticated
    using (public.is_workspace_admin(workspace_id));

grant select, insert, update, delete on public.workspace_ai_context, public.ai_chats, public.ai_chat_messages,
    public.ai_run_feedback, public.ai_lessons to anon, authenticated, service_role;
grant execute on function public.my_ai_chat_ids() to authenticated, service_role;
revoke execute on function public.my_ai_chat_ids() from public, anon;
revoke execute on function public.guard_ai_profile_update() from public, anon, authenticated, service_role;
revoke execute on function public.stamp_lesson_decision() from public, anon, authenticated, service_role;

select public.guard_references('public.workspace_ai_context');
select public.guard_references('public.ai_chats');
select public.guard_references('public.ai_chat_messages');
select public.guard_references('public.ai_run_feedback');
select public.guard_references('public.ai_lessons');
