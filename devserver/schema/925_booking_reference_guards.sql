-- The reference guard on the booking and recording tables, which came after the guard was put
-- on every table. Links and hosts are written by members: a link may only name a workspace and
-- an owner the writer can see, a host only a link and a person the writer can see. Bookings,
-- attendees and recordings are written by the service role, which the guard lets pass; it
-- holds should a request role ever be given a write on them.
select public.guard_references('public.booking_links');
select public.guard_references('public.booking_link_participants');
select public.guard_references('public.bookings');
select public.guard_references('public.booking_attendees');
select public.guard_references('public.meeting_recordings');
