-- A room's pages, searches and file lists read newest first with nulls last, which a backward
-- scan of (channel_id, created_at) cannot give: without this index they sort the whole room.
create index team_chat_messages_channel_newest_idx
    on public.team_chat_messages (channel_id, created_at desc nulls last);
