-- Who belongs to a workspace and who owns it. Memberships come from creating a workspace or
-- accepting an invitation, never from a direct insert; a membership never moves to another
-- workspace or person; only an owner makes, unmakes or removes an owner; the workspace's
-- owner changes only when the owner hands it over; only the owner deletes it.

drop policy workspace_members_insert on public.workspace_members;

drop policy workspace_members_delete on public.workspace_members;
create policy workspace_members_delete on public.workspace_members for delete to authenticated
    using ((public.is_workspace_admin(workspace_id) or user_id = auth.uid())
           and (role <> 'owner' or public.workspace_role(workspace_id) = 'owner'));

-- Runs as the caller, so procedures that run as the owner pass.
create or replace function public.guard_member_update() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    if new.workspace_id is distinct from old.workspace_id or new.user_id is distinct from old.user_id then
        raise exception 'A membership stays with its workspace and its person.' using errcode = '42501';
    end if;
    if new.role is distinct from old.role then
        if not public.is_workspace_admin(old.workspace_id) then
            raise exception 'Only owners and admins can change roles.' using errcode = '42501';
        end if;
        if new.role = 'owner' and public.workspace_role(old.workspace_id) is distinct from 'owner' then
            raise exception 'Only an owner can make someone an owner.' using errcode = '42501';
        end if;
        if old.role = 'owner' and public.workspace_role(old.workspace_id) is distinct from 'owner' then
            raise exception 'Only an owner can change an owner''s role.' using errcode = '42501';
        end if;
    end if;
    return new;
end
$$;

drop policy workspaces_delete on public.workspaces;
create policy workspaces_delete on public.workspaces for delete to authenticated
    using (owner_id = auth.uid() and public.workspace_role(id) = 'owner');

-- The owner hands the workspace over by setting owner_id to another member.
create function public.guard_workspace_owner() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') or new.owner_id is not distinct from old.owner_id then
        return new;
    end if;
    if old.owner_id is distinct from auth.uid() or public.workspace_role(old.id) is distinct from 'owner' then
        raise exception 'Only the owner can hand the workspace over.' using errcode = '42501';
    end if;
    if new.owner_id is null or not exists (select 1 from public.workspace_members m
                                           where m.workspace_id = old.id and m.user_id = new.owner_id) then
        raise exception 'The new owner must be a member of the workspace.' using errcode = '22023';
    end if;
    return new;
end
$$;
create trigger workspaces_guard_owner before update on public.workspaces
    for each row execute function public.guard_workspace_owner();

-- After a hand-over the new owner holds the owner role and the former owner stays as an admin.
create function public.follow_workspace_owner() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    update public.workspace_members set role = 'owner'
    where workspace_id = new.id and user_id = new.owner_id;
    update public.workspace_members set role = 'admin'
    where workspace_id = new.id and user_id = old.owner_id and role = 'owner';
    return null;
end
$$;
create trigger workspaces_follow_owner after update of owner_id on public.workspaces
    for each row when (new.owner_id is distinct from old.owner_id)
    execute function public.follow_workspace_owner();

-- An invitation offers no more than its writer could give: the owner role only from an
-- owner, the admin role only from an owner or admin.
create function public.guard_invitation_role() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    if new.role = 'owner' and public.workspace_role(new.workspace_id) is distinct from 'owner' then
        raise exception 'Only an owner can invite an owner.' using errcode = '42501';
    end if;
    if new.role = 'admin' and not public.is_workspace_admin(new.workspace_id) then
        raise exception 'Only owners and admins can invite an admin.' using errcode = '42501';
    end if;
    return new;
end
$$;
create trigger invitations_guard_role before insert or update of role, workspace_id on public.invitations
    for each row execute function public.guard_invitation_role();

-- Approving follows the same rule as inviting.
create or replace function public.approve_invitation(p_invitation_id uuid) returns public.invitations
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
    if (inv.role = 'owner' and public.workspace_role(inv.workspace_id) <> 'owner')
       or (inv.role = 'admin' and not public.is_workspace_admin(inv.workspace_id)) then
        raise exception 'Only an owner or admin can approve an invitation to that role.' using errcode = '42501';
    end if;
    update public.invitations
    set status = 'approved', approved_by = me, approved_at = now()
    where id = p_invitation_id
    returning * into inv;
    return inv;
end
$$;

-- Joins the workspace of an approved invitation (the token its link carries) sent to the
-- signed-in user's verified address. Accepting twice is harmless; the answer is the workspace.
create function public.accept_invitation(p_token text) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    my_email text;
    inv public.invitations;
begin
    select lower(u.email) into my_email from auth.users u where u.id = me and u.email_confirmed_at is not null;
    select * into inv from public.invitations i where i.token = p_token for update;
    if not found or my_email is null or lower(btrim(inv.email)) <> my_email then
        raise exception 'Invitation not found.' using errcode = 'P0002';
    end if;
    if exists (select 1 from public.workspace_members m where m.workspace_id = inv.workspace_id and m.user_id = me) then
        return inv.workspace_id;
    end if;
    if inv.accepted_at is not null then
        raise exception 'That invitation has been used.' using errcode = '22023';
    end if;
    if inv.status <> 'approved' then
        raise exception 'That invitation waits for an admin''s approval.' using errcode = '22023';
    end if;
    if inv.expires_at <= now() then
        raise exception 'That invitation has expired.' using errcode = '22023';
    end if;
    insert into public.workspace_members (workspace_id, user_id, role, invited_by)
    values (inv.workspace_id, me, inv.role, inv.invited_by);
    update public.invitations set accepted_at = now() where id = inv.id;
    update public.profiles set default_workspace_id = inv.workspace_id
    where id = me and default_workspace_id is null;
    return inv.workspace_id;
end
$$;

revoke execute on function public.guard_workspace_owner() from public, anon, authenticated, service_role;
revoke execute on function public.follow_workspace_owner() from public, anon, authenticated, service_role;
revoke execute on function public.guard_invitation_role() from public, anon, authenticated, service_role;
