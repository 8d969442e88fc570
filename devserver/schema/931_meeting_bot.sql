-- The local "meeting-bot" function's actions that only touch rows. The gateway runs each as the
-- caller (its claims set), as one call of the matching function here; the schema is not exposed
-- over REST. Every action answers for one signed-in member of the recording's (or project's)
-- workspace and refuses anyone else as if the row were not there.

create schema meeting_bot;
grant usage on schema meeting_bot to authenticated, service_role;

-- A recording of one of the caller's workspaces, or "Recording not found.".
create function meeting_bot.recording(p_id uuid) returns public.meeting_recordings
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings;
begin
    perform public.require_user();
    select * into r from public.meeting_recordings m where m.id = p_id;
    if not found or not public.is_workspace_member(r.workspace_id) then
        raise exception 'Recording not found.' using errcode = 'P0002';
    end if;
    return r;
end
$$;

-- A project the caller can see, or "Project not found.".
create function meeting_bot.project(p_id uuid) returns public.projects
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    p public.projects;
begin
    select * into p from public.projects x where x.id = p_id;
    if not found or not public.can_access_project(p_id) then
        raise exception 'Project not found.' using errcode = 'P0002';
    end if;
    return p;
end
$$;

-- A recording as the lists give it: without its transcript, with its workspace's name and the
-- number of extracted tasks still waiting.
create function meeting_bot.recording_json(r public.meeting_recordings) returns jsonb
    language sql stable security definer set search_path = public, pg_temp as $$
    select (to_jsonb(r) - 'transcript')
           || jsonb_build_object('workspace_name', (select w.name from public.workspaces w where w.id = r.workspace_id),
                                 'pending_task_count', (select count(*) from public.meeting_extracted_tasks e
                                                        where e.recording_id = r.id and e.status = 'pending'))
$$;

create function meeting_bot.list_all_recordings(p_body jsonb) returns jsonb
    language sql stable security definer set search_path = public, pg_temp as $$
    select jsonb_build_object('recordings', coalesce(jsonb_agg(meeting_bot.recording_json(r) order by r.created_at desc), '[]'))
    from public.meeting_recordings r
    where r.workspace_id in (select public.my_workspace_ids())
$$;

-- Locally there is no video service: the stored address, or null without a video.
create function meeting_bot.get_recording(p_body jsonb) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
begin
    return jsonb_build_object('video_signed_url', r.video_url);
end
$$;

-- The call has been looked at: its proposals still waiting count as reviewed.
create function meeting_bot.review_call(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
begin
    update public.meeting_extracted_tasks set status = 'reviewed' where recording_id = r.id and status = 'pending';
    return '{}';
end
$$;

-- Whoever sent the notetaker, or a manager of the workspace, deletes the call.
create function meeting_bot.delete_recording(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
begin
    if r.created_by is distinct from auth.uid() and not public.is_workspace_manager(r.workspace_id) then
        raise exception 'Only whoever sent the notetaker or a manager can delete the call.' using errcode = '42501';
    end if;
    delete from public.meeting_recordings where id = r.id;
    return '{}';
end
$$;

-- The open projects of the call's workspace, those it is filed under first.
create function meeting_bot.list_recording_projects(p_body jsonb) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
begin
    return (select jsonb_build_object('projects', coalesce(jsonb_agg(jsonb_build_object(
                        'id', p.id, 'name', p.name, 'workspace_id', p.workspace_id, 'attached', rp.project_id is not null)
                        order by rp.project_id is null, p.name, p.id), '[]'))
            from public.projects p
            left join public.recording_projects rp on rp.recording_id = r.id and rp.project_id = p.id
            where p.workspace_id = r.workspace_id and not p.archived and not p.is_inbox);
end
$$;

-- A call is filed only under projects of its own workspace.
create function meeting_bot.attach_recording_project(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
    p public.projects := meeting_bot.project((p_body ->> 'project_id')::uuid);
begin
    if p.workspace_id <> r.workspace_id then
        raise exception 'A call is filed under projects of its own workspace.' using errcode = '22023';
    end if;
    insert into public.recording_projects (recording_id, project_id, attached_by)
    values (r.id, p.id, auth.uid())
    on conflict (recording_id, project_id) do nothing;
    return '{}';
end
$$;

create function meeting_bot.detach_recording_project(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
begin
    delete from public.recording_projects where recording_id = r.id and project_id = (p_body ->> 'project_id')::uuid;
    return '{}';
end
$$;

-- Tasks made from the call that the caller can see and that still sit in an Inbox of the
-- project's workspace.
create function meeting_bot.loose_task_ids(r public.meeting_recordings, p public.projects) returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select t.id
    from public.meeting_extracted_tasks e
    join public.tasks t on t.id = e.created_task_id
    join public.projects home on home.id = t.project_id
    where e.recording_id = r.id and home.is_inbox and home.workspace_id = p.workspace_id
      and public.can_access_task(t.id)
$$;

create function meeting_bot.list_call_loose_tasks(p_body jsonb) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
    p public.projects := meeting_bot.project((p_body ->> 'project_id')::uuid);
begin
    return (select jsonb_build_object('tasks', coalesce(jsonb_agg(jsonb_build_object('id', t.id, 'title', t.title)
                                                                  order by t.created_at, t.id), '[]'))
            from public.tasks t where t.id in (select meeting_bot.loose_task_ids(r, p)));
end
$$;

create function meeting_bot.move_call_tasks(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
    p public.projects := meeting_bot.project((p_body ->> 'project_id')::uuid);
    moved integer;
begin
    update public.tasks set project_id = p.id where id in (select meeting_bot.loose_task_ids(r, p));
    get diagnostics moved = row_count;
    return jsonb_build_object('moved', moved);
end
$$;

create function meeting_bot.list_project_recordings(p_body jsonb) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    p public.projects := meeting_bot.project((p_body ->> 'project_id')::uuid);
begin
    return (select jsonb_build_object('recordings', coalesce(jsonb_agg(meeting_bot.recording_json(r) order by r.created_at desc), '[]'))
            from public.meeting_recordings r
            join public.recording_projects rp on rp.recording_id = r.id and rp.project_id = p.id
            where r.workspace_id in (select public.my_workspace_ids()));
end
$$;

-- Calls of the caller's workspaces with proposals still waiting, latest first.
create function meeting_bot.list_pending_tasks(p_body jsonb) returns jsonb
    language sql stable security definer set search_path = public, pg_temp as $$
    select jsonb_build_object('calls', coalesce(jsonb_agg(jsonb_build_object(
               'recording_id', r.id, 'recording_title', r.title, 'recording_platform', r.platform,
               'recording_started_at', r.started_at, 'workspace_id', r.workspace_id, 'workspace_name', w.name,
               'projects', (select coalesce(jsonb_agg(jsonb_build_object('id', p.id, 'name', p.name, 'workspace_id', p.workspace_id)
                                                      order by p.name, p.id), '[]')
                            from public.recording_projects rp join public.projects p on p.id = rp.project_id
                            where rp.recording_id = r.id),
               'tasks', (select jsonb_agg(to_jsonb(e) order by e.created_at, e.id)
                         from public.meeting_extracted_tasks e where e.recording_id = r.id and e.status = 'pending'))
               order by coalesce(r.started_at, r.created_at) desc, r.id), '[]'))
    from public.meeting_recordings r
    join public.workspaces w on w.id = r.workspace_id
    where r.workspace_id in (select public.my_workspace_ids())
      and exists (select 1 from public.meeting_extracted_tasks e where e.recording_id = r.id and e.status = 'pending')
$$;

-- An extracted task of one of the caller's recordings, or "Proposal not found.".
create function meeting_bot.extracted_task(p_id uuid) returns public.meeting_extracted_tasks
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    e public.meeting_extracted_tasks;
begin
    select * into e from public.meeting_extracted_tasks x where x.id = p_id;
    if not found then
        raise exception 'Proposal not found.' using errcode = 'P0002';
    end if;
    perform meeting_bot.recording(e.recording_id);
    return e;
end
$$;

create function meeting_bot.reject_task(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    e public.meeting_extracted_tasks := meeting_bot.extracted_task((p_body ->> 'extracted_task_id')::uuid);
begin
    update public.meeting_extracted_tasks set status = 'rejected' where id = e.id;
    return '{}';
end
$$;

-- A task from a call, as the caller asks for it: in the given project, or in the Inbox of the
-- given workspace (the call's own when none is given). An assignee must belong to the task's
-- workspace. Its call is the recording it came from (see task_call_context).
create function meeting_bot.make_task(r public.meeting_recordings, p_body jsonb, p_title text, p_description text,
                                      p_priority text) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    workspace uuid := coalesce((p_body ->> 'workspace_id')::uuid, r.workspace_id);
    project uuid;
    assignee uuid := (p_body ->> 'assignee_id')::uuid;
    task uuid;
begin
    if coalesce(btrim(p_title), '') = '' then
        raise exception 'A task needs a title.' using errcode = '22023';
    end if;
    if p_body ->> 'project_id' is not null then
        project := (meeting_bot.project((p_body ->> 'project_id')::uuid)).id;
        workspace := public.project_workspace(project);
    else
        if not public.is_workspace_member(workspace) then
            raise exception 'Workspace not found.' using errcode = '42501';
        end if;
        project := public.workspace_inbox(workspace);
    end if;
    if assignee is not null and not exists (select 1 from public.workspace_members m
                                            where m.workspace_id = workspace and m.user_id = assignee) then
        raise exception 'The assignee is not a member of that workspace.' using errcode = '22023';
    end if;
    insert into public.tasks (project_id, title, description, priority, deadline, created_by, source)
    values (project, btrim(p_title), p_description, coalesce(p_priority, 'medium'),
            (p_body ->> 'deadline')::timestamptz, me, 'meeting')
    returning id into task;
    if assignee is not null then
        insert into public.task_assignees (task_id, user_id, assigned_by) values (task, assignee, me);
    end if;
    return task;
end
$$;

-- Accepting a proposal twice gives the task made the first time.
create function meeting_bot.accept_task(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    e public.meeting_extracted_tasks := meeting_bot.extracted_task((p_body ->> 'extracted_task_id')::uuid);
    task uuid := e.created_task_id;
begin
    if task is null then
        task := meeting_bot.make_task(
            meeting_bot.recording(e.recording_id), p_body,
            coalesce(nullif(btrim(p_body ->> 'title'), ''), e.title),
            case when p_body ? 'description' then nullif(btrim(p_body ->> 'description'), '') else e.description end,
            coalesce(p_body ->> 'priority', e.priority));
        update public.meeting_extracted_tasks set status = 'accepted', created_task_id = task where id = e.id;
    end if;
    return jsonb_build_object('task_id', task);
end
$$;

-- A task from lines of the call; it is kept as an accepted proposal so the task knows its call.
create function meeting_bot.create_call_task(p_body jsonb) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    r public.meeting_recordings := meeting_bot.recording((p_body ->> 'recording_id')::uuid);
    task uuid;
begin
    task := meeting_bot.make_task(r, p_body, p_body ->> 'title', nullif(btrim(p_body ->> 'description'), ''),
                                  p_body ->> 'priority');
    insert into public.meeting_extracted_tasks (recording_id, title, description, priority, status, created_task_id,
                                                transcript_ts)
    select r.id, t.title, t.description, t.priority, 'accepted', t.id, (p_body ->> 'transcript_ts')::double precision
    from public.tasks t where t.id = task;
    return jsonb_build_object('task_id', task);
end
$$;

revoke execute on all functions in schema meeting_bot from public, anon;
grant execute on all functions in schema meeting_bot to authenticated, service_role;
