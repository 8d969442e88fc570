-- An invitation names its writer, or nobody, as whoever invited and approved it: the app says
-- who the inviter is and which role they hold, but only the backend knows. Whether a new
-- invitation is approved at once stays the invitations' own rule (a member's waits for a
-- manager); approving one later is approve_invitation's.
create function public.guard_invitation_people() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    if new.invited_by is not null and new.invited_by is distinct from auth.uid()
       and (tg_op = 'INSERT' or new.invited_by is distinct from old.invited_by) then
        raise exception 'An invitation names its own sender.' using errcode = '42501';
    end if;
    if new.approved_by is not null and new.approved_by is distinct from auth.uid()
       and (tg_op = 'INSERT' or new.approved_by is distinct from old.approved_by) then
        raise exception 'An invitation names its own approver.' using errcode = '42501';
    end if;
    return new;
end
$$;
create trigger invitations_guard_people before insert or update on public.invitations
    for each row execute function public.guard_invitation_people();
revoke execute on function public.guard_invitation_people() from public, anon, authenticated, service_role;
