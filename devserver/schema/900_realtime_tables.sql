-- Change capture on the tables the app's realtime channels listen to. Tables a later migration
-- has not created yet are skipped; deleted rows keep all their columns in the change.
select realtime.watch_table(t) from unnest(array[
  'public.tasks', 'public.projects', 'public.calendar_blocks', 'public.calendar_events',
  'public.notifications', 'public.connection_health', 'public.ai_runs', 'public.task_dependencies',
  'public.team_chat_messages', 'public.team_chat_channels', 'public.team_chat_members',
  'public.team_chat_reactions'
]) as t;
