-- What AI member pages read besides runs: the feedback people gave on runs (members of the
-- run's workspace read it), the role presets every AI member starts from (anyone signed in reads
-- them), and the usage counters (members only; no credits are counted locally).

create table public.ai_run_feedback (
    id uuid primary key default gen_random_uuid(),
    run_id uuid not null references public.ai_runs (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    ai_member_id uuid not null references public.ai_members (profile_id) on delete cascade,
    task_id uuid not null references public.tasks (id) on delete cascade,
    author_id uuid not null references public.profiles (id) on delete cascade,
    verdict text not null default 'fixed',
    tags text[] not null default '{}',
    comment text,
    corrected_output text,
    distilled_at timestamptz,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index ai_run_feedback_member_idx on public.ai_run_feedback (workspace_id, ai_member_id, created_at desc);
create trigger ai_run_feedback_touch before update on public.ai_run_feedback
    for each row execute function public.touch_updated_at();

create table public.ai_role_presets (
    id uuid primary key default gen_random_uuid(),
    role_title text not null,
    sample_tasks text[] not null default '{}',
    sample_task text,
    blurb text,
    sort_order integer not null default 0
);

alter table public.ai_run_feedback enable row level security;
alter table public.ai_role_presets enable row level security;

create policy ai_run_feedback_select on public.ai_run_feedback for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy ai_role_presets_select on public.ai_role_presets for select to authenticated
    using (true);

grant select on public.ai_run_feedback, public.ai_role_presets to anon, authenticated;
revoke insert, update, delete, truncate on public.ai_run_feedback, public.ai_role_presets from anon, authenticated;
grant select, insert, update, delete on public.ai_run_feedback, public.ai_role_presets to service_role;

select public.guard_references('public.ai_run_feedback');

insert into public.ai_role_presets (role_title, sample_tasks, sample_task, blurb, sort_order) values
    ('Researcher', '{"Compare the three main competitors on pricing","Summarise this week''s customer interviews"}',
     'Find five sources on the topic and summarise them', 'Digs up facts and sums them up with sources.', 1),
    ('Writer', '{"Draft the launch announcement","Turn these notes into a blog post"}',
     'Draft a first version of the text', 'Writes first drafts in the team''s voice.', 2),
    ('Editor', '{"Tighten this draft to half its length","Check the copy for tone and typos"}',
     'Proofread the document', 'Polishes drafts: shorter, clearer, consistent.', 3),
    ('Analyst', '{"Explain last month''s drop in sign-ups","Build a summary table of the survey answers"}',
     'Summarise the numbers in a short report', 'Reads the numbers and says what they mean.', 4),
    ('Project assistant', '{"List what is late in this project","Draft the weekly status update"}',
     'Write the status update for the team', 'Keeps track of tasks, deadlines and updates.', 5);

-- An AI member's usage this period, for members of the workspace. Nothing is counted locally:
-- the answer is always an empty list.
create function public.ai_member_credits(p_workspace_id uuid, p_ai_member_id uuid)
    returns table (member_credits bigint, team_credits bigint, runs bigint, period_start timestamptz, period_end timestamptz)
    language plpgsql stable set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return;
end
$$;

revoke execute on function public.ai_member_credits(uuid, uuid) from public, anon;
grant execute on function public.ai_member_credits(uuid, uuid) to authenticated, service_role;
