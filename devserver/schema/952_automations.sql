-- Automation rules and their runs. Members read them; admins write rules through the
-- procedures below. Rules are stored and switched here but never run: no engine runs on the
-- local backend, so runs only ever come from the service role.

create table public.automations (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null check (btrim(name) <> ''),
    trigger_type text not null check (trigger_type in ('event', 'schedule', 'webhook')),
    event_type text,
    schedule_kind text check (schedule_kind in ('hourly', 'daily', 'weekly')),
    schedule_hour integer not null default 9 check (schedule_hour between 0 and 23),
    schedule_minute integer not null default 0 check (schedule_minute between 0 and 59),
    schedule_dow integer not null default 1 check (schedule_dow between 0 and 6),
    timezone text,
    next_run_at timestamptz,
    webhook_token text unique,
    conditions jsonb not null default '[]' check (jsonb_typeof(conditions) = 'array'),
    steps jsonb not null default '[]' check (jsonb_typeof(steps) = 'array'),
    status text not null default 'active' check (status in ('active', 'paused', 'draft')),
    paused_reason text,
    max_runs_per_day integer not null default 200,
    runs_today integer not null default 0,
    consecutive_errors integer not null default 0,
    last_error text,
    total_runs integer not null default 0,
    last_run_at timestamptz,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now(),
    schema_version integer not null default 1
);
create index automations_workspace_idx on public.automations (workspace_id, created_at desc);

-- automation_id is the runs' only key into automations ("automation:automations(name)").
create table public.automation_runs (
    id uuid primary key default gen_random_uuid(),
    automation_id uuid not null references public.automations (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    status text not null default 'queued' check (status in ('queued', 'running', 'done', 'error', 'awaiting')),
    depth integer not null default 0,
    steps_log jsonb not null default '[]',
    error text,
    pending_step integer,
    pending_summary text,
    expires_at timestamptz,
    created_at timestamptz not null default now(),
    finished_at timestamptz
);
create index automation_runs_automation_idx on public.automation_runs (automation_id, created_at desc);
create index automation_runs_workspace_idx on public.automation_runs (workspace_id, status, created_at desc);

alter table public.automations enable row level security;
alter table public.automation_runs enable row level security;
create policy automations_select on public.automations for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));
create policy automation_runs_select on public.automation_runs for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));

-- A web-hook address token: 24 random bytes as hex.
create function public.new_webhook_token() returns text
    language sql volatile set search_path = public, pg_temp as $$
    select encode(extensions.gen_random_bytes(24), 'hex')
$$;

-- The rule the caller may change; an admin's of its workspace.
create function public.admin_automation(p_id uuid) returns public.automations
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    rule public.automations;
begin
    perform public.require_user();
    select a.* into rule from public.automations a
    where a.id = p_id and a.workspace_id in (select public.my_workspace_ids());
    if rule.id is null then
        raise exception 'Rule not found.' using errcode = 'P0002';
    end if;
    perform public.require_workspace_admin(rule.workspace_id);
    return rule;
end
$$;

create function public.check_automation_rule(p_name text, p_status text, p_trigger_type text, p_conditions jsonb,
                                             p_steps jsonb) returns void
    language plpgsql immutable set search_path = public, pg_temp as $$
begin
    if btrim(coalesce(p_name, '')) = '' then
        raise exception 'A rule needs a name.' using errcode = '22023';
    end if;
    if p_status is not null and p_status not in ('active', 'paused', 'draft') then
        raise exception 'Unknown status.' using errcode = '22023';
    end if;
    if p_trigger_type is null or p_trigger_type not in ('event', 'schedule', 'webhook') then
        raise exception 'Unknown trigger.' using errcode = '22023';
    end if;
    if jsonb_typeof(coalesce(p_conditions, '[]')) <> 'array' or jsonb_typeof(coalesce(p_steps, '[]')) <> 'array' then
        raise exception 'Conditions and steps are lists.' using errcode = '22023';
    end if;
end
$$;

create function public.create_automation(p_workspace_id uuid, p_name text, p_status text, p_trigger_type text,
                                         p_event_type text, p_schedule_kind text, p_schedule_hour integer,
                                         p_schedule_minute integer, p_schedule_dow integer, p_conditions jsonb,
                                         p_steps jsonb) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    rule_id uuid;
begin
    perform public.require_workspace_admin(p_workspace_id);
    perform public.check_automation_rule(p_name, p_status, p_trigger_type, p_conditions, p_steps);
    insert into public.automations (workspace_id, name, status, trigger_type, event_type, schedule_kind, schedule_hour,
                                    schedule_minute, schedule_dow, conditions, steps, webhook_token, created_by)
    values (p_workspace_id, btrim(p_name), coalesce(p_status, 'active'), p_trigger_type, p_event_type, p_schedule_kind,
            coalesce(p_schedule_hour, 9), coalesce(p_schedule_minute, 0), coalesce(p_schedule_dow, 1),
            coalesce(p_conditions, '[]'), coalesce(p_steps, '[]'),
            case when p_trigger_type = 'webhook' then public.new_webhook_token() end, me)
    returning id into rule_id;
    return rule_id;
end
$$;

create function public.update_automation(p_id uuid, p_name text, p_trigger_type text, p_event_type text,
                                         p_schedule_kind text, p_schedule_hour integer, p_schedule_minute integer,
                                         p_schedule_dow integer, p_conditions jsonb, p_steps jsonb) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    rule public.automations := public.admin_automation(p_id);
begin
    perform public.check_automation_rule(p_name, null, p_trigger_type, p_conditions, p_steps);
    update public.automations
       set name = btrim(p_name), trigger_type = p_trigger_type, event_type = p_event_type,
           schedule_kind = p_schedule_kind, schedule_hour = coalesce(p_schedule_hour, 9),
           schedule_minute = coalesce(p_schedule_minute, 0), schedule_dow = coalesce(p_schedule_dow, 1),
           conditions = coalesce(p_conditions, '[]'), steps = coalesce(p_steps, '[]'),
           webhook_token = case when p_trigger_type = 'webhook'
                                then coalesce(rule.webhook_token, public.new_webhook_token()) end
     where id = rule.id;
end
$$;

create function public.set_automation_status(p_id uuid, p_status text) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    rule public.automations := public.admin_automation(p_id);
begin
    if p_status is null or p_status not in ('active', 'paused', 'draft') then
        raise exception 'Unknown status.' using errcode = '22023';
    end if;
    update public.automations
       set status = p_status,
           paused_reason = case when p_status = 'paused' then paused_reason end,
           consecutive_errors = case when p_status = 'active' then 0 else consecutive_errors end
     where id = rule.id;
end
$$;

create function public.delete_automation(p_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    rule public.automations := public.admin_automation(p_id);
begin
    delete from public.automations where id = rule.id;
end
$$;

-- A new private address for a web-hook rule; the old one stops answering at once.
create function public.rotate_automation_webhook_token(p_id uuid) returns text
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    rule public.automations := public.admin_automation(p_id);
    token text := public.new_webhook_token();
begin
    if rule.trigger_type <> 'webhook' then
        raise exception 'Only a web-hook rule has an address.' using errcode = '22023';
    end if;
    update public.automations set webhook_token = token where id = rule.id;
    return token;
end
$$;

-- A run waiting for a person's yes, for an admin of its workspace.
create function public.awaiting_automation_run(p_run_id uuid) returns public.automation_runs
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    run public.automation_runs;
begin
    perform public.require_user();
    select r.* into run from public.automation_runs r
    where r.id = p_run_id and r.workspace_id in (select public.my_workspace_ids());
    if run.id is null then
        raise exception 'Run not found.' using errcode = 'P0002';
    end if;
    perform public.require_workspace_admin(run.workspace_id);
    if run.status <> 'awaiting' then
        raise exception 'That run is not waiting for a decision.' using errcode = '22023';
    end if;
    return run;
end
$$;

-- Going on would run the rule's next step, which needs the rules engine.
create function public.approve_automation_run(p_run_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
begin
    perform public.awaiting_automation_run(p_run_id);
    raise exception 'Rules do not run on the local backend.' using errcode = '0A000';
end
$$;

create function public.reject_automation_run(p_run_id uuid, p_reason text default null) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    run public.automation_runs := public.awaiting_automation_run(p_run_id);
begin
    update public.automation_runs
       set status = 'error', error = coalesce(nullif(btrim(p_reason), ''), 'Rejected.'), finished_at = now(),
           pending_step = null, pending_summary = null, expires_at = null
     where id = run.id;
end
$$;

grant select, insert, update, delete on public.automations, public.automation_runs to anon, authenticated, service_role;
grant execute on function
    public.create_automation(uuid, text, text, text, text, text, integer, integer, integer, jsonb, jsonb),
    public.update_automation(uuid, text, text, text, text, integer, integer, integer, jsonb, jsonb),
    public.set_automation_status(uuid, text),
    public.delete_automation(uuid),
    public.rotate_automation_webhook_token(uuid),
    public.approve_automation_run(uuid),
    public.reject_automation_run(uuid, text)
    to authenticated, service_role;
revoke execute on function
    public.create_automation(uuid, text, text, text, text, text, integer, integer, integer, jsonb, jsonb),
    public.update_automation(uuid, text, text, text, text, integer, integer, integer, jsonb, jsonb),
    public.set_automation_status(uuid, text),
    public.delete_automation(uuid),
    public.rotate_automation_webhook_token(uuid),
    public.approve_automation_run(uuid),
    public.reject_automation_run(uuid, text)
    from public, anon;
revoke execute on function public.new_webhook_token() from public, anon, authenticated, service_role;
revoke execute on function public.admin_automation(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.awaiting_automation_run(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.check_automation_rule(text, text, text, jsonb, jsonb)
    from public, anon, authenticated, service_role;

select public.guard_references('public.automations');
select public.guard_references('public.automation_runs');
