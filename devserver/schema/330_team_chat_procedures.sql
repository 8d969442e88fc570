-- Procedures of team chat and live presence. Team chat tables are written only
-- here; every procedure checks that the signed-in user may reach the room.

create function public.chat_room(p_channel uuid) returns public.team_chat_channels
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    room public.team_chat_channels;
begin
    perform public.require_user();
    select * into room from public.team_chat_channels where id = p_channel;
    if not found or not public.can_access_channel(p_channel) then
        raise exception 'Room not found.' using errcode = 'P0002';
    end if;
    return room;
end
$$;

-- The one room the given messages belong to (raises unless they all share a room the caller
-- can reach). Runs as its caller, so a direct call sees only readable messages.
create function public.chat_messages_room(p_messages uuid[]) returns public.team_chat_channels
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    rooms uuid[];
begin
    select array_agg(distinct m.channel_id) into rooms
    from public.team_chat_messages m where m.id = any (coalesce(p_messages, '{}')) and m.deleted_at is null;
    if rooms is null or cardinality(rooms) <> 1 then
        raise exception 'Pick messages of one room.' using errcode = '22023';
    end if;
    return public.chat_room(rooms[1]);
end
$$;

-- The given messages as "Author: text" lines, oldest first, for filing them elsewhere.
create function public.chat_messages_transcript(p_messages uuid[]) returns text
    language sql stable set search_path = public, pg_temp as $$
    select string_agg(coalesce(nullif(p.full_name, ''), p.email, 'Someone') || ': ' || m.body, E'\n'
                      order by m.created_at)
    from public.team_chat_messages m left join public.profiles p on p.id = m.author_id
    where m.id = any (p_messages) and m.deleted_at is null
$$;

create function public.chat_message(p_message uuid) returns public.team_chat_messages
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages;
begin
    perform public.require_user();
    select * into msg from public.team_chat_messages where id = p_message and deleted_at is null;
    if not found or not public.can_access_channel(msg.channel_id) then
        raise exception 'Message not found.' using errcode = 'P0002';
    end if;
    return msg;
end
$$;

create function public.chat_join(p_channel uuid, p_user uuid) returns void
    language sql volatile security definer set search_path = public, pg_temp as $$
    insert into public.team_chat_members (channel_id, user_id) values (p_channel, p_user)
    on conflict (channel_id, user_id) do nothing
$$;

-- Urgent messages and calls a user may still send today (UTC day).
create function public.chat_urgent_used(p_user uuid) returns integer
    language sql stable security definer set search_path = public, pg_temp as $$
    select (select count(*) from public.team_chat_messages m
            where m.author_id = p_user and m.urgent and m.created_at >= date_trunc('day', now()))::integer
         + (select count(*) from public.team_chat_calls c
            where c.caller_id = p_user and c.urgent and c.created_at >= date_trunc('day', now()))::integer
$$;

create function public.team_chat_urgent_left() returns integer
    language sql stable security definer set search_path = public, pg_temp as $$
    select greatest(3 - public.chat_urgent_used(public.require_user()), 0)
$$;

create function public.team_chat_open(p_workspace uuid default null) returns boolean
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := auth.uid();
begin
    if me is null or p_workspace is null or not public.is_workspace_member(p_workspace) then
        return false;
    end if;
    -- A workspace's chat starts with one open channel.
    if not exists (select 1 from public.team_chat_channels where workspace_id = p_workspace and kind <> 'direct') then
        insert into public.team_chat_channels (workspace_id, kind, name, created_by)
        values (p_workspace, 'channel', 'general', me)
        on conflict do nothing;
    end if;
    return true;
end
$$;

create function public.team_chat_open_direct(p_workspace uuid, p_other uuid) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    key text;
    room uuid;
begin
    if not public.is_workspace_member(p_workspace)
       or not exists (select 1 from public.workspace_members
                      where workspace_id = p_workspace and user_id = p_other) then
        raise exception 'That person is not in this workspace.' using errcode = '42501';
    end if;
    key := least(me::text, p_other::text) || ':' || greatest(me::text, p_other::text);
    select id into room from public.team_chat_channels where workspace_id = p_workspace and direct_key = key;
    if room is null then
        insert into public.team_chat_channels (workspace_id, kind, direct_key, private, created_by)
        values (p_workspace, 'direct', key, true, me)
        on conflict (workspace_id, direct_key) do nothing
        returning id into room;
        if room is null then
            select id into room from public.team_chat_channels where workspace_id = p_workspace and direct_key = key;
        end if;
    end if;
    perform public.chat_join(room, me);
    perform public.chat_join(room, p_other);
    return room;
end
$$;

create function public.team_chat_create_channel(p_workspace uuid, p_name text, p_project uuid default null,
                                                p_private boolean default false, p_members uuid[] default '{}',
                                                p_section uuid default null) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room uuid;
begin
    if not public.is_workspace_member(p_workspace) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    if p_name is null or p_name !~ '^[[:alnum:]-]{1,80}$' then
        raise exception 'Channel names use letters, numbers and dashes.' using errcode = '22023';
    end if;
    if exists (select 1 from public.team_chat_channels
               where workspace_id = p_workspace and kind <> 'direct' and archived_at is null
                 and lower(name) = lower(p_name)) then
        raise exception 'A channel of that name already exists.' using errcode = '23505';
    end if;
    if p_project is not null and public.project_workspace(p_project) is distinct from p_workspace then
        raise exception 'Project not found.' using errcode = '22023';
    end if;
    if p_section is not null and not exists (select 1 from public.team_chat_sections
                                             where id = p_section and workspace_id = p_workspace) then
        raise exception 'Section not found.' using errcode = '22023';
    end if;
    insert into public.team_chat_channels (workspace_id, kind, name, project_id, private, section_id, created_by)
    values (p_workspace, 'channel', p_name, p_project, coalesce(p_private, false), p_section, me)
    returning id into room;
    perform public.chat_join(room, me);
    if coalesce(p_private, false) then
        insert into public.team_chat_members (channel_id, user_id)
        select room, m.user_id from public.workspace_members m
        where m.workspace_id = p_workspace and m.user_id = any (coalesce(p_members, '{}'))
        on conflict do nothing;
    end if;
    return room;
end
$$;

create function public.team_chat_save_section(p_workspace uuid, p_name text, p_section uuid default null)
    returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    clean text := btrim(coalesce(p_name, ''));
    section uuid;
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    if clean = '' then
        raise exception 'A section needs a name.' using errcode = '22023';
    end if;
    if p_section is null then
        insert into public.team_chat_sections (workspace_id, name, position)
        values (p_workspace, clean,
                coalesce((select max(position) + 1 from public.team_chat_sections where workspace_id = p_workspace), 0))
        returning id into section;
    else
        update public.team_chat_sections set name = clean
        where id = p_section and workspace_id = p_workspace
        returning id into section;
        if section is null then
            raise exception 'Section not found.' using errcode = 'P0002';
        end if;
    end if;
    return section;
end
$$;

create function public.team_chat_delete_section(p_section uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    delete from public.team_chat_sections s
    where s.id = p_section and public.is_workspace_member(s.workspace_id);
end
$$;

create function public.team_chat_order_sections(p_workspace uuid, p_sections uuid[]) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    update public.team_chat_sections s set position = o.ord - 1
    from unnest(coalesce(p_sections, '{}')) with ordinality as o(id, ord)
    where s.id = o.id and s.workspace_id = p_workspace;
end
$$;

create function public.team_chat_set_section(p_channel uuid, p_section uuid default null) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    if p_section is not null and not exists (select 1 from public.team_chat_sections
                                             where id = p_section and workspace_id = room.workspace_id) then
        raise exception 'Section not found.' using errcode = 'P0002';
    end if;
    update public.team_chat_channels set section_id = p_section where id = room.id;
end
$$;

create function public.team_chat_add_members(p_channel uuid, p_users uuid[]) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    if room.kind = 'direct' then
        raise exception 'A direct conversation keeps its two people.' using errcode = '22023';
    end if;
    insert into public.team_chat_members (channel_id, user_id)
    select room.id, m.user_id from public.workspace_members m
    where m.workspace_id = room.workspace_id and m.user_id = any (coalesce(p_users, '{}'))
    on conflict do nothing;
end
$$;

create function public.team_chat_remove_member(p_channel uuid, p_user uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    if p_user <> me and room.created_by is distinct from me and not public.is_workspace_admin(room.workspace_id) then
        raise exception 'Only the room''s creator or an admin can remove someone.' using errcode = '42501';
    end if;
    delete from public.team_chat_members where channel_id = room.id and user_id = p_user;
end
$$;

create function public.team_chat_set_notify(p_channel uuid, p_notify text default null) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    if p_notify is not null and p_notify not in ('all', 'mentions', 'none') then
        raise exception 'Notify must be all, mentions or none.' using errcode = '22023';
    end if;
    insert into public.team_chat_members (channel_id, user_id, notify) values (room.id, me, p_notify)
    on conflict (channel_id, user_id) do update set notify = excluded.notify;
end
$$;

create function public.team_chat_set_sound(p_channel uuid, p_path text default null, p_name text default null)
    returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    if p_path is not null and (position(lower(room.id::text) || '/' in p_path) <> 1
                               or p_path like '%..%' or p_path like '%//%') then
        raise exception 'The sound must lie in the room''s own folder.' using errcode = '22023';
    end if;
    update public.team_chat_channels
    set sound_path = p_path, sound_name = case when p_path is null then null else p_name end
    where id = room.id;
end
$$;

-- Size and type of an uploaded chat file, from the storage catalogue when it has them.
create function public.chat_file_facts(p_path text, out size bigint, out mime text)
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    size := 0;
    mime := case lower(substring(p_path from '\.([A-Za-z0-9]+)$'))
        when 'png' then 'image/png' when 'jpg' then 'image/jpeg' when 'jpeg' then 'image/jpeg'
        when 'gif' then 'image/gif' when 'webp' then 'image/webp' when 'heic' then 'image/heic'
        when 'pdf' then 'application/pdf' when 'txt' then 'text/plain' when 'csv' then 'text/csv'
        when 'mp4' then 'video/mp4' when 'mov' then 'video/quicktime' when 'zip' then 'application/zip'
        else 'application/octet-stream' end;
    if to_regclass('storage.objects') is not null then
        begin
            execute 'select coalesce((metadata ->> ''size'')::bigint, 0), coalesce(metadata ->> ''mimetype'', $2)
                     from storage.objects where bucket_id = ''team-chat-files'' and name = $1'
            into size, mime using p_path, mime;
            size := coalesce(size, 0);
        exception when others then
            size := 0;
        end;
    end if;
end
$$;

create function public.team_chat_post(p_channel uuid, p_body text, p_urgent boolean default false,
                                      p_thread uuid default null, p_send_at timestamptz default null,
                                      p_files jsonb default null) returns public.team_chat_messages
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_channel);
    root uuid;
    files jsonb := '[]'::jsonb;
    f jsonb;
    facts record;
    folder text;
    msg public.team_chat_messages;
begin
    if p_thread is not null then
        select coalesce(m.thread_root_id, m.id) into root from public.team_chat_messages m
        where m.id = p_thread and m.channel_id = room.id and m.deleted_at is null;
        if root is null then
            raise exception 'Thread not found.' using errcode = 'P0002';
        end if;
    end if;
    if p_files is not null and jsonb_typeof(p_files) = 'array' then
        folder := lower(room.id::text) || '/' || lower(me::text) || '/';
        for f in select * from jsonb_array_elements(p_files) loop
            if jsonb_typeof(f -> 'path') <> 'string' or position(folder in f ->> 'path') <> 1
               or (f ->> 'path') like '%..%' then
                raise exception 'A file must be uploaded to this room first.' using errcode = '22023';
            end if;
            select * into facts from public.chat_file_facts(f ->> 'path');
            files := files || jsonb_build_array(jsonb_build_object(
                'path', f ->> 'path', 'name', coalesce(f ->> 'name', regexp_replace(f ->> 'path', '^.*/', '')),
                'size', facts.size, 'mime', facts.mime));
        end loop;
    end if;
    if coalesce(btrim(p_body), '') = '' and jsonb_array_length(files) = 0 then
        raise exception 'A message needs text or a file.' using errcode = '22023';
    end if;
    if p_send_at is not null then
        if p_send_at <= now() then
            raise exception 'send_at has passed' using errcode = '22023';
        end if;
        if p_send_at > now() + interval '60 days' then
            raise exception 'send_at is too far ahead' using errcode = '22023';
        end if;
    end if;
    if coalesce(p_urgent, false) and public.chat_urgent_used(me) >= 3 then
        raise exception 'urgent_limit: no urgent messages left today' using errcode = 'P0001';
    end if;
    perform public.chat_join(room.id, me);
    insert into public.team_chat_messages (channel_id, author_id, body, urgent, thread_root_id, attachments,
                                           scheduled, deliver_at)
    values (room.id, me, coalesce(p_body, ''), coalesce(p_urgent, false), root, files,
            p_send_at is not null, p_send_at)
    returning * into msg;
    if p_send_at is null then
        update public.team_chat_channels set last_message_at = msg.created_at where id = room.id;
        update public.team_chat_members set last_read_at = msg.created_at
        where channel_id = room.id and user_id = me;
    end if;
    return msg;
end
$$;

create function public.team_chat_edit(p_message uuid, p_body text) returns public.team_chat_messages
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    if msg.author_id is distinct from auth.uid() then
        raise exception 'Only the author can edit a message.' using errcode = '42501';
    end if;
    if coalesce(btrim(p_body), '') = '' and jsonb_array_length(msg.attachments) = 0 then
        raise exception 'A message needs text or a file.' using errcode = '22023';
    end if;
    update public.team_chat_messages set body = p_body, edited_at = now()
    where id = msg.id returning * into msg;
    return msg;
end
$$;

create function public.team_chat_delete(p_message uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    if msg.author_id is distinct from auth.uid()
       and not public.is_workspace_admin((select workspace_id from public.team_chat_channels where id = msg.channel_id)) then
        raise exception 'Only the author or an admin can delete a message.' using errcode = '42501';
    end if;
    update public.team_chat_messages set deleted_at = now(), body = '', attachments = '[]'
    where id = msg.id;
    delete from public.team_chat_pins where message_id = msg.id;
end
$$;

create function public.team_chat_react(p_message uuid, p_emoji text) returns boolean
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    if coalesce(btrim(p_emoji), '') = '' or char_length(p_emoji) > 32 then
        raise exception 'Pick an emoji.' using errcode = '22023';
    end if;
    delete from public.team_chat_reactions where message_id = msg.id and user_id = me and emoji = p_emoji;
    if found then
        return false;
    end if;
    insert into public.team_chat_reactions (message_id, channel_id, user_id, emoji)
    values (msg.id, msg.channel_id, me, p_emoji);
    return true;
end
$$;

create function public.team_chat_pin(p_message uuid) returns boolean
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    delete from public.team_chat_pins where message_id = msg.id;
    if found then
        return false;
    end if;
    insert into public.team_chat_pins (message_id, channel_id, pinned_by) values (msg.id, msg.channel_id, auth.uid());
    return true;
end
$$;

create function public.team_chat_mark_read(p_channel uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_channel);
begin
    insert into public.team_chat_members (channel_id, user_id, last_read_at) values (room.id, me, now())
    on conflict (channel_id, user_id) do update set last_read_at = now();
end
$$;

create function public.team_chat_mark_unread(p_message uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    insert into public.team_chat_members (channel_id, user_id, last_read_at)
    values (msg.channel_id, me, msg.created_at - interval '1 microsecond')
    on conflict (channel_id, user_id) do update set last_read_at = excluded.last_read_at;
end
$$;

-- A message is delivered once it is not waiting: sent at once, released, or due.
create function public.chat_delivered_at(m public.team_chat_messages) returns timestamptz
    language sql stable as $$
    select case when not m.scheduled then m.created_at
                when m.released_at is not null then m.released_at
                when m.deliver_at <= now() then m.deliver_at end
$$;

create function public.team_chat_new_since(p_since timestamptz)
    returns table (rooms integer, messages integer, mentions integer, held integer)
    language sql stable security definer set search_path = public, pg_temp as $$
    with fresh as (
        select m.* from public.team_chat_messages m
        where m.deleted_at is null and m.author_id is distinct from auth.uid()
          and public.chat_delivered_at(m) > p_since and public.chat_delivered_at(m) <= now()
          and public.can_access_channel(m.channel_id))
    select count(distinct channel_id)::integer, count(*)::integer,
           count(*) filter (where auth.uid() = any (mentions))::integer,
           (select count(*)::integer from public.team_chat_messages h
            where h.held_for = auth.uid() and h.released_at is null and h.deleted_at is null)
    from fresh
$$;

-- The next start of a teammate's working day in their own time zone, or the start of
-- the given day.
create function public.team_chat_start_of(p_user uuid, p_day date default null) returns timestamptz
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    zone text;
    start_text text;
    days integer[];
    day date;
    moment timestamptz;
begin
    perform public.require_user();
    if not public.shares_workspace(p_user) then
        raise exception 'That person is not a teammate.' using errcode = '42501';
    end if;
    select coalesce(nullif(p.timezone, ''), 'UTC') into zone from public.profiles p where p.id = p_user;
    if not exists (select 1 from pg_timezone_names where name = zone) then
        zone := 'UTC';
    end if;
    select coalesce(n.work_start, '09:00'), coalesce(n.work_days, '{1,2,3,4,5}')
    into start_text, days from public.notification_prefs n where n.user_id = p_user;
    start_text := coalesce(start_text, '09:00');
    days := coalesce(days, '{1,2,3,4,5}');
    if start_text !~ '^\d{2}:\d{2}$' then
        start_text := '09:00';
    end if;
    if p_day is not null then
        return (p_day + start_text::time) at time zone zone;
    end if;
    day := (now() at time zone zone)::date;
    for i in 0 .. 14 loop
        moment := ((day + i) + start_text::time) at time zone zone;
        if moment > now() and (cardinality(days) = 0 or extract(isodow from day + i)::integer = any (days)) then
            return moment;
        end if;
    end loop;
    return ((day + 1) + start_text::time) at time zone zone;
end
$$;

create function public.team_chat_last_messages(p_channels uuid[])
    returns table (channel_id uuid, id uuid, author_id uuid, body text, files jsonb, created_at timestamptz)
    language sql stable security definer set search_path = public, pg_temp as $$
    select distinct on (m.channel_id) m.channel_id, m.id, m.author_id, m.body, m.attachments, m.created_at
    from public.team_chat_messages m
    where m.channel_id = any (coalesce(p_channels, '{}'))
      and m.deleted_at is null
      and public.can_access_channel(m.channel_id)
      and public.chat_delivered_at(m) is not null
    order by m.channel_id, m.created_at desc, m.id desc
$$;

create function public.team_chat_reschedule(p_message uuid, p_send_at timestamptz) returns public.team_chat_messages
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    if msg.author_id is distinct from auth.uid() then
        raise exception 'Only the author can change when a message goes.' using errcode = '42501';
    end if;
    if not msg.scheduled or msg.released_at is not null then
        raise exception 'That message has already gone.' using errcode = '22023';
    end if;
    if p_send_at is null or p_send_at <= now() then
        raise exception 'send_at has passed' using errcode = '22023';
    end if;
    if p_send_at > now() + interval '60 days' then
        raise exception 'send_at is too far ahead' using errcode = '22023';
    end if;
    update public.team_chat_messages set deliver_at = p_send_at where id = msg.id returning * into msg;
    return msg;
end
$$;

create function public.team_chat_send_now(p_message uuid) returns public.team_chat_messages
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    msg public.team_chat_messages := public.chat_message(p_message);
begin
    if msg.author_id is distinct from auth.uid() then
        raise exception 'Only the author can send a waiting message.' using errcode = '42501';
    end if;
    if msg.released_at is null and msg.scheduled then
        update public.team_chat_messages set released_at = now(), deliver_at = now(), held_for = null
        where id = msg.id returning * into msg;
        update public.team_chat_channels set last_message_at = now() where id = msg.channel_id;
    end if;
    return msg;
end
$$;

-- Files the given messages of one room into a task of the room's project (or the
-- workspace inbox) and marks them.
create function public.team_chat_messages_to_task(p_messages uuid[], p_title text) returns uuid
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
    update public.team_chat_messages set task_id = task where id = any (p_messages) and deleted_at is null;
    return task;
end
$$;

-- Calls.
create function public.chat_call(p_call uuid) returns public.team_chat_calls
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls;
begin
    perform public.require_user();
    select * into c from public.team_chat_calls where id = p_call;
    if not found or auth.uid() not in (c.caller_id, c.callee_id) then
        raise exception 'Call not found.' using errcode = 'P0002';
    end if;
    return c;
end
$$;

create function public.chat_on_live_call(p_user uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.team_chat_calls c
                   where p_user in (c.caller_id, c.callee_id) and c.status = 'accepted'
                     and c.ended_at is null and coalesce(c.answered_at, c.created_at) > now() - interval '30 minutes')
$$;

create function public.team_chat_call_start(p_room uuid, p_urgent boolean default false)
    returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_room);
    other uuid;
    c public.team_chat_calls;
begin
    if room.kind <> 'direct' then
        raise exception 'Calls start from a direct conversation.' using errcode = '22023';
    end if;
    select m.user_id into other from public.team_chat_members m
    where m.channel_id = room.id and m.user_id <> me limit 1;
    if other is null then
        raise exception 'nobody to call' using errcode = '22023';
    end if;
    if public.chat_on_live_call(other) then
        raise exception 'busy: they are on a call' using errcode = 'P0001';
    end if;
    if coalesce(p_urgent, false) and public.chat_urgent_used(me) >= 3 then
        raise exception 'urgent_limit: no urgent calls left today' using errcode = 'P0001';
    end if;
    insert into public.team_chat_calls (channel_id, caller_id, callee_id, urgent)
    values (room.id, me, other, coalesce(p_urgent, false))
    returning * into c;
    return c;
end
$$;

create function public.team_chat_call_start_group(p_room uuid) returns setof public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room(p_room);
    grp uuid := gen_random_uuid();
begin
    return query
    insert into public.team_chat_calls (channel_id, caller_id, callee_id, urgent, group_id)
    select room.id, me, m.user_id, false, grp
    from public.team_chat_members m join public.profiles p on p.id = m.user_id
    where m.channel_id = room.id and m.user_id <> me and p.kind <> 'ai'
    returning *;
end
$$;

create function public.team_chat_call_answer(p_call uuid, p_answer text) returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
begin
    if c.callee_id <> auth.uid() then
        raise exception 'Only the person called can answer.' using errcode = '42501';
    end if;
    if p_answer is null or p_answer not in ('accepted', 'declined', 'later') then
        raise exception 'The answer must be accepted, declined or later.' using errcode = '22023';
    end if;
    if c.status <> 'ringing' then
        return c;
    end if;
    update public.team_chat_calls
    set status = p_answer, answered_at = now(),
        ended_at = case when p_answer = 'accepted' then null else now() end
    where id = c.id returning * into c;
    return c;
end
$$;

create function public.team_chat_call_over(p_call uuid) returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
begin
    update public.team_chat_calls set ended_at = coalesce(ended_at, now())
    where id = c.id returning * into c;
    return c;
end
$$;

create function public.team_chat_call_end(p_call uuid, p_status text) returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
begin
    if p_status is null or p_status not in ('missed', 'cancelled', 'declined', 'later') then
        raise exception 'The status must be missed, cancelled, declined or later.' using errcode = '22023';
    end if;
    if c.status = 'ringing' then
        update public.team_chat_calls set status = p_status, ended_at = now()
        where id = c.id returning * into c;
    end if;
    return c;
end
$$;

create function public.team_chat_call_link(p_call uuid, p_url text, p_event_id text default null)
    returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
begin
    if p_url is null or p_url !~* '^https?://' then
        raise exception 'The meeting link must be a web address.' using errcode = '22023';
    end if;
    update public.team_chat_calls
    set meet_url = coalesce(meet_url, p_url), event_id = coalesce(event_id, p_event_id)
    where id = c.id returning * into c;
    return c;
end
$$;

create function public.team_chat_call_noted(p_call uuid, p_recording uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
begin
    update public.team_chat_calls set recording_id = p_recording where id = c.id;
end
$$;

create function public.chat_device_seen(p_device text) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    insert into public.chat_devices (user_id, device) values (me, coalesce(p_device, ''))
    on conflict (user_id, device) do update set seen_at = now();
end
$$;

-- Presence claims, shown to teammates through presence_now.
create function public.presence_set(p_state text, p_until timestamptz, p_task uuid default null) returns boolean
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    if p_state is null or p_state not in ('focus', 'call') then
        raise exception 'The state must be focus or call.' using errcode = '22023';
    end if;
    if p_until is null or p_until <= now() then
        delete from public.presence_claims where user_id = me and state = p_state;
        return false;
    end if;
    insert into public.presence_claims (user_id, state, until, task_id)
    values (me, p_state, least(p_until, now() + interval '12 hours'),
            case when p_task is not null and public.can_access_task(p_task) then p_task end)
    on conflict (user_id, state)
    do update set until = excluded.until, task_id = excluded.task_id, updated_at = now();
    return true;
end
$$;

create function public.presence_clear(p_state text default null) returns void
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
begin
    delete from public.presence_claims where user_id = me and (p_state is null or state = p_state);
end
$$;
