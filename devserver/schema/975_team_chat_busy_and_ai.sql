-- Team chat: what the app's repository asks of the backend beyond 330 — the AI hand-off that
-- has no model here, the room list's last messages with their file count, call answers in the
-- app's own words, and the check the gateway's "team-chat-busy" runs before a call.

-- Handing a message to the AI teammates needs a model: after the same check as every other
-- message procedure it refuses, and opens no reply that would wait forever.
create function public.team_chat_ask_ai(p_message uuid) returns setof public.team_chat_messages
    language plpgsql volatile set search_path = public, pg_temp as $$
begin
    perform public.chat_message(p_message);
    raise exception 'ai_not_configured: AI is not configured on the local backend.' using errcode = 'P0001';
end
$$;
revoke execute on function public.team_chat_ask_ai(uuid) from public, anon;
grant execute on function public.team_chat_ask_ai(uuid) to authenticated, service_role;

-- The latest delivered message of each room, as the room list shows it: "files" is how many
-- files it carries.
drop function public.team_chat_last_messages(uuid[]);
create function public.team_chat_last_messages(p_channels uuid[])
    returns table (channel_id uuid, id uuid, author_id uuid, body text, files integer, created_at timestamptz)
    language sql stable security definer set search_path = public, pg_temp as $$
    select distinct on (m.channel_id) m.channel_id, m.id, m.author_id, m.body,
           jsonb_array_length(m.attachments), public.chat_delivered_at(m)
    from public.team_chat_messages m
    where m.channel_id = any (coalesce(p_channels, '{}'))
      and m.deleted_at is null
      and public.can_access_channel(m.channel_id)
      and public.chat_delivered_at(m) is not null
    order by m.channel_id, public.chat_delivered_at(m) desc, m.id desc
$$;
revoke execute on function public.team_chat_last_messages(uuid[]) from public, anon;
grant execute on function public.team_chat_last_messages(uuid[]) to authenticated, service_role;

-- The person called answers "accept", "decline" or "later" (the statuses' own words are taken
-- too); the call then stands at "accepted", "declined" or "later".
create or replace function public.team_chat_call_answer(p_call uuid, p_answer text) returns public.team_chat_calls
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    c public.team_chat_calls := public.chat_call(p_call);
    answered text := case p_answer when 'accept' then 'accepted' when 'decline' then 'declined' else p_answer end;
begin
    if c.callee_id <> auth.uid() then
        raise exception 'Only the person called can answer.' using errcode = '42501';
    end if;
    if answered is null or answered not in ('accepted', 'declined', 'later') then
        raise exception 'The answer must be accept, decline or later.' using errcode = '22023';
    end if;
    if c.status <> 'ringing' then
        return c;
    end if;
    update public.team_chat_calls
    set status = answered, answered_at = now(), ended_at = case when answered = 'accepted' then null else now() end
    where id = c.id returning * into c;
    return c;
end
$$;

-- "team-chat-busy", run as the caller: for a direct room, what occupies the other person now
-- (a call before focus) and until when, their name, and how many urgent messages the caller
-- has left today; for any other room only the latter. A room the caller cannot read is not
-- found.
create schema team_chat_busy;
grant usage on schema team_chat_busy to authenticated, service_role;

create function team_chat_busy.answer(p_body jsonb) returns jsonb
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    room public.team_chat_channels := public.chat_room((p_body ->> 'room_id')::uuid);
    other uuid;
    busy record;
    answer jsonb := jsonb_build_object('urgent_left', public.team_chat_urgent_left());
begin
    if room.kind <> 'direct' then
        return answer;
    end if;
    select m.user_id into other from public.team_chat_members m
    where m.channel_id = room.id and m.user_id <> me
    order by m.joined_at, m.user_id limit 1;
    if other is null then
        return answer;
    end if;
    select p.state, p.until into busy from public.presence_now p
    where p.user_id = other
    order by (p.state = 'call') desc, p.until desc limit 1;
    if found then
        answer := answer || jsonb_build_object('state', busy.state, 'until', busy.until);
    end if;
    return answer || jsonb_strip_nulls(jsonb_build_object(
        'name', (select coalesce(nullif(pr.full_name, ''), pr.email) from public.profiles pr where pr.id = other)));
end
$$;
revoke execute on function team_chat_busy.answer(jsonb) from public, anon;
grant execute on function team_chat_busy.answer(jsonb) to authenticated;
