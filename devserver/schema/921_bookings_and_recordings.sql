-- Bookings made through booking links, the people attending them, and notetaker recordings.
-- The app only reads these: bookings come from the public booking page and recordings from
-- the notetaker, both writing with the service role.

create table public.bookings (
    id uuid primary key default gen_random_uuid(),
    booking_link_id uuid not null references public.booking_links (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    guest_name text not null,
    guest_email text not null,
    guest_phone text,
    guest_notes text,
    guest_timezone text not null default 'Europe/Rome',
    answers jsonb not null default '{}',
    hidden_fields jsonb not null default '{}',
    start_time timestamptz not null,
    end_time timestamptz not null,
    status text not null default 'confirmed',
    meeting_url text,
    assigned_host_id uuid references public.profiles (id) on delete set null,
    cancel_token text unique default replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''),
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    check (end_time >= start_time)
);
create index bookings_booking_link_id_idx on public.bookings (booking_link_id);
create index bookings_workspace_start_idx on public.bookings (workspace_id, start_time desc);
create trigger bookings_touch before update on public.bookings
    for each row execute function public.touch_updated_at();

-- A booking belongs to its link's workspace, whatever the writer says.
create function public.booking_workspace_from_link() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    select l.workspace_id into new.workspace_id from public.booking_links l where l.id = new.booking_link_id;
    return new;
end
$$;
create trigger bookings_workspace before insert or update of booking_link_id, workspace_id on public.bookings
    for each row execute function public.booking_workspace_from_link();

create table public.booking_attendees (
    booking_id uuid not null references public.bookings (id) on delete cascade,
    user_id uuid not null references public.profiles (id) on delete cascade,
    primary key (booking_id, user_id)
);

create table public.meeting_recordings (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    created_by uuid references public.profiles (id) on delete set null,
    title text not null default 'Meeting',
    platform text not null default 'google_meet',
    status text not null default 'scheduled',
    error text,
    started_at timestamptz,
    ended_at timestamptz,
    scheduled_start timestamptz,
    duration_minutes integer,
    summary text,
    participants text[],
    transcript jsonb,
    transcript_line_count integer,
    video_url text,
    meeting_url text,
    source_event_id text,
    has_speech boolean,
    shared boolean not null default false,
    created_at timestamptz not null default now()
);
create index meeting_recordings_workspace_id_idx on public.meeting_recordings (workspace_id, created_at desc);
create index meeting_recordings_meeting_url_idx on public.meeting_recordings (meeting_url);
create index meeting_recordings_source_event_id_idx on public.meeting_recordings (source_event_id);

alter table public.bookings enable row level security;
alter table public.booking_attendees enable row level security;
alter table public.meeting_recordings enable row level security;

create policy bookings_select on public.bookings for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy booking_attendees_select on public.booking_attendees for select to authenticated
    using (booking_id in (select b.id from public.bookings b));
create policy meeting_recordings_select on public.meeting_recordings for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));

grant select on public.bookings, public.booking_attendees, public.meeting_recordings to anon, authenticated;
revoke insert, update, delete, truncate on public.bookings, public.booking_attendees, public.meeting_recordings
    from anon, authenticated;
grant select, insert, update, delete on public.bookings, public.booking_attendees, public.meeting_recordings
    to service_role;
revoke execute on function public.booking_workspace_from_link() from public, anon, authenticated, service_role;
