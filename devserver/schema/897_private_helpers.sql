-- Helpers that answer about any person or workspace they are given; only the
-- procedures that check access first may call them.
revoke execute on function public.contacts_of(uuid[]) from public, anon, authenticated, service_role;
revoke execute on function public.chat_urgent_used(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.chat_on_live_call(uuid) from public, anon, authenticated, service_role;

-- A project's workspace, for projects of the caller's workspaces only.
create or replace function public.project_workspace(project uuid) returns uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select p.workspace_id from public.projects p
    where p.id = project and p.workspace_id in (select public.my_workspace_ids())
$$;
