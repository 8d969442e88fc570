-- More of the demo workspace for the task sheet: a rich note on the launch announcement, a
-- weekly series with its first occurrence, a project template and a playbook. The first seed
-- stays as it was and runs first; these rows are added once per demo account.

alter function public.devserver_seed_demo(text, text) rename to devserver_seed_demo_base;

create function public.devserver_seed_demo(email text, password text) returns uuid
    language plpgsql volatile security definer set search_path = public, extensions, pg_temp as $$
declare
    me uuid := public.devserver_seed_demo_base(email, password);
    ws uuid;
    launch uuid;
    ops uuid;
    series uuid;
    templ uuid;
    book uuid;
    monday date := date_trunc('week', now())::date;
begin
    select w.id into ws from public.workspaces w where w.owner_id = me order by w.created_at limit 1;
    if ws is null or exists (select 1 from public.project_templates t where t.workspace_id = ws and t.kind = 'playbook') then
        return me;
    end if;
    select p.id into launch from public.projects p where p.workspace_id = ws and p.name = 'Product launch';
    select p.id into ops from public.projects p where p.workspace_id = ws and p.name = 'Operations';

    update public.tasks t
    set description = 'Announce the launch on the blog and in the newsletter.',
        description_rich = jsonb_build_array(
            jsonb_build_object('type', 'heading', 'props', jsonb_build_object('level', 2),
                               'content', jsonb_build_array(jsonb_build_object('type', 'text', 'text', 'What it says'))),
            jsonb_build_object('type', 'paragraph',
                               'content', jsonb_build_array(
                                   jsonb_build_object('type', 'text', 'text', 'Announce the launch on the blog and in the newsletter. '),
                                   jsonb_build_object('type', 'text', 'text', 'Lead with the customer story.',
                                                      'styles', jsonb_build_object('bold', true)))),
            jsonb_build_object('type', 'bulletListItem',
                               'content', jsonb_build_array(jsonb_build_object('type', 'text', 'text', 'Three new features, one line each'))),
            jsonb_build_object('type', 'bulletListItem',
                               'content', jsonb_build_array(jsonb_build_object('type', 'text', 'text', 'Pricing, with a link to the page'))),
            jsonb_build_object('type', 'checkListItem', 'props', jsonb_build_object('checked', true),
                               'content', jsonb_build_array(jsonb_build_object('type', 'text', 'text', 'Agree the headline'))),
            jsonb_build_object('type', 'checkListItem', 'props', jsonb_build_object('checked', false),
                               'content', jsonb_build_array(jsonb_build_object('type', 'text', 'text', 'Send to Robin for a read'))))
    where t.project_id = launch and t.title = 'Write the launch announcement';

    if ops is not null then
        insert into public.task_series (project_id, title, description, priority, freq, recur_interval, byweekday, dtstart,
                                        estimated_minutes, default_assignees, created_by, last_occurrence_date, occurrences_made)
        values (ops, 'Send the weekly team update', 'What shipped, what is next, who needs help.', 'medium', 'weekly', 1,
                array[5], monday, 30, array[me], me, monday + 4, 1)
        returning id into series;
        insert into public.tasks (project_id, title, description, status, priority, position, deadline, created_by,
                                  estimated_minutes, series_id, occurrence_date)
        values (ops, 'Send the weekly team update', 'What shipped, what is next, who needs help.', 'todo', 'medium', 3,
                (monday + 4)::timestamptz + interval '17 hours', me, 30, series, monday + 4);
    end if;

    insert into public.project_templates (workspace_id, name, description, color, kind, created_by)
    values (ws, 'Customer onboarding', 'From signed contract to first success call.', '#0ea5e9', 'project', me)
    returning id into templ;
    insert into public.template_tasks (template_id, title, priority, estimated_minutes, position) values
        (templ, 'Kick-off call', 'high', 45, 0),
        (templ, 'Set up their workspace', 'medium', 60, 1),
        (templ, 'First success check-in', 'medium', 30, 2);
    insert into public.project_templates (workspace_id, name, description, color, kind, created_by)
    values (ws, 'Release day', 'The steps we run every time we ship.', '#f43f5e', 'playbook', me)
    returning id into book;
    insert into public.template_tasks (template_id, title, priority, estimated_minutes, position) values
        (book, 'Freeze the release branch', 'high', 15, 0),
        (book, 'Post the release notes', 'medium', 30, 1);
    return me;
end
$$;

revoke execute on function public.devserver_seed_demo(text, text) from public, anon, authenticated, service_role;
revoke execute on function public.devserver_seed_demo_base(text, text) from public, anon, authenticated, service_role;
