-- Helpers that answer about any person or workspace they are given; only the
-- procedures that check access first may call them.
revoke execute on function public.contacts_of(uuid[]) from public, anon, authenticated, service_role;
revoke execute on function public.chat_urgent_used(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.chat_on_live_call(uuid) from public, anon, authenticated, service_role;
