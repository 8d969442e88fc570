-- A workspace's sample template: a small project plan with steps, checklists and one "waits
-- for" link, made once for a workspace that has none. Returns the new template, or null when
-- the workspace already has its sample. Runs with the caller's rights.
create function public.create_sample_template(p_workspace_id uuid) returns uuid
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    template_id uuid;
    brief uuid;
    draft uuid;
    review uuid;
begin
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    if exists (select 1 from public.project_templates t where t.workspace_id = p_workspace_id and t.is_sample) then
        return null;
    end if;
    insert into public.project_templates (workspace_id, name, description, color, deadline_mode, kind, created_by, is_sample)
    values (p_workspace_id, 'Launch a small project',
            'A sample plan: agree the brief, make the first draft, review it together.',
            '#6366f1', 'offset_from_start', 'project', me, true)
    returning id into template_id;
    insert into public.template_tasks (template_id, title, description, priority, estimated_minutes,
                                       start_offset_days, deadline_offset_days, duration_days, position)
    values (template_id, 'Agree the brief', 'Who it is for, what done looks like, and by when.', 'high', 45, 0, 1, 1, 0)
    returning id into brief;
    insert into public.template_tasks (template_id, title, priority, estimated_minutes,
                                       start_offset_days, deadline_offset_days, duration_days, position)
    values (template_id, 'Make the first draft', 'medium', 120, 1, 4, 3, 1)
    returning id into draft;
    insert into public.template_tasks (template_id, title, priority, estimated_minutes,
                                       start_offset_days, deadline_offset_days, duration_days, position)
    values (template_id, 'Review it together', 'medium', 30, 4, 5, 1, 2)
    returning id into review;
    insert into public.template_checklist_items (template_task_id, title, sort_order) values
        (brief, 'Write down the goal', 0),
        (brief, 'List who needs to sign off', 1),
        (draft, 'Share the draft with the team', 0),
        (review, 'Collect the changes', 0),
        (review, 'Decide what ships', 1);
    insert into public.template_task_dependencies (template_task_id, blocked_by_template_task_id) values
        (draft, brief),
        (review, draft);
    return template_id;
end
$$;
grant execute on function public.create_sample_template(uuid) to authenticated, service_role;
revoke execute on function public.create_sample_template(uuid) from public, anon;
