-- The sets the access rules compare against are asked for once per statement; written in
-- PL/pgSQL their plans are kept for the session instead of being made again on every call, which
-- was most of the cost of a short request (and of the realtime service's checks for each
-- subscriber). The queries are the same as before.
create or replace function public.my_workspace_ids() returns setof uuid
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return query select m.workspace_id from public.workspace_members m where m.user_id = auth.uid();
end
$$;

create or replace function public.my_project_ids() returns setof uuid
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return query
    select p.id from public.projects p
    join public.workspace_members m on m.workspace_id = p.workspace_id and m.user_id = auth.uid();
end
$$;

create or replace function public.my_open_project_ids() returns setof uuid
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    return query
    select p.id from public.projects p
    join public.workspaces w on w.id = p.workspace_id
    join public.workspace_members m on m.workspace_id = p.workspace_id and m.user_id = auth.uid()
    where w.task_visibility <> 'restricted' or m.role in ('owner', 'admin', 'pm');
end
$$;
