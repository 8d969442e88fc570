-- The demo account and its lived-in workspace. The server calls this with the
-- credentials it was started with; nothing here holds a password.

create function public.devserver_seed_demo(email text, password text) returns uuid
    language plpgsql volatile security definer set search_path = public, extensions, pg_temp as $$
declare
    clean_email text := lower(btrim(coalesce(email, '')));
    me uuid;
    mate uuid;
    ws uuid;
    launch uuid;
    site uuid;
    ops uuid;
    inbox uuid;
    general uuid;
    random_room uuid;
    direct_room uuid;
    week_start timestamptz := date_trunc('week', now());
    today timestamptz := date_trunc('day', now());
    t uuid;
    task_ids uuid[] := '{}';
    r record;
begin
    if clean_email = '' or coalesce(password, '') = '' then
        raise exception 'The demo account needs an e-mail address and a password.' using errcode = '22023';
    end if;
    select u.id into me from auth.users u where lower(u.email) = clean_email;
    if me is not null then
        return me;
    end if;

    insert into auth.users (id, email, encrypted_password, raw_user_meta_data)
    values (gen_random_uuid(), clean_email, crypt(password, gen_salt('bf')),
            jsonb_build_object('full_name', 'Demo User'))
    returning id into me;
    -- A teammate without a password: visible in the workspace, cannot sign in.
    insert into auth.users (id, email, encrypted_password, raw_user_meta_data)
    values (gen_random_uuid(), 'teammate+' || substr(md5(clean_email), 1, 8) || '@demo.velmora.local', null,
            jsonb_build_object('full_name', 'Robin Teammate'))
    returning id into mate;

    -- Profiles normally come from the sign-up trigger; make sure they exist either way.
    insert into public.profiles (id, email, full_name) values (me, clean_email, 'Demo User')
    on conflict (id) do nothing;
    insert into public.profiles (id, email, full_name)
    select mate, u.email, 'Robin Teammate' from auth.users u where u.id = mate
    on conflict (id) do nothing;
    update public.profiles set timezone = 'UTC', calendar_visibility = 'details' where id in (me, mate);

    insert into public.workspaces (name, slug, owner_id)
    values ('Demo Workspace', 'demo-' || substr(md5(clean_email), 1, 6), me)
    returning id into ws;
    insert into public.workspace_members (workspace_id, user_id, role, invited_by)
    values (ws, mate, 'member', me)
    on conflict (workspace_id, user_id) do nothing;
    update public.profiles set default_workspace_id = ws where id in (me, mate);

    insert into public.projects (workspace_id, name, is_inbox, created_by, position, color)
    values (ws, 'Inbox', true, me, 0, '#64748b') returning id into inbox;
    insert into public.projects (workspace_id, name, description, color, created_by, position, lead_id, lead_ids)
    values (ws, 'Product launch', 'Everything for the spring launch.', '#6366f1', me, 1, me, array[me])
    returning id into launch;
    insert into public.projects (workspace_id, name, description, color, created_by, position, lead_id, lead_ids)
    values (ws, 'Website refresh', 'New pages and a faster site.', '#10b981', me, 2, mate, array[mate])
    returning id into site;
    insert into public.projects (workspace_id, name, description, color, created_by, position)
    values (ws, 'Operations', 'Recurring team chores.', '#f59e0b', me, 3)
    returning id into ops;

    for r in select * from (values
        (launch, 'Write the launch announcement', 'in_progress', 'high', 1, 2, me),
        (launch, 'Book the launch webinar', 'todo', 'medium', 2, 4, me),
        (launch, 'Prepare pricing page copy', 'review', 'high', 3, -2, mate),
        (launch, 'Record the product demo', 'todo', 'medium', 4, 6, mate),
        (launch, 'Collect beta feedback', 'done', 'low', 5, -5, me),
        (site, 'Draft the new home page', 'in_progress', 'high', 1, 1, mate),
        (site, 'Compress hero images', 'todo', 'low', 2, null, me),
        (site, 'Fix broken footer links', 'todo', 'medium', 3, -1, me),
        (site, 'Choose the new typeface', 'done', 'medium', 4, -7, mate),
        (ops, 'Renew the team calendar subscription', 'todo', 'medium', 1, 3, me),
        (ops, 'Clean up the shared drive', 'todo', 'low', 2, null, null),
        (inbox, 'Reply to the venue about the offsite', 'todo', 'medium', 1, 0, me)
    ) as v(project, title, status, priority, pos, due_days, assignee) loop
        insert into public.tasks (project_id, title, status, priority, position, deadline, created_by,
                                  completed_at, estimated_minutes)
        values (r.project, r.title, r.status, r.priority, r.pos,
                case when r.due_days is null then null else today + make_interval(days => r.due_days, hours => 17) end,
                me, case when r.status = 'done' then now() - interval '1 day' end, 30 + 15 * r.pos)
        returning id into t;
        task_ids := task_ids || t;
        if r.assignee is not null then
            insert into public.task_assignees (task_id, user_id, assigned_by) values (t, r.assignee, me);
        end if;
    end loop;

    insert into public.checklist_items (task_id, title, is_completed, completed_at, sort_order) values
        (task_ids[1], 'Outline the key points', true, now(), 0),
        (task_ids[1], 'Get a quote from a customer', false, null, 1),
        (task_ids[1], 'Final read-through', false, null, 2);
    insert into public.task_dependencies (task_id, blocked_by_task_id, created_by)
    values (task_ids[2], task_ids[3], me);
    insert into public.task_comments (task_id, author_id, body)
    values (task_ids[3], mate, 'First draft is up, could you take a look?');

    insert into public.calendar_blocks (task_id, user_id, start_time, end_time, source, created_by) values
        (task_ids[1], me, week_start + interval '1 day 9 hours', week_start + interval '1 day 10 hours 30 minutes', 'planned', me),
        (task_ids[8], me, week_start + interval '2 days 14 hours', week_start + interval '2 days 15 hours', 'planned', me),
        (task_ids[12], me, week_start + interval '3 days 11 hours', week_start + interval '3 days 11 hours 30 minutes', 'planned', me),
        (null, me, week_start + interval '4 days 9 hours', week_start + interval '4 days 11 hours', 'focus', me),
        (task_ids[6], mate, week_start + interval '1 day 13 hours', week_start + interval '1 day 15 hours', 'planned', mate);
    insert into public.calendar_events (workspace_id, user_id, title, description, start_time, end_time, color, guest_emails)
    values
        (ws, me, 'Weekly team sync', 'Plans for the week.', week_start + interval '10 hours',
         week_start + interval '10 hours 30 minutes', '#6366f1',
         array[(select p.email from public.profiles p where p.id = mate)]),
        (ws, me, 'Launch review', null, week_start + interval '3 days 15 hours',
         week_start + interval '3 days 16 hours', '#f43f5e', '{}'),
        (ws, mate, 'Design critique', null, week_start + interval '2 days 10 hours',
         week_start + interval '2 days 11 hours', null, '{}');
    insert into public.time_slots (workspace_id, user_id, title, start_time, end_time, color)
    values (ws, me, 'Deep work', week_start + interval '4 days 8 hours', week_start + interval '4 days 12 hours', '#0ea5e9');

    insert into public.notifications (user_id, actor_id, workspace_id, type, title, body, task_id, project_id)
    values (me, mate, ws, 'comment', 'Robin Teammate commented', 'First draft is up, could you take a look?',
            task_ids[3], launch);

    insert into public.team_chat_channels (workspace_id, kind, name, created_by)
    values (ws, 'channel', 'general', me) returning id into general;
    insert into public.team_chat_channels (workspace_id, kind, name, project_id, created_by)
    values (ws, 'channel', 'launch', launch, me) returning id into random_room;
    insert into public.team_chat_channels (workspace_id, kind, direct_key, private, created_by)
    values (ws, 'direct', least(me::text, mate::text) || ':' || greatest(me::text, mate::text), true, me)
    returning id into direct_room;
    insert into public.team_chat_members (channel_id, user_id, last_read_at) values
        (general, me, now() - interval '2 hours'), (general, mate, now()),
        (random_room, me, now()), (random_room, mate, now()),
        (direct_room, me, now() - interval '1 day'), (direct_room, mate, now());
    insert into public.team_chat_messages (channel_id, author_id, body, created_at) values
        (general, mate, 'Morning all! Coffee is on me today.', now() - interval '3 hours'),
        (general, me, 'Thanks Robin!', now() - interval '2 hours 50 minutes'),
        (general, mate, 'Reminder: team sync moves to 10:00.', now() - interval '1 hour'),
        (random_room, me, 'Announcement draft is in the launch project.', now() - interval '5 hours'),
        (direct_room, mate, 'Do you have ten minutes for the pricing copy?', now() - interval '30 minutes');
    update public.team_chat_channels c
    set last_message_at = (select max(m.created_at) from public.team_chat_messages m where m.channel_id = c.id)
    where c.workspace_id = ws;

    return me;
end
$$;

revoke execute on function public.devserver_seed_demo(text, text) from public, anon, authenticated, service_role;
