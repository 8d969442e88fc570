-- The workspace knowledge base: entries, tags and attached files.

create table public.knowledge_entries (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    title text not null default '',
    body text not null default '',
    body_rich jsonb,
    type text not null default 'note',
    source_task_id uuid references public.tasks (id) on delete set null,
    source_comment_id uuid references public.task_comments (id) on delete set null,
    source_recording_id uuid,
    created_by uuid references public.profiles (id) on delete set null default auth.uid(),
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index knowledge_entries_workspace_idx on public.knowledge_entries (workspace_id, updated_at desc);
create trigger knowledge_entries_touch before update on public.knowledge_entries
    for each row execute function public.touch_updated_at();

create table public.knowledge_tags (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null,
    slug text not null default '',
    color text not null default '#6366f1',
    created_by uuid references public.profiles (id) on delete set null default auth.uid(),
    created_at timestamptz not null default now(),
    unique (workspace_id, slug)
);

create table public.knowledge_entry_tags (
    entry_id uuid not null references public.knowledge_entries (id) on delete cascade,
    tag_id uuid not null references public.knowledge_tags (id) on delete cascade,
    primary key (entry_id, tag_id)
);

create table public.knowledge_attachments (
    id uuid primary key default gen_random_uuid(),
    entry_id uuid not null references public.knowledge_entries (id) on delete cascade,
    file_name text not null,
    file_url text not null,
    file_type text not null default 'file',
    file_size bigint,
    mime_type text,
    uploaded_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    text_status text not null default 'pending',
    extracted_text text
);

create function public.can_access_knowledge_entry(entry uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.knowledge_entries e
                   where e.id = entry and public.is_workspace_member(e.workspace_id))
$$;

create function public.can_access_knowledge_tag(tag uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.knowledge_tags t
                   where t.id = tag and public.is_workspace_member(t.workspace_id))
$$;

alter table public.knowledge_entries enable row level security;
alter table public.knowledge_tags enable row level security;
alter table public.knowledge_entry_tags enable row level security;
alter table public.knowledge_attachments enable row level security;

create policy knowledge_entries_member on public.knowledge_entries for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy knowledge_tags_member on public.knowledge_tags for all to authenticated
    using (workspace_id in (select public.my_workspace_ids())) with check (workspace_id in (select public.my_workspace_ids()));
create policy knowledge_entry_tags_member on public.knowledge_entry_tags for all to authenticated
    using (public.can_access_knowledge_entry(entry_id))
    with check (public.can_access_knowledge_entry(entry_id) and public.can_access_knowledge_tag(tag_id)
                and (select e.workspace_id from public.knowledge_entries e where e.id = entry_id)
                    = (select t.workspace_id from public.knowledge_tags t where t.id = tag_id));
create policy knowledge_attachments_member on public.knowledge_attachments for all to authenticated
    using (public.can_access_knowledge_entry(entry_id)) with check (public.can_access_knowledge_entry(entry_id));

grant select, insert, update, delete on public.knowledge_entries, public.knowledge_tags,
    public.knowledge_entry_tags, public.knowledge_attachments to anon, authenticated, service_role;

alter table public.team_chat_messages
    add constraint team_chat_messages_knowledge_id_fkey
    foreign key (knowledge_id) references public.knowledge_entries (id) on delete set null;
