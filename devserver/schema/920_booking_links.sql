-- Booking links (the pages outsiders book time through) and their hosts.

create table public.booking_links (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    owner_id uuid not null references public.profiles (id) on delete cascade,
    type text not null default 'one_on_one',
    slug text not null,
    title text not null,
    description text,
    duration_minutes integer not null default 30,
    buffer_before_minutes integer not null default 0,
    buffer_after_minutes integer not null default 0,
    min_notice_minutes integer not null default 60,
    max_days_ahead integer not null default 60,
    slot_granularity_minutes integer not null default 30,
    location_type text not null default 'google_meet',
    location_value text,
    is_active boolean not null default true,
    phone_required boolean not null default false,
    reminders jsonb not null default '[]',
    questions jsonb not null default '[]',
    hidden_fields jsonb not null default '[]',
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
-- Addresses are one namespace across all workspaces, whatever their case.
create unique index booking_links_slug_idx on public.booking_links (lower(slug));
create index booking_links_workspace_id_idx on public.booking_links (workspace_id);
create index booking_links_owner_id_idx on public.booking_links (owner_id);
create trigger booking_links_touch before update on public.booking_links
    for each row execute function public.touch_updated_at();

create table public.booking_link_participants (
    booking_link_id uuid not null references public.booking_links (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    weight integer not null default 1 check (weight >= 0),
    is_required boolean not null default true,
    primary key (booking_link_id, user_id)
);
create index booking_link_participants_user_id_idx on public.booking_link_participants (user_id);

-- Links the caller may change: their own, or any of a workspace they manage. Runs with the
-- caller's rights, so it only ever sees links the caller can read.
create function public.my_writable_booking_link_ids() returns setof uuid
    language sql stable set search_path = public, pg_temp as $$
    select l.id from public.booking_links l
    where l.owner_id = auth.uid() or public.is_workspace_manager(l.workspace_id)
$$;

alter table public.booking_links enable row level security;
alter table public.booking_link_participants enable row level security;

create policy booking_links_select on public.booking_links for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy booking_links_insert on public.booking_links for insert to authenticated
    with check (workspace_id in (select public.my_workspace_ids())
                and exists (select 1 from public.workspace_members m
                            where m.workspace_id = booking_links.workspace_id and m.user_id = booking_links.owner_id));
create policy booking_links_update on public.booking_links for update to authenticated
    using (workspace_id in (select public.my_workspace_ids())
           and (owner_id = auth.uid() or public.is_workspace_manager(workspace_id)))
    with check (workspace_id in (select public.my_workspace_ids())
                and exists (select 1 from public.workspace_members m
                            where m.workspace_id = booking_links.workspace_id and m.user_id = booking_links.owner_id));
create policy booking_links_delete on public.booking_links for delete to authenticated
    using (workspace_id in (select public.my_workspace_ids())
           and (owner_id = auth.uid() or public.is_workspace_manager(workspace_id)));

create policy booking_link_participants_select on public.booking_link_participants for select to authenticated
    using (booking_link_id in (select l.id from public.booking_links l));
create policy booking_link_participants_insert on public.booking_link_participants for insert to authenticated
    with check (booking_link_id in (select public.my_writable_booking_link_ids())
                and exists (select 1 from public.booking_links l
                            join public.workspace_members m on m.workspace_id = l.workspace_id
                            where l.id = booking_link_participants.booking_link_id
                              and m.user_id = booking_link_participants.user_id));
create policy booking_link_participants_update on public.booking_link_participants for update to authenticated
    using (booking_link_id in (select public.my_writable_booking_link_ids()))
    with check (booking_link_id in (select public.my_writable_booking_link_ids())
                and exists (select 1 from public.booking_links l
                            join public.workspace_members m on m.workspace_id = l.workspace_id
                            where l.id = booking_link_participants.booking_link_id
                              and m.user_id = booking_link_participants.user_id));
create policy booking_link_participants_delete on public.booking_link_participants for delete to authenticated
    using (booking_link_id in (select public.my_writable_booking_link_ids()));

-- Whether an address is free across every workspace; `p_link_id` names the link being edited,
-- whose own address does not count as taken. Sees all links, so it answers only yes or no.
create function public.booking_slug_available(p_slug text, p_link_id uuid default null) returns boolean
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    return not exists (select 1 from public.booking_links l
                       where lower(l.slug) = lower(btrim(coalesce(p_slug, '')))
                         and (p_link_id is null or l.id <> p_link_id));
end
$$;

grant select, insert, update, delete on public.booking_links, public.booking_link_participants
    to anon, authenticated, service_role;
grant execute on function public.my_writable_booking_link_ids() to anon, authenticated, service_role;
grant execute on function public.booking_slug_available(text, uuid) to authenticated, service_role;
revoke execute on function public.booking_slug_available(text, uuid) from public, anon;
