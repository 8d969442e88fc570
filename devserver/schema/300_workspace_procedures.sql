-- Procedures of the shell, workspaces, members and invitations.

create function public.require_user() returns uuid
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    me uuid := auth.uid();
begin
    if me is null then
        raise exception 'Not signed in.' using errcode = '42501';
    end if;
    return me;
end
$$;

-- A workspace handle from its name: lower-case ASCII letters and digits, runs of
-- anything else as one dash, plus a random suffix so that handles stay unique.
create function public.make_workspace_slug(workspace_name text) returns text
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    base text := trim(both '-' from regexp_replace(lower(coalesce(workspace_name, '')), '[^a-z0-9]+', '-', 'g'));
    candidate text;
begin
    if base = '' then
        base := 'workspace';
    end if;
    loop
        candidate := base || '-' || substr(replace(gen_random_uuid()::text, '-', ''), 1, 6);
        exit when not exists (select 1 from public.workspaces w where w.slug = candidate);
    end loop;
    return candidate;
end
$$;

create function public.create_workspace_with_slug(workspace_name text) returns uuid
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    clean text := btrim(coalesce(workspace_name, ''));
    new_id uuid;
begin
    if clean = '' then
        raise exception 'A workspace needs a name.' using errcode = '22023';
    end if;
    insert into public.workspaces (name, slug, owner_id)
    values (clean, public.make_workspace_slug(clean), me)
    returning id into new_id;
    update public.profiles set default_workspace_id = new_id
    where id = me and default_workspace_id is null;
    return new_id;
end
$$;

-- A new workspace for the same people: the caller owns it, the source's members
-- join with their roles, and the source's settings carry over.
create function public.create_member_workspace(workspace_name text, source_workspace_id uuid) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    clean text := btrim(coalesce(workspace_name, ''));
    src public.workspaces;
    new_id uuid;
begin
    if not public.is_workspace_member(source_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    if clean = '' then
        raise exception 'A workspace needs a name.' using errcode = '22023';
    end if;
    select * into src from public.workspaces where id = source_workspace_id;
    insert into public.workspaces (name, slug, owner_id, task_visibility, gamification_enabled,
                                   meeting_bot_enabled, meeting_bot_auto_join_default,
                                   meeting_auto_create_tasks, meeting_bot_announce, meeting_bot_name,
                                   meeting_bot_announce_message)
    values (clean, public.make_workspace_slug(clean), me, src.task_visibility, src.gamification_enabled,
            src.meeting_bot_enabled, src.meeting_bot_auto_join_default, src.meeting_auto_create_tasks,
            src.meeting_bot_announce, src.meeting_bot_name, src.meeting_bot_announce_message)
    returning id into new_id;
    insert into public.workspace_members (workspace_id, user_id, role, invited_by)
    select new_id, m.user_id, case when m.role = 'owner' then 'admin' else m.role end, me
    from public.workspace_members m
    where m.workspace_id = source_workspace_id and m.user_id <> me
    on conflict (workspace_id, user_id) do nothing;
    return new_id;
end
$$;

create function public.approve_invitation(p_invitation_id uuid) returns public.invitations
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    inv public.invitations;
begin
    select * into inv from public.invitations where id = p_invitation_id;
    if not found or not public.is_workspace_member(inv.workspace_id) then
        raise exception 'Invitation not found.' using errcode = 'P0002';
    end if;
    if not public.is_workspace_manager(inv.workspace_id) then
        raise exception 'Only owners, admins and project managers can approve invitations.' using errcode = '42501';
    end if;
    update public.invitations
    set status = 'approved', approved_by = me, approved_at = now()
    where id = p_invitation_id
    returning * into inv;
    return inv;
end
$$;

create function public.reject_invitation(p_invitation_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    inv public.invitations;
begin
    perform public.require_user();
    select * into inv from public.invitations where id = p_invitation_id;
    if not found or not public.is_workspace_member(inv.workspace_id) then
        raise exception 'Invitation not found.' using errcode = 'P0002';
    end if;
    if not public.is_workspace_manager(inv.workspace_id) then
        raise exception 'Only owners, admins and project managers can reject invitations.' using errcode = '42501';
    end if;
    update public.invitations set status = 'rejected' where id = p_invitation_id;
end
$$;

-- Stores a member's nickname in a workspace; an empty one clears it. Refusals carry
-- a code the client turns into its own words.
create function public.set_member_nickname(p_workspace_id uuid, p_user_id uuid, p_nickname text) returns text
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    clean text := nullif(regexp_replace(btrim(coalesce(p_nickname, '')), '\s+', ' ', 'g'), '');
begin
    if not public.is_workspace_member(p_workspace_id)
       or not exists (select 1 from public.workspace_members
                      where workspace_id = p_workspace_id and user_id = p_user_id) then
        raise exception 'nickname_forbidden' using errcode = '42501';
    end if;
    if p_user_id <> me and not public.is_workspace_admin(p_workspace_id) then
        raise exception 'nickname_forbidden' using errcode = '42501';
    end if;
    if clean is not null then
        if char_length(clean) < 2 or char_length(clean) > 24 or clean !~ '^[[:alnum:] .-]+$' then
            raise exception 'nickname_invalid' using errcode = '22023';
        end if;
        if exists (select 1 from public.workspace_members m
                   where m.workspace_id = p_workspace_id and m.user_id <> p_user_id
                     and lower(m.nickname) = lower(clean)) then
            raise exception 'nickname_taken' using errcode = '23505';
        end if;
        if exists (select 1 from public.workspace_members m
                   join public.profiles p on p.id = m.user_id
                   where m.workspace_id = p_workspace_id and m.user_id <> p_user_id
                     and (lower(p.full_name) = lower(clean)
                          or lower(split_part(btrim(p.full_name), ' ', 1)) = lower(clean))) then
            raise exception 'nickname_is_a_name' using errcode = '23505';
        end if;
    end if;
    update public.workspace_members set nickname = clean
    where workspace_id = p_workspace_id and user_id = p_user_id;
    return clean;
end
$$;

create function public.mark_hint_seen(p_hint text) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    if coalesce(btrim(p_hint), '') = '' then
        return;
    end if;
    insert into public.seen_hints (user_id, hint) values (me, p_hint)
    on conflict (user_id, hint) do nothing;
end
$$;

-- Every client version is supported locally; the report is kept for inspection.
create function public.report_client_version(p_platform text, p_version text, p_build text default null)
    returns jsonb
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    insert into public.client_versions (user_id, platform, version, build)
    values (me, coalesce(p_platform, ''), coalesce(p_version, ''), p_build)
    on conflict (user_id, platform)
    do update set version = excluded.version, build = excluded.build, reported_at = now();
    return jsonb_build_object('supported', true);
end
$$;

create function public.get_onboarding_progress(p_workspace_id uuid)
    returns table (has_project boolean, has_block boolean, has_focus boolean,
                   has_invite boolean, has_integration boolean)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return query select
        exists (select 1 from public.projects p where p.workspace_id = p_workspace_id and not p.is_inbox),
        exists (select 1 from public.calendar_blocks b where b.user_id = me and b.source <> 'focus'),
        exists (select 1 from public.calendar_blocks b where b.user_id = me and b.source = 'focus'),
        exists (select 1 from public.invitations i where i.workspace_id = p_workspace_id)
            or (select count(*) from public.workspace_members m where m.workspace_id = p_workspace_id) > 1,
        exists (select 1 from public.connection_health c where c.user_id = me);
end
$$;
