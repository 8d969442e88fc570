-- A task's completion time follows its status: set when it becomes done, cleared when it
-- stops being done, unless the same write gives a time of its own.
create function public.task_completion_time() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if tg_op = 'INSERT' then
        if new.status = 'done' and new.completed_at is null then
            new.completed_at := now();
        end if;
    elsif new.completed_at is not distinct from old.completed_at then
        if new.status = 'done' and old.status is distinct from 'done' then
            new.completed_at := now();
        elsif new.status is distinct from 'done' and old.status = 'done' then
            new.completed_at := null;
        end if;
    end if;
    return new;
end
$$;
create trigger tasks_completion_time before insert or update of status, completed_at on public.tasks
    for each row execute function public.task_completion_time();
revoke execute on function public.task_completion_time() from public, anon, authenticated, service_role;
