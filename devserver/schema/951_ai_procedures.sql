-- Procedures of AI teammates: adding, placing and removing members, queueing runs, rooms,
-- verdicts and the statistics drawn from them. Each checks the caller first. Nothing here
-- runs a model: the functions that would ("ai-member-run", "ai-chat") say so locally.

-- An AI member the caller can see: placed in, or homed in, one of the caller's workspaces.
create function public.visible_ai_member(p_profile_id uuid) returns public.ai_members
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    found public.ai_members;
begin
    select a.* into found from public.ai_members a
    where a.profile_id = p_profile_id
      and (a.workspace_id in (select public.my_workspace_ids())
           or exists (select 1 from public.ai_member_workspaces w
                      where w.ai_member_id = a.profile_id and w.workspace_id in (select public.my_workspace_ids())));
    if found.profile_id is null then
        raise exception 'AI teammate not found.' using errcode = 'P0002';
    end if;
    return found;
end
$$;

create function public.require_workspace_admin(p_workspace_id uuid) returns void
    language plpgsql stable set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    if not public.is_workspace_admin(p_workspace_id) then
        raise exception 'Only owners and admins can do that.' using errcode = '42501';
    end if;
end
$$;

-- An AI member is an account that never signs in (no password, an address in a domain that
-- never takes mail), a profile of kind "ai", a member of its home workspace and placed there.
create function public.create_ai_member(p_workspace_id uuid, p_name text, p_role_title text, p_instructions text,
                                        p_avatar_ring text, p_avatar_preset text default null,
                                        p_avatar_url text default null) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    member_id uuid := gen_random_uuid();
    name text := btrim(coalesce(p_name, ''));
begin
    perform public.require_workspace_admin(p_workspace_id);
    if name = '' then
        raise exception 'An AI teammate needs a name.' using errcode = '22023';
    end if;
    insert into auth.users (id, email, encrypted_password, raw_user_meta_data, raw_app_meta_data)
    values (member_id, 'ai-' || member_id || '@ai.velmora.invalid', null, jsonb_build_object('full_name', name),
            '{"provider":"ai","providers":["ai"]}');
    update public.profiles
       set kind = 'ai', full_name = name, headline = btrim(coalesce(p_role_title, '')),
           avatar_url = p_avatar_url, avatar_ring = p_avatar_ring
     where id = member_id;
    insert into public.ai_members (profile_id, workspace_id, role_title, instructions, avatar_preset, created_by)
    values (member_id, p_workspace_id, btrim(coalesce(p_role_title, '')), coalesce(p_instructions, ''),
            p_avatar_preset, me);
    insert into public.workspace_members (workspace_id, user_id, role, invited_by)
    values (p_workspace_id, member_id, 'member', me);
    insert into public.ai_member_workspaces (ai_member_id, workspace_id) values (member_id, p_workspace_id);
    return member_id;
end
$$;

-- Removes the member everywhere; only the admins of its home workspace may.
create function public.delete_ai_member(p_profile_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    ai public.ai_members := public.visible_ai_member(p_profile_id);
begin
    perform public.require_workspace_admin(ai.workspace_id);
    delete from auth.users where id = ai.profile_id;
end
$$;

-- The caller's workspaces, as places the member lives or could work in.
create function public.list_ai_member_workspaces(p_profile_id uuid)
    returns table (workspace_id uuid, workspace_name text, is_home boolean, works_here boolean, can_manage boolean)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    ai public.ai_members := public.visible_ai_member(p_profile_id);
    manages_home boolean := public.is_workspace_admin(ai.workspace_id);
begin
    return query
    select w.id, w.name, w.id = ai.workspace_id,
           exists (select 1 from public.ai_member_workspaces p
                   where p.ai_member_id = ai.profile_id and p.workspace_id = w.id),
           w.id <> ai.workspace_id and manages_home and public.is_workspace_admin(w.id)
    from public.workspaces w
    where w.id in (select public.my_workspace_ids())
    order by w.id <> ai.workspace_id, w.name, w.id;
end
$$;

-- Members homed in other workspaces the caller runs, not yet working in this one.
create function public.list_shareable_ai_members(p_workspace_id uuid)
    returns table (profile_id uuid, full_name text, role_title text, instructions_preview text, avatar_preset text,
                   avatar_url text, avatar_ring text, is_active boolean, home_workspace_id uuid,
                   home_workspace_name text)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_workspace_admin(p_workspace_id);
    return query
    select a.profile_id, p.full_name, a.role_title, left(a.instructions, 160), a.avatar_preset, p.avatar_url,
           p.avatar_ring, a.is_active, w.id, w.name
    from public.ai_members a
    join public.profiles p on p.id = a.profile_id
    join public.workspaces w on w.id = a.workspace_id
    where a.workspace_id <> p_workspace_id
      and public.is_workspace_admin(a.workspace_id)
      and not exists (select 1 from public.ai_member_workspaces x
                      where x.ai_member_id = a.profile_id and x.workspace_id = p_workspace_id)
    order by w.name, p.full_name, a.profile_id;
end
$$;

-- A member is lent by the admins of its home to a workspace they also run.
create function public.share_ai_member(p_profile_id uuid, p_workspace_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    ai public.ai_members := public.visible_ai_member(p_profile_id);
begin
    perform public.require_workspace_admin(ai.workspace_id);
    perform public.require_workspace_admin(p_workspace_id);
    insert into public.ai_member_workspaces (ai_member_id, workspace_id)
    values (ai.profile_id, p_workspace_id)
    on conflict do nothing;
end
$$;

-- Taken back by the admins of either side; never from its home.
create function public.unshare_ai_member(p_profile_id uuid, p_workspace_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    ai public.ai_members := public.visible_ai_member(p_profile_id);
begin
    perform public.require_user();
    if p_workspace_id = ai.workspace_id then
        raise exception 'An AI teammate always works in its home workspace.' using errcode = '22023';
    end if;
    if not (public.is_workspace_admin(p_workspace_id) or public.is_workspace_admin(ai.workspace_id)) then
        raise exception 'Only owners and admins can do that.' using errcode = '42501';
    end if;
    delete from public.ai_member_workspaces where ai_member_id = ai.profile_id and workspace_id = p_workspace_id;
    -- Its grants to that workspace's connections (953) go with it.
    delete from public.ai_member_connections g
    using public.workspace_connections c
    where g.connection_id = c.id and c.workspace_id = p_workspace_id and g.ai_member_id = ai.profile_id;
end
$$;

-- Queues a run of a task the caller can see, for an AI member working in the task's
-- workspace. A paused member takes no work: no run, and the caller hears so.
create function public.request_ai_run(p_task_id uuid, p_ai_member_id uuid, p_guidance text default null,
                                      p_revision_of uuid default null, p_call_excerpt text default null)
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    ws uuid;
    active boolean;
    run_id uuid;
begin
    if not public.can_access_task(p_task_id) then
        raise exception 'Task not found.' using errcode = 'P0002';
    end if;
    select p.workspace_id into ws from public.tasks t join public.projects p on p.id = t.project_id where t.id = p_task_id;
    select a.is_active into active from public.ai_members a
    join public.ai_member_workspaces w on w.ai_member_id = a.profile_id and w.workspace_id = ws
    where a.profile_id = p_ai_member_id;
    if active is null then
        raise exception 'That AI teammate does not work in this workspace.' using errcode = 'P0002';
    end if;
    if p_revision_of is not null
       and not exists (select 1 from public.ai_runs r where r.id = p_revision_of and r.task_id = p_task_id) then
        raise exception 'That run is not one of this task''s.' using errcode = '22023';
    end if;
    if not active then
        return null;
    end if;
    insert into public.ai_runs (workspace_id, task_id, ai_member_id, requested_by, status, revision_of, guidance,
                                call_excerpt)
    values (ws, p_task_id, p_ai_member_id, me, 'queued', p_revision_of, nullif(btrim(p_guidance), ''),
            nullif(btrim(p_call_excerpt), ''))
    returning id into run_id;
    return run_id;
end
$$;

-- The room with an AI member: the workspace's shared one, or the caller's private one.
create function public.open_ai_chat(p_workspace_id uuid, p_ai_member_id uuid, p_private boolean default false)
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    private boolean := coalesce(p_private, false);
    chat uuid;
begin
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = 'P0002';
    end if;
    if not exists (select 1 from public.ai_member_workspaces w
                   where w.ai_member_id = p_ai_member_id and w.workspace_id = p_workspace_id) then
        raise exception 'That AI teammate does not work in this workspace.' using errcode = 'P0002';
    end if;
    -- One room per kind, even when two people open it at once.
    perform pg_advisory_xact_lock(hashtextextended(p_workspace_id::text || p_ai_member_id::text, 0));
    select c.id into chat from public.ai_chats c
    where c.workspace_id = p_workspace_id and c.ai_member_id = p_ai_member_id and c.is_private = private
      and (not private or c.opened_by = me)
    order by c.created_at
    limit 1;
    if chat is null then
        insert into public.ai_chats (workspace_id, ai_member_id, opened_by, is_private)
        values (p_workspace_id, p_ai_member_id, me, private)
        returning id into chat;
    end if;
    return chat;
end
$$;

-- The caller's message and the AI member's reply, waiting to be written ("thinking").
create function public.post_ai_chat_message(p_chat_id uuid, p_body text) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    chat public.ai_chats;
    next_seq bigint;
    message_id uuid;
    reply_id uuid;
begin
    select c.* into chat from public.ai_chats c where c.id = p_chat_id and c.id in (select public.my_ai_chat_ids());
    if chat.id is null then
        raise exception 'Chat not found.' using errcode = 'P0002';
    end if;
    if coalesce(btrim(p_body), '') = '' then
        raise exception 'A message needs some text.' using errcode = '22023';
    end if;
    perform pg_advisory_xact_lock(hashtextextended(chat.id::text, 0));
    select coalesce(max(m.seq), 0) + 1 into next_seq from public.ai_chat_messages m where m.chat_id = chat.id;
    insert into public.ai_chat_messages (chat_id, author_id, role, body, status, seq)
    values (chat.id, me, 'user', p_body, 'done', next_seq)
    returning id into message_id;
    insert into public.ai_chat_messages (chat_id, author_id, role, body, status, seq)
    values (chat.id, chat.ai_member_id, 'assistant', '', 'thinking', next_seq + 1)
    returning id into reply_id;
    return jsonb_build_object('chat_id', chat.id, 'message_id', message_id, 'reply_id', reply_id);
end
$$;

-- A message becomes a task of a project of the room's workspace.
create function public.ai_chat_message_to_task(p_message_id uuid, p_project_id uuid, p_title text) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    msg public.ai_chat_messages;
    chat_workspace uuid;
    title text := btrim(coalesce(p_title, ''));
    new_task uuid;
begin
    select m.* into msg from public.ai_chat_messages m
    where m.id = p_message_id and m.chat_id in (select public.my_ai_chat_ids());
    if msg.id is null then
        raise exception 'Message not found.' using errcode = 'P0002';
    end if;
    select c.workspace_id into chat_workspace from public.ai_chats c where c.id = msg.chat_id;
    if not exists (select 1 from public.projects p
                   where p.id = p_project_id and p.workspace_id = chat_workspace and public.can_access_project(p.id)) then
        raise exception 'Project not found.' using errcode = 'P0002';
    end if;
    if title = '' then
        title := left(btrim(split_part(msg.body, E'\n', 1)), 200);
    end if;
    if title = '' then
        raise exception 'A task needs a title.' using errcode = '22023';
    end if;
    insert into public.tasks (project_id, title, description, created_by, source)
    values (p_project_id, title, nullif(msg.body, ''), me, 'ai_chat')
    returning id into new_task;
    update public.ai_chat_messages set task_id = new_task where id = msg.id;
    return new_task;
end
$$;

-- The caller's verdict on a run that worked on a task; a second one replaces the first.
create function public.submit_ai_feedback(p_run_id uuid, p_verdict text, p_tags text[] default '{}',
                                          p_comment text default null, p_corrected_output text default null)
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    run public.ai_runs;
    feedback_id uuid;
begin
    select r.* into run from public.ai_runs r
    where r.id = p_run_id and r.workspace_id in (select public.my_workspace_ids());
    if run.id is null then
        raise exception 'Run not found.' using errcode = 'P0002';
    end if;
    if run.task_id is null or run.ai_member_id is null then
        raise exception 'That run has nothing to rate.' using errcode = '22023';
    end if;
    if p_verdict is null or p_verdict not in ('good', 'fixed', 'bad') then
        raise exception 'Unknown verdict.' using errcode = '22023';
    end if;
    insert into public.ai_run_feedback (run_id, workspace_id, ai_member_id, task_id, author_id, verdict, tags,
                                        comment, corrected_output)
    values (run.id, run.workspace_id, run.ai_member_id, run.task_id, me, p_verdict, coalesce(p_tags, '{}'),
            p_comment, p_corrected_output)
    on conflict (run_id, author_id) do update
        set verdict = excluded.verdict, tags = excluded.tags, comment = excluded.comment,
            corrected_output = excluded.corrected_output, distilled_at = null, updated_at = now()
    returning id into feedback_id;
    return feedback_id;
end
$$;

-- Verdicts not yet distilled into lessons.
create function public.count_pending_ai_feedback(p_workspace_id uuid) returns integer
    language sql stable security definer set search_path = public, pg_temp as $$
    select count(*)::integer from public.ai_run_feedback f
    where f.workspace_id = p_workspace_id and f.distilled_at is null
      and p_workspace_id in (select public.my_workspace_ids())
$$;

-- One row per AI member working in the workspace; rates are percentages of rated runs, none
-- when nothing was rated ("recent": the last 30 days).
create function public.get_ai_member_stats(p_workspace_id uuid)
    returns table (ai_member_id uuid, runs_total integer, runs_done integer, runs_failed integer,
                   feedback_count integer, good_count integer, fixed_count integer, bad_count integer,
                   good_rate double precision, good_rate_recent double precision, cost_usd_30d double precision,
                   active_lessons integer, proposed_lessons integer, last_run_at timestamptz)
    language sql stable security definer set search_path = public, pg_temp as $$
    select w.ai_member_id,
           (select count(*)::integer from public.ai_runs r where r.ai_member_id = w.ai_member_id and r.workspace_id = w.workspace_id),
           (select count(*)::integer from public.ai_runs r where r.ai_member_id = w.ai_member_id and r.workspace_id = w.workspace_id and r.status = 'done'),
           (select count(*)::integer from public.ai_runs r where r.ai_member_id = w.ai_member_id and r.workspace_id = w.workspace_id and r.status = 'failed'),
           f.total, f.good, f.fixed, f.bad,
           case when f.total > 0 then 100.0 * f.good / f.total end,
           case when f.recent_total > 0 then 100.0 * f.recent_good / f.recent_total end,
           (select coalesce(sum(r.cost_usd), 0) from public.ai_runs r
            where r.ai_member_id = w.ai_member_id and r.workspace_id = w.workspace_id
              and r.created_at >= now() - interval '30 days'),
           (select count(*)::integer from public.ai_lessons l
            where l.workspace_id = w.workspace_id and l.ai_member_id = w.ai_member_id and l.status = 'active'),
           (select count(*)::integer from public.ai_lessons l
            where l.workspace_id = w.workspace_id and l.ai_member_id = w.ai_member_id and l.status = 'proposed'),
           (select max(r.created_at) from public.ai_runs r where r.ai_member_id = w.ai_member_id and r.workspace_id = w.workspace_id)
    from public.ai_member_workspaces w
    cross join lateral (
        select count(*)::integer as total,
               count(*) filter (where fb.verdict = 'good')::integer as good,
               count(*) filter (where fb.verdict = 'fixed')::integer as fixed,
               count(*) filter (where fb.verdict = 'bad')::integer as bad,
               count(*) filter (where fb.created_at >= now() - interval '30 days')::integer as recent_total,
               count(*) filter (where fb.created_at >= now() - interval '30 days' and fb.verdict = 'good')::integer
                   as recent_good
        from public.ai_run_feedback fb
        where fb.ai_member_id = w.ai_member_id and fb.workspace_id = w.workspace_id) f
    where w.workspace_id = p_workspace_id and p_workspace_id in (select public.my_workspace_ids())
    order by w.ai_member_id
$$;

-- The last eight weeks (Monday to Sunday, UTC) of a member's runs in the caller's workspaces.
create function public.get_ai_member_trend(p_ai_member_id uuid)
    returns table (week_start timestamptz, runs integer, good integer, rated integer)
    language sql stable security definer set search_path = public, pg_temp as $$
    select wk.start,
           (select count(*)::integer from public.ai_runs r
            where r.ai_member_id = p_ai_member_id and r.workspace_id in (select public.my_workspace_ids())
              and r.created_at >= wk.start and r.created_at < wk.start + interval '7 days'),
           (select count(*)::integer from public.ai_run_feedback f
            where f.ai_member_id = p_ai_member_id and f.workspace_id in (select public.my_workspace_ids())
              and f.verdict = 'good' and f.created_at >= wk.start and f.created_at < wk.start + interval '7 days'),
           (select count(*)::integer from public.ai_run_feedback f
            where f.ai_member_id = p_ai_member_id and f.workspace_id in (select public.my_workspace_ids())
              and f.created_at >= wk.start and f.created_at < wk.start + interval '7 days')
    from generate_series(0, 7) as back(n)
    cross join lateral (
        select (date_trunc('week', now() at time zone 'UTC') - make_interval(weeks => back.n)) at time zone 'UTC'
            as start) wk
    order by wk.start
$$;

grant execute on function
    public.create_ai_member(uuid, text, text, text, text, text, text),
    public.delete_ai_member(uuid),
    public.list_ai_member_workspaces(uuid),
    public.list_shareable_ai_members(uuid),
    public.share_ai_member(uuid, uuid),
    public.unshare_ai_member(uuid, uuid),
    public.request_ai_run(uuid, uuid, text, uuid, text),
    public.open_ai_chat(uuid, uuid, boolean),
    public.post_ai_chat_message(uuid, text),
    public.ai_chat_message_to_task(uuid, uuid, text),
    public.submit_ai_feedback(uuid, text, text[], text, text),
    public.count_pending_ai_feedback(uuid),
    public.get_ai_member_stats(uuid),
    public.get_ai_member_trend(uuid)
    to authenticated, service_role;
revoke execute on function
    public.create_ai_member(uuid, text, text, text, text, text, text),
    public.delete_ai_member(uuid),
    public.list_ai_member_workspaces(uuid),
    public.list_shareable_ai_members(uuid),
    public.share_ai_member(uuid, uuid),
    public.unshare_ai_member(uuid, uuid),
    public.request_ai_run(uuid, uuid, text, uuid, text),
    public.open_ai_chat(uuid, uuid, boolean),
    public.post_ai_chat_message(uuid, text),
    public.ai_chat_message_to_task(uuid, uuid, text),
    public.submit_ai_feedback(uuid, text, text[], text, text),
    public.count_pending_ai_feedback(uuid),
    public.get_ai_member_stats(uuid),
    public.get_ai_member_trend(uuid)
    from public, anon;
-- Helpers answer about any member or workspace they are given: only the procedures call them.
revoke execute on function public.visible_ai_member(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.require_workspace_admin(uuid) from public, anon, authenticated, service_role;
