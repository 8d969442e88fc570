-- A held slot's members answer "pending", "accepted" or "declined", as the app reads them; the
-- first rows were written as "invited", which is a pending answer.
update public.time_slot_members set status = 'pending' where status not in ('pending', 'accepted', 'declined');
alter table public.time_slot_members alter column status set default 'pending';
alter table public.time_slot_members
    add constraint time_slot_members_status_check check (status in ('pending', 'accepted', 'declined'));

-- Every connection names the account it reaches on its service. Rows that named none become the
-- empty account; of several such rows of one service the latest checked stays.
delete from public.connection_health c
using public.connection_health newer
where c.account_ref is null and newer.account_ref is null
  and c.user_id = newer.user_id and c.provider = newer.provider
  and (c.checked_at, c.id) < (newer.checked_at, newer.id);
update public.connection_health set account_ref = '' where account_ref is null;
alter table public.connection_health alter column account_ref set not null;
