-- Row rules that held too little: notifications in someone else's name, calendar details past
-- their owner's choice, answers for someone else's address, scheduled chat messages before
-- they go out, and repeating series that could search for ever.

-- Anyone may notify a teammate, but only in their own name and within a workspace both share.
drop policy notifications_insert on public.notifications;
create policy notifications_insert on public.notifications for insert to authenticated
    with check (actor_id = auth.uid()
                and workspace_id in (select public.my_workspace_ids())
                and exists (select 1 from public.workspace_members m
                            where m.workspace_id = notifications.workspace_id and m.user_id = notifications.user_id));

-- Calendar events: a teammate's event shows in full only when its owner lets teammates see
-- details; otherwise their time shows as busy through the calendar procedures.
create function public.my_detail_teammate_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select p.id from public.profiles p
    where p.id in (select public.my_teammate_ids()) and p.calendar_visibility = 'details'
    union
    select auth.uid() where auth.uid() is not null
$$;

drop policy calendar_events_select on public.calendar_events;
create policy calendar_events_select on public.calendar_events for select to authenticated
    using (user_id = auth.uid()
           or (workspace_id in (select public.my_workspace_ids()) and user_id in (select public.my_detail_teammate_ids())));

-- The events on `p_user`'s calendar the signed-in user may place: their own and those of
-- workspaces they share. A title shows only where both the calendar's and the event's owner
-- let the viewer see details, or the viewer is a guest.
create function public.calendar_events_in_view(p_user uuid, p_from timestamptz, p_to timestamptz)
    returns table (id uuid, owner_id uuid, title text, start_time timestamptz, end_time timestamptz,
                   is_all_day boolean, color text, booking_id uuid, synced_from_google boolean)
    language sql stable security definer set search_path = public, pg_temp as $$
    with viewer as (
        select lower(p.email) as email from public.profiles p where p.id = auth.uid()
    ), person as (
        select lower(p.email) as email, public.calendar_sight(p_user) as sight
        from public.profiles p where p.id = p_user
    )
    select e.id, e.user_id,
           case when person.sight = 'details'
                     and (e.user_id in (select public.my_detail_teammate_ids())
                          or (select email from viewer) = any (select lower(g) from unnest(e.guest_emails) g))
                then e.title else 'Busy' end,
           e.start_time, e.end_time, e.is_all_day, e.color, e.booking_id, e.synced_from_google
    from public.calendar_events e, person
    where person.sight <> 'hidden'
      and e.start_time < p_to and e.end_time > p_from
      and (e.user_id = auth.uid()
           or (e.workspace_id is not null and e.workspace_id in (select public.my_workspace_ids())))
      and (e.user_id = p_user or person.email = any (select lower(g) from unnest(e.guest_emails) g))
$$;

create or replace function public.calendar_items(p_user uuid, p_from timestamptz, p_to timestamptz)
    returns table (id text, kind text, ref_id uuid, task_id uuid, title text, start_at timestamptz,
                   end_at timestamptz, all_day boolean, accent_source text, accent_hex text,
                   origin text, state text, container_id text, editable boolean)
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    sight text := public.calendar_sight(p_user);
    who text := case when p_user = auth.uid() then 'self' else 'teammate' end;
begin
    if sight = 'hidden' then
        return;
    end if;
    return query
    select 'block-' || b.id::text, 'block', b.id, b.task_id,
           case when sight = 'details' then coalesce(t.title, case when b.source = 'focus' then 'Focus' else 'Busy' end)
                else 'Busy' end,
           b.start_time, b.end_time, false,
           case when p.id is not null then 'project' else 'none' end, p.color,
           who,
           case when t.status = 'done' then 'done' when b.source = 'focus' then 'focus' else 'planned' end,
           (select 'slot-' || s.id::text from public.time_slots s
            where s.user_id = b.user_id and s.start_time <= b.start_time and s.end_time >= b.end_time
            order by s.start_time limit 1),
           b.user_id = auth.uid() or (b.task_id is not null and public.can_access_task(b.task_id))
    from public.calendar_blocks b
    left join public.tasks t on t.id = b.task_id
    left join public.projects p on p.id = t.project_id
    where b.user_id = p_user and b.start_time < p_to and b.end_time > p_from
    union all
    select 'event-' || e.id::text, 'event', e.id, null::uuid, e.title,
           e.start_time, e.end_time, e.is_all_day,
           case when e.color is not null then 'calendar' else 'none' end, e.color,
           case when e.booking_id is not null then 'booking'
                when e.synced_from_google then 'google'
                when e.owner_id = auth.uid() then 'self' else 'teammate' end,
           'planned', null::text,
           e.owner_id = auth.uid()
    from public.calendar_events_in_view(p_user, p_from, p_to) e
    union all
    select 'slot-' || s.id::text, 'slot', s.id, null::uuid,
           case when sight = 'details' then s.title else 'Busy' end,
           s.start_time, s.end_time, false,
           case when s.color is not null then 'slot' when a.color is not null then 'area' else 'none' end,
           coalesce(s.color, a.color),
           who, 'planned', null::text,
           s.user_id = auth.uid()
    from public.held_time_slots(p_user, p_from, p_to) s
    left join public.project_areas a on a.id = s.area_id
    order by 6, 1;
end
$$;

-- An answer is given under the signed-in user's verified sign-in address, never a profile
-- text the user typed.
create or replace function public.respond_to_event(p_event_id uuid, p_response text) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    my_email text;
    my_name text;
    e public.calendar_events;
begin
    if p_response is null or p_response not in ('accepted', 'tentative', 'declined') then
        raise exception 'The answer must be accepted, tentative or declined.' using errcode = '22023';
    end if;
    select lower(u.email) into my_email from auth.users u where u.id = me and u.email_confirmed_at is not null;
    select coalesce(nullif(p.full_name, ''), p.email) into my_name from public.profiles p where p.id = me;
    select * into e from public.calendar_events where id = p_event_id;
    if not found or not (public.can_access_event(e.id)
                         or my_email = any (select lower(g) from unnest(e.guest_emails) g)) then
        raise exception 'Event not found.' using errcode = 'P0002';
    end if;
    insert into public.calendar_event_responses (event_id, user_id, email, response)
    values (e.id, me, coalesce(my_email, me::text), p_response)
    on conflict (event_id, email)
    do update set response = excluded.response, user_id = excluded.user_id, responded_at = now();
    if e.user_id <> me then
        insert into public.notifications (user_id, actor_id, workspace_id, type, title, body)
        values (e.user_id, me, e.workspace_id, 'event_response',
                coalesce(my_name, 'A guest') || ' ' || p_response || ' ' || e.title, null);
    end if;
end
$$;

-- Team chat: a scheduled message stays its author's until it goes out, inside the procedures
-- as in the table's own rule.
create function public.chat_readable(m public.team_chat_messages) returns boolean
    language sql stable set search_path = public, pg_temp as $$
    select m.deleted_at is null and (public.chat_delivered_at(m) is not null or m.author_id = auth.uid())
$$;

create or replace function public.chat_message(p_message uuid) returns public.team_chat_messages
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages;
begin
    perform public.require_user();
    select * into msg from public.team_chat_messages m where m.id = p_message and public.chat_readable(m);
    if not found or not public.can_access_channel(msg.channel_id) then
        raise exception 'Message not found.' using errcode = 'P0002';
    end if;
    return msg;
end
$$;

create or replace function public.chat_messages_room(p_messages uuid[]) returns public.team_chat_channels
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    rooms uuid[];
begin
    select array_agg(distinct m.channel_id) into rooms
    from public.team_chat_messages m where m.id = any (coalesce(p_messages, '{}')) and public.chat_readable(m);
    if rooms is null or cardinality(rooms) <> 1 then
        raise exception 'Pick messages of one room.' using errcode = '22023';
    end if;
    return public.chat_room(rooms[1]);
end
$$;

create or replace function public.chat_messages_transcript(p_messages uuid[]) returns text
    language sql stable set search_path = public, pg_temp as $$
    select string_agg(coalesce(nullif(p.full_name, ''), p.email, 'Someone') || ': ' || m.body, E'\n'
                      order by m.created_at)
    from public.team_chat_messages m left join public.profiles p on p.id = m.author_id
    where m.id = any (p_messages) and public.chat_readable(m)
$$;

create or replace function public.team_chat_messages_to_task(p_messages uuid[], p_title text) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels;
    project uuid;
    task uuid;
begin
    if coalesce(btrim(p_title), '') = '' then
        raise exception 'A task needs a title.' using errcode = '22023';
    end if;
    room := public.chat_messages_room(p_messages);
    project := room.project_id;
    if project is null or not public.can_access_project(project) then
        project := public.workspace_inbox(room.workspace_id);
    end if;
    insert into public.tasks (project_id, title, description, created_by)
    values (project, btrim(p_title), public.chat_messages_transcript(p_messages), me)
    returning id into task;
    update public.team_chat_messages m set task_id = task
    where m.id = any (p_messages) and m.channel_id = room.id and public.chat_readable(m);
    return task;
end
$$;

create or replace function public.team_chat_messages_to_knowledge(p_messages uuid[], p_title text,
                                                                  p_type text default 'note')
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels;
    entry uuid;
begin
    if coalesce(btrim(p_title), '') = '' then
        raise exception 'An entry needs a title.' using errcode = '22023';
    end if;
    room := public.chat_messages_room(p_messages);
    insert into public.knowledge_entries (workspace_id, title, body, type, created_by)
    values (room.workspace_id, btrim(p_title), coalesce(public.chat_messages_transcript(p_messages), ''),
            case when p_type in ('question', 'solution', 'note') then p_type else 'note' end, me)
    returning id into entry;
    update public.team_chat_messages m set knowledge_id = entry
    where m.id = any (p_messages) and m.channel_id = room.id and public.chat_readable(m);
    return entry;
end
$$;

-- Repeating series: arguments a caller can pass directly are checked, and the search for the
-- next day skips whole periods the interval leaves out, so it ends quickly whatever it is given.
alter table public.task_series
    add constraint task_series_recur_interval_max check (recur_interval <= 1000) not valid,
    add constraint task_series_byweekday_range check (byweekday <@ array[0, 1, 2, 3, 4, 5, 6]) not valid,
    add constraint task_series_bymonthday_range check (bymonthday between 1 and 31) not valid;

create or replace function public.series_next_day(s public.task_series, after date) returns date
    language plpgsql immutable set search_path = public, pg_temp as $$
declare
    step integer := coalesce(s.recur_interval, 1);
    d date;
    horizon date;
    skip integer;
begin
    if s.dtstart is null then
        raise exception 'A series needs a first day.' using errcode = '22023';
    end if;
    if step < 1 or step > 1000 then
        raise exception 'The interval must be between 1 and 1000.' using errcode = '22023';
    end if;
    if s.byweekday is not null and not s.byweekday <@ array[0, 1, 2, 3, 4, 5, 6] then
        raise exception 'Weekdays run from 0 (Sunday) to 6 (Saturday).' using errcode = '22023';
    end if;
    if s.bymonthday is not null and s.bymonthday not between 1 and 31 then
        raise exception 'The day of the month must be between 1 and 31.' using errcode = '22023';
    end if;
    if s.end_type = 'after_count' and coalesce(s.occurrences_made, 0) >= coalesce(s.occurrence_limit, 0) then
        return null;
    end if;
    d := greatest(s.dtstart, coalesce(after + 1, s.dtstart));
    horizon := d + (400 * step);
    while d <= horizon loop
        if s.end_type = 'on_date' and s.end_date is not null and d > s.end_date then
            return null;
        end if;
        case s.freq
        when 'daily' then
            skip := (d - s.dtstart) % step;
            if skip <> 0 then
                d := d + (step - skip);
                continue;
            end if;
        when 'monthly' then
            skip := ((extract(year from d)::integer * 12 + extract(month from d)::integer)
                   - (extract(year from s.dtstart)::integer * 12 + extract(month from s.dtstart)::integer)) % step;
            if skip <> 0 then
                d := (date_trunc('month', d) + make_interval(months => step - skip))::date;
                continue;
            end if;
        when 'yearly' then
            skip := (extract(year from d)::integer - extract(year from s.dtstart)::integer) % step;
            if skip <> 0 then
                d := make_date(extract(year from d)::integer + step - skip, 1, 1);
                continue;
            end if;
            if extract(month from d) <> extract(month from s.dtstart) then
                d := case when extract(month from d) < extract(month from s.dtstart)
                          then make_date(extract(year from d)::integer, extract(month from s.dtstart)::integer, 1)
                          else make_date(extract(year from d)::integer + 1, 1, 1) end;
                continue;
            end if;
        else
            skip := (((d - extract(dow from d)::integer) - (s.dtstart - extract(dow from s.dtstart)::integer)) / 7) % step;
            if skip <> 0 then
                d := (d - extract(dow from d)::integer) + 7 * (step - skip);
                continue;
            end if;
        end case;
        if public.series_matches(s, d) then
            return d;
        end if;
        d := d + 1;
    end loop;
    return null;
end
$$;
