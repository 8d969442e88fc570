-- A task's rules ask the costly per-row question (can_read_task) only about projects of the
-- caller's own workspaces, the only ones where it can be true: the answers stay the same, but
-- reads by people outside a workspace, and the realtime service's checks on their behalf, no
-- longer run it for every row.
alter policy tasks_select on public.tasks
    using (project_id in (select public.my_open_project_ids())
           or (project_id in (select public.my_project_ids()) and public.can_read_task(project_id, id, created_by)));
alter policy tasks_update on public.tasks
    using (project_id in (select public.my_open_project_ids())
           or (project_id in (select public.my_project_ids()) and public.can_read_task(project_id, id, created_by)));
alter policy tasks_delete on public.tasks
    using (project_id in (select public.my_open_project_ids())
           or (project_id in (select public.my_project_ids()) and public.can_read_task(project_id, id, created_by)));
