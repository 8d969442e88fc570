-- The local edge functions "team-busy", the notetaker's "live-calls" and "delete-account". The
-- gateway calls each function here with the request's body, from a fixed list; none of these
-- schemas is exposed over REST.

-- "team-busy": the busy times of a workspace's members or of given people (the first 50), as
-- the caller may see them. Every calendar here is the database's own, so none is unreadable.
create schema team_busy;
grant usage on schema team_busy to authenticated, service_role;

create function team_busy.answer(p_body jsonb) returns jsonb
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    busy jsonb;
begin
    if p_body ? 'workspace_id' then
        select coalesce(jsonb_agg(to_jsonb(b)), '[]') into busy
        from public.get_team_busy((p_body ->> 'workspace_id')::uuid,
                                  (p_body ->> 'start')::timestamptz, (p_body ->> 'end')::timestamptz) b;
    elsif jsonb_typeof(p_body -> 'user_ids') = 'array' then
        select coalesce(jsonb_agg(to_jsonb(b)), '[]') into busy
        from public.get_people_busy(
                 array(select x from jsonb_array_elements_text(p_body -> 'user_ids') with ordinality as ids(x, n)
                       where n <= 50 order by n),
                 (p_body ->> 'start')::timestamptz, (p_body ->> 'end')::timestamptz) b;
    else
        raise exception 'Say whose busy times: workspace_id or user_ids.' using errcode = '22023';
    end if;
    return jsonb_build_object('slots', busy, 'unreadable', '[]'::jsonb);
end
$$;

-- "live-calls": the caller's recordings the notetaker is recording now that match one of the
-- events, meeting links or recordings asked about. Locally no notetaker runs, so a recording is
-- live only where a row says so.
create function meeting_bot.live_calls(p_body jsonb) returns jsonb
    language sql stable security definer set search_path = public, pg_temp as $$
    select jsonb_build_object('calls', coalesce(jsonb_agg(jsonb_build_object(
               'id', r.id, 'workspace_id', r.workspace_id, 'title', r.title, 'status', r.status,
               'state', 'in_call_recording', 'recording_since', r.started_at) order by r.started_at, r.id), '[]'))
    from public.meeting_recordings r
    where r.created_by = auth.uid()
      and r.workspace_id in (select public.my_workspace_ids())
      and r.status = 'recording'
      and (r.source_event_id in (select jsonb_array_elements_text(coalesce(p_body -> 'event_ids', '[]')))
           or r.meeting_url in (select jsonb_array_elements_text(coalesce(p_body -> 'meeting_urls', '[]')))
           or r.id::text in (select lower(x) from jsonb_array_elements_text(coalesce(p_body -> 'recording_ids', '[]')) x))
$$;

-- "delete-account".
create schema delete_account;
grant usage on schema delete_account to authenticated, service_role;

-- Who takes a workspace over when `leaving` goes: its longest-standing admin, else its
-- longest-standing member; none when `leaving` is alone in it.
create function delete_account.successor(p_workspace_id uuid, p_leaving uuid) returns uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select m.user_id from public.workspace_members m
    join public.profiles p on p.id = m.user_id and p.kind <> 'ai'
    where m.workspace_id = p_workspace_id and m.user_id <> p_leaving
    order by (m.role in ('owner', 'admin')) desc, m.joined_at, m.user_id
    limit 1
$$;
revoke execute on function delete_account.successor(uuid, uuid) from public, anon, authenticated;

-- What deleting the caller's account would do: the workspaces they own that pass to someone
-- (and to whom), and every other workspace they are in, which they simply leave.
create function delete_account.preview(p_body jsonb) returns jsonb
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    return (
        with mine as (
            select w.id, w.name, w.owner_id = me as owned,
                   case when w.owner_id = me then delete_account.successor(w.id, me) end as heir
            from public.workspaces w
            join public.workspace_members m on m.workspace_id = w.id and m.user_id = me
        )
        select jsonb_build_object(
            'email', (select coalesce(p.email, '') from public.profiles p where p.id = me),
            'handovers', coalesce((select jsonb_agg(jsonb_build_object(
                                       'id', x.id, 'name', x.name,
                                       'to', (select coalesce(nullif(btrim(p.full_name), ''), p.email)
                                              from public.profiles p where p.id = x.heir))
                                       order by x.name, x.id)
                                   from mine x where x.owned and x.heir is not null), '[]'),
            'leaving', coalesce((select jsonb_agg(jsonb_build_object('id', x.id, 'name', x.name) order by x.name, x.id)
                                 from mine x where not x.owned or x.heir is null), '[]')));
end
$$;

-- Deletes the account `p_user` once `p_confirm` is its address (trimmed, any case): workspaces it
-- owns pass to their successor, those it owns alone go, then the user with everything of theirs.
-- Run only by the gateway as the service role, for the verified caller.
create function delete_account.delete_user(p_user uuid, p_confirm text) returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    address text;
    w record;
    heir uuid;
begin
    select u.email into address from auth.users u where u.id = p_user;
    if address is null then
        raise exception 'Account not found.' using errcode = 'P0002';
    end if;
    if p_confirm is null
       or lower(regexp_replace(p_confirm, '^\s+|\s+$', '', 'g')) <> lower(regexp_replace(address, '^\s+|\s+$', '', 'g')) then
        raise exception 'Type your account''s email address to confirm.' using errcode = '22023';
    end if;
    for w in select x.id from public.workspaces x where x.owner_id = p_user loop
        heir := delete_account.successor(w.id, p_user);
        if heir is null then
            delete from public.workspaces where id = w.id;
        else
            update public.workspaces set owner_id = heir where id = w.id;
        end if;
    end loop;
    delete from auth.users where id = p_user;
    return jsonb_build_object('ok', true);
end
$$;
revoke execute on function delete_account.delete_user(uuid, text) from public, anon, authenticated;
grant execute on function delete_account.delete_user(uuid, text) to service_role;
