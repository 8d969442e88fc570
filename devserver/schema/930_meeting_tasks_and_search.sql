-- What the notetaker leaves besides its recordings: the tasks it read out of a transcript and
-- the projects a call is filed under. Members of the recording's workspace read them; only the
-- notetaker (the service role) and the meeting functions below write them.

create table public.meeting_extracted_tasks (
    id uuid primary key default gen_random_uuid(),
    recording_id uuid not null references public.meeting_recordings (id) on delete cascade,
    title text not null,
    description text,
    suggested_assignee_name text,
    suggested_assignee_id uuid references public.profiles (id) on delete set null,
    suggested_due_date text,
    priority text not null default 'medium',
    confidence double precision,
    status text not null default 'pending',
    created_task_id uuid references public.tasks (id) on delete set null,
    transcript_ts double precision,
    created_at timestamptz not null default now()
);
create index meeting_extracted_tasks_recording_idx on public.meeting_extracted_tasks (recording_id, created_at);
create index meeting_extracted_tasks_created_task_idx on public.meeting_extracted_tasks (created_task_id);

create table public.recording_projects (
    recording_id uuid not null references public.meeting_recordings (id) on delete cascade,
    project_id uuid not null references public.projects (id) on delete cascade,
    attached_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    primary key (recording_id, project_id)
);
create index recording_projects_project_idx on public.recording_projects (project_id);

alter table public.meeting_extracted_tasks enable row level security;
alter table public.recording_projects enable row level security;

-- The recordings the caller reads are those of their workspaces (the recordings' own rule).
create policy meeting_extracted_tasks_select on public.meeting_extracted_tasks for select to authenticated
    using (recording_id in (select r.id from public.meeting_recordings r));
create policy recording_projects_select on public.recording_projects for select to authenticated
    using (recording_id in (select r.id from public.meeting_recordings r));

grant select on public.meeting_extracted_tasks, public.recording_projects to anon, authenticated;
revoke insert, update, delete, truncate on public.meeting_extracted_tasks, public.recording_projects
    from anon, authenticated;
grant select, insert, update, delete on public.meeting_extracted_tasks, public.recording_projects to service_role;

select public.guard_references('public.meeting_extracted_tasks');
select public.guard_references('public.recording_projects');

-- The call a task came from: the extracted task that made it, its recording, the moment it was
-- said and the transcript lines around it (the line at the moment with up to three before it and
-- two after it; the first five lines when the moment is unknown). None for a task from no call, or one the
-- caller may not read.
create or replace function public.task_call_context(p_task_id uuid) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    e public.meeting_extracted_tasks;
    r public.meeting_recordings;
    lines jsonb;
begin
    perform public.require_user();
    if not public.can_access_task(p_task_id) then
        return null;
    end if;
    select * into e from public.meeting_extracted_tasks x where x.created_task_id = p_task_id
    order by x.created_at limit 1;
    if not found then
        return null;
    end if;
    select * into r from public.meeting_recordings m where m.id = e.recording_id;
    if not public.is_workspace_member(r.workspace_id) then
        return null;
    end if;
    with numbered as (
        select l.value as line, l.ordinality as n
        from jsonb_array_elements(case when jsonb_typeof(r.transcript) = 'array' then r.transcript else '[]' end)
             with ordinality as l
        where jsonb_typeof(l.value -> 'text') = 'string' and jsonb_typeof(l.value -> 'ts') = 'number'
    ), anchor as (
        select coalesce(max(n) filter (where (line ->> 'ts')::double precision <= e.transcript_ts), 1) as at
        from numbered
    )
    select coalesce(jsonb_agg(jsonb_build_object('speaker', line -> 'speaker', 'text', line -> 'text', 'ts', line -> 'ts')
                              order by n), '[]')
    into lines
    from numbered, anchor
    where case when e.transcript_ts is null then n <= 5 else n between anchor.at - 3 and anchor.at + 2 end;
    return jsonb_build_object('recording_id', r.id, 'title', r.title, 'started_at', r.started_at,
                              'at', e.transcript_ts, 'participants', to_jsonb(coalesce(r.participants, '{}')),
                              'lines', lines);
end
$$;

-- Text search over one workspace's recordings, for its members: the text is a LIKE pattern
-- piece (its "\", "%" and "_" escaped by the caller), matched regardless of case in the title,
-- the summary and the transcript's lines. Latest calls first; the snippet is the first matching
-- transcript line, else the summary when it matches.
create function public.search_meetings(p_workspace_id uuid, p_query text, p_limit integer default 25)
    returns table (id uuid, title text, started_at timestamptz, snippet text)
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    pattern text := '%' || coalesce(p_query, '') || '%';
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return query
    select r.id, r.title, r.started_at,
           coalesce((select l ->> 'text'
                     from jsonb_array_elements(case when jsonb_typeof(r.transcript) = 'array' then r.transcript
                                                    else '[]' end) l
                     where l ->> 'text' ilike pattern limit 1),
                    case when r.summary ilike pattern then r.summary end)
    from public.meeting_recordings r
    where r.workspace_id = p_workspace_id
      and (r.title ilike pattern or r.summary ilike pattern
           or exists (select 1
                      from jsonb_array_elements(case when jsonb_typeof(r.transcript) = 'array' then r.transcript
                                                     else '[]' end) l
                      where l ->> 'text' ilike pattern))
    order by coalesce(r.started_at, r.created_at) desc, r.id
    limit greatest(coalesce(p_limit, 25), 0);
end
$$;

revoke execute on function public.search_meetings(uuid, text, integer) from public, anon;
grant execute on function public.search_meetings(uuid, text, integer) to authenticated, service_role;
