-- Nearly every row rule asks for the caller's id. Written in SQL with a FROM clause, auth.uid()
-- could not be folded into the asking statement: every statement planned its body anew (after
-- the planner had parsed it once more trying to fold it), and inside the membership sets, once
-- per call. In PL/pgSQL its plan is kept for the session. It answers as before: the claim's
-- subject when that is a UUID, else null.
create or replace function auth.uid() returns uuid
language plpgsql stable as $$
declare
  sub text := coalesce(nullif(current_setting('request.jwt.claim.sub', true), ''), auth.jwt() ->> 'sub');
begin
  if sub ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
    return sub::uuid;
  end if;
  return null;
end
$$;

-- What hangs off a task is readable where its task is. Asking "is the task in the set of every
-- task I may read" built that whole set for each statement, so reading three assignees cost as
-- much as the caller's workspaces hold tasks. Looking the one task up under its own rules
-- answers the same for a signed-in caller (the task rules admit exactly that set) at the price
-- of an index probe per row.
alter policy task_assignees_member on public.task_assignees
    using (exists (select 1 from public.tasks t where t.id = task_assignees.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_assignees.task_id)
                and user_id in (select public.my_teammate_ids()));
alter policy task_watchers_member on public.task_watchers
    using (exists (select 1 from public.tasks t where t.id = task_watchers.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_watchers.task_id)
                and user_id in (select public.my_teammate_ids()));
alter policy checklist_items_member on public.checklist_items
    using (exists (select 1 from public.tasks t where t.id = checklist_items.task_id))
    with check (exists (select 1 from public.tasks t where t.id = checklist_items.task_id));
alter policy task_dependencies_member on public.task_dependencies
    using (exists (select 1 from public.tasks t where t.id = task_dependencies.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_dependencies.task_id)
                and exists (select 1 from public.tasks t where t.id = task_dependencies.blocked_by_task_id));
alter policy task_attachments_member on public.task_attachments
    using (exists (select 1 from public.tasks t where t.id = task_attachments.task_id))
    with check (exists (select 1 from public.tasks t where t.id = task_attachments.task_id));
alter policy task_comments_select on public.task_comments
    using (exists (select 1 from public.tasks t where t.id = task_comments.task_id));
alter policy task_comments_own on public.task_comments
    using (author_id = auth.uid() and exists (select 1 from public.tasks t where t.id = task_comments.task_id))
    with check (author_id = auth.uid());
alter policy task_comments_delete on public.task_comments
    using (author_id = auth.uid() and exists (select 1 from public.tasks t where t.id = task_comments.task_id));
alter policy task_email_context_member on public.task_email_context
    using (exists (select 1 from public.tasks t where t.id = task_email_context.task_id));
alter policy calendar_blocks_select on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)));
alter policy calendar_blocks_insert on public.calendar_blocks
    with check ((user_id = auth.uid()
                 and (task_id is null or exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
                or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)
                    and user_id in (select public.my_teammate_ids())));
alter policy calendar_blocks_update on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
    with check ((user_id = auth.uid()
                 and (task_id is null or exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)))
                or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)
                    and user_id in (select public.my_teammate_ids())));
alter policy calendar_blocks_delete on public.calendar_blocks
    using (user_id = auth.uid()
           or (task_id is not null and exists (select 1 from public.tasks t where t.id = calendar_blocks.task_id)));

-- A project's page of tasks is its newest first; without this every page sorted the whole
-- project.
create index if not exists tasks_project_created_idx on public.tasks (project_id, created_at);
