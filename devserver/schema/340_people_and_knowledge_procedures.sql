-- Contacts, the knowledge base, and filing chat messages as knowledge.

-- Teammates and the outside guests of the given workspaces' events, most used first.
create function public.contacts_of(ws_ids uuid[])
    returns table (email text, name text, avatar_url text, uses bigint, is_member boolean,
                   user_id uuid, workspace_ids uuid[])
    language sql stable security definer set search_path = public, pg_temp as $$
    with guests as (
        select lower(btrim(g)) as email, e.workspace_id
        from public.calendar_events e, unnest(e.guest_emails) as g
        where e.workspace_id = any (ws_ids) and btrim(g) <> ''
    ),
    members as (
        select p.id, lower(p.email) as email, p.full_name, p.avatar_url,
               array_agg(distinct m.workspace_id order by m.workspace_id) as workspaces
        from public.workspace_members m join public.profiles p on p.id = m.user_id
        where m.workspace_id = any (ws_ids) and p.id is distinct from auth.uid() and p.kind <> 'ai'
        group by p.id
    )
    select * from (
        select m.email, m.full_name as name, m.avatar_url,
               (select count(*) from guests g where g.email = m.email) as uses, true, m.id, m.workspaces
        from members m
        union all
        select g.email, null::text, null::text, count(*), false, null::uuid,
               array_agg(distinct g.workspace_id order by g.workspace_id)
        from guests g
        where not exists (select 1 from members m where m.email = g.email)
          and g.email is distinct from (select lower(p.email) from public.profiles p where p.id = auth.uid())
        group by g.email
    ) contacts
    order by contacts.uses desc, contacts.name nulls last, contacts.email
$$;

create function public.get_my_contacts()
    returns table (email text, name text, avatar_url text, uses bigint, is_member boolean,
                   user_id uuid, workspace_ids uuid[])
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    return query select * from public.contacts_of(array(select public.my_workspace_ids()));
end
$$;

create function public.get_workspace_contacts(p_workspace_id uuid)
    returns table (email text, name text, avatar_url text, uses bigint, is_member boolean,
                   user_id uuid, workspace_ids uuid[])
    language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    perform public.require_user();
    if not public.is_workspace_member(p_workspace_id) then
        raise exception 'Workspace not found.' using errcode = '42501';
    end if;
    return query select * from public.contacts_of(array[p_workspace_id]);
end
$$;

-- Entries of a workspace matching every word of the query (title, body, attached text)
-- and every given tag; title matches first, then the most recently changed.
create function public.knowledge_search_entries(p_workspace uuid, p_query text default null,
                                                p_type text default null, p_tag_ids uuid[] default null)
    returns setof public.knowledge_entries
    language sql stable set search_path = public, pg_temp as $$
    with words as (
        select w from regexp_split_to_table(lower(btrim(coalesce(p_query, ''))), '\s+') as w where w <> ''
    )
    select e.* from public.knowledge_entries e
    where e.workspace_id = p_workspace
      and (p_type is null or e.type = p_type)
      and (p_tag_ids is null or cardinality(p_tag_ids) = 0
           or (select count(distinct t.tag_id) from public.knowledge_entry_tags t
               where t.entry_id = e.id and t.tag_id = any (p_tag_ids)) = cardinality(array(select distinct unnest(p_tag_ids))))
      and not exists (
          select 1 from words
          where position(words.w in lower(e.title)) = 0
            and position(words.w in lower(e.body)) = 0
            and not exists (select 1 from public.knowledge_attachments a
                            where a.entry_id = e.id
                              and position(words.w in lower(coalesce(a.extracted_text, '') || ' ' || a.file_name)) > 0))
    order by (select count(*) from words where position(words.w in lower(e.title)) > 0) desc,
             e.updated_at desc, e.id
$$;

-- Moves every link of one tag to another of the same workspace and drops the first.
create function public.knowledge_merge_tags(p_from uuid, p_into uuid) returns void
    language plpgsql volatile set search_path = public, pg_temp as $$
declare
    from_ws uuid;
    into_ws uuid;
begin
    perform public.require_user();
    select workspace_id into from_ws from public.knowledge_tags where id = p_from;
    select workspace_id into into_ws from public.knowledge_tags where id = p_into;
    if from_ws is null or into_ws is null or from_ws <> into_ws then
        raise exception 'Tag not found.' using errcode = 'P0002';
    end if;
    if p_from = p_into then
        return;
    end if;
    insert into public.knowledge_entry_tags (entry_id, tag_id)
    select entry_id, p_into from public.knowledge_entry_tags where tag_id = p_from
    on conflict do nothing;
    delete from public.knowledge_tags where id = p_from;
end
$$;

-- Files the given messages of one room as a knowledge entry of the room's workspace.
create function public.team_chat_messages_to_knowledge(p_messages uuid[], p_title text, p_type text default 'note')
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
    update public.team_chat_messages set knowledge_id = entry where id = any (p_messages) and deleted_at is null;
    return entry;
end
$$;

revoke execute on function public.contacts_of(uuid[]) from public, anon, authenticated, service_role;
