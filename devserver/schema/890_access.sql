-- Table and procedure rights of the request roles. The rows each role reaches are
-- decided by the row-level rules of each table; anon has no rule and reaches none.

create trigger on_auth_user_created after insert on auth.users
    for each row execute function public.handle_new_auth_user();

grant usage on schema public to anon, authenticated, service_role;
grant select, insert, update, delete on
    public.profiles, public.workspaces, public.workspace_members, public.invitations, public.seen_hints, public.client_versions, public.project_areas, public.project_templates, public.projects, public.template_tasks, public.template_checklist_items, public.template_task_dependencies, public.playbook_runs, public.project_attachments, public.project_dependencies, public.task_series, public.tasks, public.task_assignees, public.task_watchers, public.checklist_items, public.task_dependencies, public.task_attachments, public.task_comments, public.task_email_context, public.calendar_blocks, public.calendar_events, public.calendar_event_responses, public.time_slots, public.time_slot_members, public.availability_rules, public.availability_overrides, public.notifications, public.notification_prefs, public.connection_health, public.ai_members, public.ai_member_workspaces, public.ai_runs, public.team_chat_sections, public.team_chat_channels, public.team_chat_members, public.team_chat_messages, public.team_chat_reactions, public.team_chat_pins, public.team_chat_calls, public.chat_devices,
    public.presence_claims,
    public.presence_now
    to anon, authenticated, service_role;
grant execute on all functions in schema public to anon, authenticated, service_role;

-- Internal helpers are not procedures anyone calls over the gateway.
revoke execute on function public.handle_new_auth_user() from public, anon, authenticated, service_role;
revoke execute on function public.add_workspace_owner() from public, anon, authenticated, service_role;
revoke execute on function public.guard_member_update() from public, anon, authenticated, service_role;
revoke execute on function public.touch_updated_at() from public, anon, authenticated, service_role;
revoke execute on function public.make_next_occurrence(uuid) from anon;
revoke execute on function public.workspace_inbox(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.chat_join(uuid, uuid) from public, anon, authenticated, service_role;
revoke execute on function public.chat_file_facts(text) from public, anon, authenticated, service_role;
revoke execute on function public.busy_of(uuid[], timestamptz, timestamptz) from public, anon, authenticated, service_role;
