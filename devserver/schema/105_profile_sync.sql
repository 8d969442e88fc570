-- A changed sign-in address shows on the profile too.
create function public.sync_profile_email() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    update public.profiles set email = new.email where id = new.id and email is distinct from new.email;
    return new;
end
$$;
revoke execute on function public.sync_profile_email() from public;

create trigger on_auth_user_email_changed after update of email on auth.users
    for each row when (old.email is distinct from new.email)
    execute function public.sync_profile_email();
