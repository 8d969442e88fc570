-- Procedures of the calendar: unified items, held slots, answers to events, busy times.

-- How much of `person`'s calendar the signed-in user may see: 'details', 'busy' or 'hidden'.
create function public.calendar_sight(person uuid) returns text
    language sql stable security definer set search_path = public, pg_temp as $$
    select case
        when person = auth.uid() then 'details'
        when not public.shares_workspace(person) then 'hidden'
        else coalesce((select p.calendar_visibility from public.profiles p where p.id = person), 'busy')
    end
$$;

create function public.held_time_slots(p_user uuid, p_from timestamptz, p_to timestamptz)
    returns setof public.time_slots
    language sql stable set search_path = public, pg_temp as $$
    select s.* from public.time_slots s
    where s.start_time < p_to and s.end_time > p_from
      and (s.user_id = p_user
           or exists (select 1 from public.time_slot_members m
                      where m.slot_id = s.id and m.user_id = p_user and m.status <> 'declined'))
    order by s.start_time, s.id
$$;

create function public.calendar_items(p_user uuid, p_from timestamptz, p_to timestamptz)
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
    select 'event-' || e.id::text, 'event', e.id, null::uuid,
           case when sight = 'details' then e.title else 'Busy' end,
           e.start_time, e.end_time, e.is_all_day,
           case when e.color is not null then 'calendar' else 'none' end, e.color,
           case when e.booking_id is not null then 'booking'
                when e.synced_from_google then 'google'
                when e.user_id = auth.uid() then 'self' else 'teammate' end,
           'planned', null::text,
           e.user_id = auth.uid()
    from public.calendar_events e
    where e.start_time < p_to and e.end_time > p_from
      and (e.user_id = p_user
           or (select lower(pr.email) from public.profiles pr where pr.id = p_user)
              = any (select lower(g) from unnest(e.guest_emails) g))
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

-- Stores the signed-in user's answer to an event they may see or are a guest of,
-- and tells the organiser.
create function public.respond_to_event(p_event_id uuid, p_response text) returns void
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
    select lower(p.email), coalesce(nullif(p.full_name, ''), p.email) into my_email, my_name
    from public.profiles p where p.id = me;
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

-- Busy ranges of the given people the signed-in user shares a workspace with. Titles
-- show only where the person lets teammates see details.
create function public.busy_of(people uuid[], p_start timestamptz, p_end timestamptz)
    returns table (user_id uuid, start_time timestamptz, end_time timestamptz, title text, source text)
    language sql stable security definer set search_path = public, pg_temp as $$
    with visible as (
        select u as id, public.calendar_sight(u) as sight
        from unnest(people) as u
    )
    select * from (
        select b.user_id, b.start_time, b.end_time,
               case when v.sight = 'details' then t.title end, 'block'
        from public.calendar_blocks b
        join visible v on v.id = b.user_id and v.sight <> 'hidden'
        left join public.tasks t on t.id = b.task_id
        where b.start_time < p_end and b.end_time > p_start
        union all
        select e.user_id, e.start_time, e.end_time,
               case when v.sight = 'details' then e.title end,
               case when e.synced_from_google then 'google' else 'event' end
        from public.calendar_events e
        join visible v on v.id = e.user_id and v.sight <> 'hidden'
        where e.start_time < p_end and e.end_time > p_start
        union all
        select s.user_id, s.start_time, s.end_time,
               case when v.sight = 'details' then s.title end, 'slot'
        from public.time_slots s
        join visible v on v.id = s.user_id and v.sight <> 'hidden'
        where s.start_time < p_end and s.end_time > p_start
    ) busy
    order by 1, 2
$$;

create function public.get_team_busy(p_workspace_id uuid, p_start timestamptz, p_end timestamptz)
    returns table (user_id uuid, start_time timestamptz, end_time timestamptz, title text, source text)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return query select * from public.busy_of(
        array(select m.user_id from public.workspace_members m where m.workspace_id = p_workspace_id),
        p_start, p_end);
end
$$;

create function public.get_people_busy(p_user_ids text[], p_start timestamptz, p_end timestamptz)
    returns table (user_id uuid, start_time timestamptz, end_time timestamptz, title text, source text)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    return query select * from public.busy_of(
        array(select lower(btrim(x))::uuid from unnest(coalesce(p_user_ids, '{}')) x
              where lower(btrim(x)) ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'),
        p_start, p_end);
end
$$;

-- Tasks with a calendar block for the given person from the given moment on.
create function public.get_member_scheduled_task_ids(p_user_id uuid, p_from timestamptz)
    returns table (task_id uuid, end_time timestamptz)
    language sql stable set search_path = public, pg_temp as $$
    select b.task_id, max(b.end_time)
    from public.calendar_blocks b
    where b.user_id = p_user_id and b.task_id is not null and b.end_time >= p_from
    group by b.task_id
    order by 2
$$;

create function public.member_task_blocks(p_workspace_id uuid, p_user_id uuid, p_start timestamptz, p_end timestamptz)
    returns table (task_id uuid, start_time timestamptz, end_time timestamptz, title text)
    language sql stable set search_path = public, pg_temp as $$
    select b.task_id, b.start_time, b.end_time, t.title
    from public.calendar_blocks b
    join public.tasks t on t.id = b.task_id
    join public.projects p on p.id = t.project_id and p.workspace_id = p_workspace_id
    where b.user_id = p_user_id and b.start_time < p_end and b.end_time > p_start
    order by b.start_time
$$;

-- Tells a teammate that the signed-in user booked time for them.
create function public.notify_scheduled_for(p_user_id uuid, p_count integer, p_task_id uuid default null)
    returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    actor text;
    t public.tasks;
begin
    if p_user_id = me or coalesce(p_count, 0) < 1 then
        return;
    end if;
    if not public.shares_workspace(p_user_id) then
        raise exception 'That person is not a teammate.' using errcode = '42501';
    end if;
    if p_task_id is not null then
        if not public.can_access_task(p_task_id) then
            raise exception 'Task not found.' using errcode = 'P0002';
        end if;
        select * into t from public.tasks where id = p_task_id;
    end if;
    select coalesce(nullif(full_name, ''), email) into actor from public.profiles where id = me;
    insert into public.notifications (user_id, actor_id, workspace_id, type, title, body, task_id, project_id)
    values (p_user_id, me, public.project_workspace(t.project_id), 'scheduled',
            coalesce(actor, 'A teammate') || ' booked time for you',
            case when p_count = 1 then coalesce(t.title, '1 task') else p_count || ' tasks' end,
            t.id, t.project_id);
end
$$;
