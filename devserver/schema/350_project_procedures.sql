-- Procedures of projects and playbooks.

-- A workspace's playbook runs with their progress. Finished runs (every step done) and
-- dismissed runs are left out unless asked for.
create function public.list_playbook_runs(p_workspace_id uuid, p_include_finished boolean default false)
    returns table (id uuid, template_id uuid, project_id uuid, project_name text, name text, is_paused boolean,
                   dismissed_at timestamptz, started_by uuid, created_at timestamptz, total_steps bigint,
                   done_steps bigint, ai_queued bigint, ai_running bigint, ai_failed bigint)
    language sql stable set search_path = public, pg_temp as $$
    select * from (
        select r.id, r.template_id, r.project_id, coalesce(p.name, 'Inbox'), r.name, r.is_paused, r.dismissed_at,
               r.started_by, r.created_at,
               (select count(*) from public.tasks t where t.playbook_run_id = r.id) as total,
               (select count(*) from public.tasks t where t.playbook_run_id = r.id and t.status = 'done') as done,
               (select count(*) from public.ai_runs a join public.tasks t on t.id = a.task_id
                where t.playbook_run_id = r.id and a.status = 'queued'),
               (select count(*) from public.ai_runs a join public.tasks t on t.id = a.task_id
                where t.playbook_run_id = r.id and a.status = 'running'),
               (select count(*) from public.ai_runs a join public.tasks t on t.id = a.task_id
                where t.playbook_run_id = r.id and a.status = 'failed')
        from public.playbook_runs r
        left join public.projects p on p.id = r.project_id
        where r.workspace_id = p_workspace_id
    ) runs
    where coalesce(p_include_finished, false)
       or (runs.dismissed_at is null and (runs.total = 0 or runs.done < runs.total))
    order by runs.created_at desc, runs.id
$$;
