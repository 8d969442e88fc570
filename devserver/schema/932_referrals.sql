-- Referrals: each user's personal code and the people who signed up with it. A user reads only
-- their own code and the referrals where they are the referrer; only the backend (the service
-- role) records sign-ups, conversions and rewards.

create table public.referral_codes (
    user_id uuid primary key references public.profiles (id) on delete cascade,
    code text not null unique,
    created_at timestamptz not null default now()
);

create table public.referrals (
    id uuid primary key default gen_random_uuid(),
    referrer_id uuid not null references public.profiles (id) on delete cascade,
    referred_user_id uuid references public.profiles (id) on delete set null,
    referred_email text,
    status text not null default 'signed_up',
    signed_up_at timestamptz not null default now(),
    converted_at timestamptz,
    reward_cents integer not null default 0,
    credited_at timestamptz
);
create index referrals_referrer_idx on public.referrals (referrer_id, signed_up_at desc);

alter table public.referral_codes enable row level security;
alter table public.referrals enable row level security;

create policy referral_codes_own on public.referral_codes for select to authenticated
    using (user_id = auth.uid());
create policy referrals_own on public.referrals for select to authenticated
    using (referrer_id = auth.uid());

grant select on public.referral_codes, public.referrals to anon, authenticated;
revoke insert, update, delete, truncate on public.referral_codes, public.referrals from anon, authenticated;
grant select, insert, update, delete on public.referral_codes, public.referrals to service_role;

select public.guard_references('public.referral_codes');
select public.guard_references('public.referrals');

-- The caller's code, made on the first ask: eight letters and digits that are easy to read
-- aloud (no 0/O or 1/I).
create function public.get_or_create_referral_code() returns text
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    alphabet constant text := 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
    found_code text;
    candidate text;
begin
    select c.code into found_code from public.referral_codes c where c.user_id = me;
    if found_code is not null then
        return found_code;
    end if;
    loop
        select string_agg(substr(alphabet, 1 + (get_byte(b, i) % length(alphabet)), 1), '' order by i)
        into candidate
        from (select extensions.gen_random_bytes(8) as b) bytes, generate_series(0, 7) as i;
        begin
            insert into public.referral_codes (user_id, code) values (me, candidate);
            return candidate;
        exception when unique_violation then
            -- Another code made meanwhile wins; a clash with someone else's code tries again.
            select c.code into found_code from public.referral_codes c where c.user_id = me;
            if found_code is not null then
                return found_code;
            end if;
        end;
    end loop;
end
$$;

-- The caller's totals: everyone who signed up with the code, those who converted, the rewards
-- of the converted ones (earned) and the part of them already credited.
create function public.get_referral_summary() returns jsonb
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    return (select jsonb_build_object(
                'code', (select c.code from public.referral_codes c where c.user_id = me),
                'signed_up', count(*),
                'converted', count(*) filter (where r.status = 'converted'),
                'earned_cents', coalesce(sum(r.reward_cents) filter (where r.status = 'converted'), 0),
                'credited_cents', coalesce(sum(r.reward_cents) filter (where r.status = 'converted'
                                                                         and r.credited_at is not null), 0))
            from public.referrals r where r.referrer_id = me);
end
$$;

revoke execute on function public.get_or_create_referral_code() from public, anon;
revoke execute on function public.get_referral_summary() from public, anon;
grant execute on function public.get_or_create_referral_code() to authenticated, service_role;
grant execute on function public.get_referral_summary() to authenticated, service_role;
