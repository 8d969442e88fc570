-- Two guards on every write a request makes, beside the row-level rules: a row may only point
-- at rows its writer can see, and the columns that say whose a row is do not change.
-- Both act on the request roles only; procedures that run with their owner's rights check
-- access themselves and pass.

-- Each foreign key of a written row that is new or changed must reach a row the writer can
-- read: a comment cannot be moved into a task of another workspace, a task cannot become the
-- subtask of someone else's. The trigger arguments come in fours: column, referenced table,
-- referenced column, column type (taken from the catalog by guard_references).
create function public.check_row_references() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
declare
    new_row jsonb := to_jsonb(new);
    old_row jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
    i integer := 0;
    value text;
    reachable boolean;
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    while i + 3 < tg_nargs loop
        value := new_row ->> tg_argv[i];
        if value is not null and (old_row is null or old_row ->> tg_argv[i] is distinct from value) then
            execute format('select exists (select 1 from %s r where r.%I = $1::%s)',
                           tg_argv[i + 1]::regclass, tg_argv[i + 2], tg_argv[i + 3])
                into reachable using value;
            if not reachable then
                raise exception 'new row violates row-level security policy for table "%"', tg_table_name
                    using errcode = '42501',
                          detail = format('Its %s points at a row out of your reach.', tg_argv[i]);
            end if;
        end if;
        i := i + 4;
    end loop;
    return new;
end
$$;

-- Puts the reference guard on a table (again, after its foreign keys changed). Only keys into
-- public tables count: profiles point at auth.users, which no request reads.
create function public.guard_references(relation regclass) returns void
    language plpgsql set search_path = public, pg_temp as $$
declare
    args text;
begin
    execute format('drop trigger if exists guard_references on %s', relation);
    select string_agg(format('%L, %L, %L, %L', a.attname, format('%I.%I', rn.nspname, rc.relname), ra.attname,
                             format_type(a.atttypid, a.atttypmod)), ', ' order by c.conname)
      into args
      from pg_constraint c
      join pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
      join pg_attribute ra on ra.attrelid = c.confrelid and ra.attnum = c.confkey[1]
      join pg_class rc on rc.oid = c.confrelid
      join pg_namespace rn on rn.oid = rc.relnamespace
     where c.conrelid = relation and c.contype = 'f' and cardinality(c.conkey) = 1 and rn.nspname = 'public';
    if args is null then
        return;
    end if;
    execute format('create trigger guard_references before insert or update on %s '
                   'for each row execute function public.check_row_references(%s)', relation, args);
end
$$;

select public.guard_references(c.oid)
from pg_class c join pg_namespace n on n.oid = c.relnamespace
where n.nspname = 'public' and c.relkind = 'r';

-- Columns named in the trigger's arguments keep their value on update.
create function public.keep_columns() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
declare
    column_name text;
begin
    if current_user not in ('anon', 'authenticated') then
        return new;
    end if;
    foreach column_name in array tg_argv loop
        if to_jsonb(new) -> column_name is distinct from to_jsonb(old) -> column_name then
            raise exception 'The % of a % row cannot be changed.', column_name, tg_table_name
                using errcode = '42501';
        end if;
    end loop;
    return new;
end
$$;

-- A profile's address changes only through the auth service, which verifies it first; the
-- account's administrator flag is not the account holder's to set.
create trigger profiles_keep_columns before update on public.profiles
    for each row execute function public.keep_columns('id', 'email', 'is_admin');
-- A place in a held slot is not moved to another slot or person; the slot's owner removes it
-- and adds another.
create trigger time_slot_members_keep_columns before update on public.time_slot_members
    for each row execute function public.keep_columns('slot_id', 'user_id');

revoke execute on function public.check_row_references() from public, anon, authenticated, service_role;
revoke execute on function public.guard_references(regclass) from public, anon, authenticated, service_role;
revoke execute on function public.keep_columns() from public, anon, authenticated, service_role;
