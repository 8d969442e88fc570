-- Outside services AI teammates may call for a workspace, which teammate may call which, and
-- people's personal API tokens.
--
-- A connection's secret never lies in public: it is kept encrypted (pgcrypto, with the key
-- the local backend's configuration holds and installs at every start) in a schema no
-- request role can reach, and only ever read back as a hint.

create schema if not exists velmora_private;
revoke all on schema velmora_private from public, anon, authenticated, service_role;

-- Filled by the server at start-up from its configuration.
create table velmora_private.settings (
    name text primary key,
    value text not null
);

create table public.workspace_connections (
    id uuid primary key default gen_random_uuid(),
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    provider text not null check (provider in ('webpage', 'figma', 'http', 'mcp')),
    label text not null default '',
    url text,
    spec_url text,
    page_selector text,
    auth_header text not null default 'Authorization',
    allow_writes boolean not null default false,
    allowed_hosts text[] not null default '{}',
    is_enabled boolean not null default true,
    secret_hint text,
    created_by uuid references public.profiles (id) on delete set null,
    created_at timestamptz not null default now()
);
create index workspace_connections_workspace_idx on public.workspace_connections (workspace_id, created_at);

create table velmora_private.connection_secrets (
    connection_id uuid primary key references public.workspace_connections (id) on delete cascade,
    secret bytea not null
);

alter table public.workspace_connections enable row level security;
create policy workspace_connections_select on public.workspace_connections for select to authenticated
    using (workspace_id in (select public.my_workspace_ids()));

-- Which connections an AI member may call. Admins grant, only to a member placed in the
-- connection's workspace, and take grants of their workspace's connections back (also from a
-- member no longer placed there).
create table public.ai_member_connections (
    ai_member_id uuid not null references public.ai_members (profile_id) on delete cascade,
    connection_id uuid not null references public.workspace_connections (id) on delete cascade,
    created_at timestamptz not null default now(),
    primary key (ai_member_id, connection_id)
);
create index ai_member_connections_connection_idx on public.ai_member_connections (connection_id);

create function public.my_connection_ids() returns setof uuid
    language sql stable security definer set search_path = public, pg_temp as $$
    select c.id from public.workspace_connections c where c.workspace_id in (select public.my_workspace_ids())
$$;

create function public.can_grant_connection(p_ai_member_id uuid, p_connection_id uuid) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from public.workspace_connections c
                   join public.ai_member_workspaces w on w.workspace_id = c.workspace_id
                   where c.id = p_connection_id and w.ai_member_id = p_ai_member_id
                     and public.is_workspace_admin(c.workspace_id))
$$;

alter table public.ai_member_connections enable row level security;
create policy ai_member_connections_select on public.ai_member_connections for select to authenticated
    using (connection_id in (select public.my_connection_ids()));
create policy ai_member_connections_insert on public.ai_member_connections for insert to authenticated
    with check (public.can_grant_connection(ai_member_id, connection_id));
create policy ai_member_connections_delete on public.ai_member_connections for delete to authenticated
    using (exists (select 1 from public.workspace_connections c
                   where c.id = connection_id and public.is_workspace_admin(c.workspace_id)));

-- The host of an http(s) address, lower-case; none for anything else.
create function public.address_host(p_url text) returns text
    language sql immutable set search_path = public, pg_temp as $$
    select lower(substring(p_url from '^[Hh][Tt][Tt][Pp][Ss]?://(?:[^/@?#]*@)?([^/:?#]+)'))
$$;

create function public.list_workspace_connections(p_workspace_id uuid)
    returns table (id uuid, provider text, label text, url text, spec_url text, auth_header text,
                   allow_writes boolean, allowed_hosts text[], is_enabled boolean, secret_hint text,
                   created_at timestamptz)
    language sql stable security definer set search_path = public, pg_temp as $$
    select c.id, c.provider, c.label, c.url, c.spec_url, c.auth_header, c.allow_writes, c.allowed_hosts,
           c.is_enabled, c.secret_hint, c.created_at
    from public.workspace_connections c
    where c.workspace_id = p_workspace_id and p_workspace_id in (select public.my_workspace_ids())
    order by c.created_at, c.id
$$;

create function public.create_workspace_connection(p_workspace_id uuid, p_provider text, p_label text,
                                                   p_secret text, p_url text default null,
                                                   p_page_selector text default null,
                                                   p_auth_header text default null, p_spec_url text default null,
                                                   p_allow_writes boolean default false) returns uuid
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    me uuid := public.require_user();
    secret text := btrim(coalesce(p_secret, ''));
    address text := nullif(btrim(coalesce(p_url, '')), '');
    spec text := nullif(btrim(coalesce(p_spec_url, '')), '');
    hosts text[];
    key text;
    connection_id uuid;
begin
    perform public.require_workspace_admin(p_workspace_id);
    if p_provider is null or p_provider not in ('webpage', 'figma', 'http', 'mcp') then
        raise exception 'Unknown kind of connection.' using errcode = '22023';
    end if;
    if p_provider = 'figma' then
        address := null;
        spec := null;
        if secret = '' then
            raise exception 'A Figma connection needs its access token.' using errcode = '22023';
        end if;
    elsif address is null or public.address_host(address) is null then
        raise exception 'The address must start with http:// or https://.' using errcode = '22023';
    end if;
    if spec is not null and public.address_host(spec) is null then
        raise exception 'The API description address must start with http:// or https://.' using errcode = '22023';
    end if;
    select coalesce(array_agg(distinct h order by h), '{}') into hosts
    from unnest(array[public.address_host(address), public.address_host(spec)]) as h
    where h is not null;
    insert into public.workspace_connections (workspace_id, provider, label, url, spec_url, page_selector, auth_header,
                                              allow_writes, allowed_hosts, secret_hint, created_by)
    values (p_workspace_id, p_provider,
            coalesce(nullif(btrim(coalesce(p_label, '')), ''), public.address_host(address), ''),
            address, case when p_provider = 'http' then spec end,
            case when p_provider = 'webpage' then nullif(btrim(coalesce(p_page_selector, '')), '') end,
            coalesce(nullif(btrim(coalesce(p_auth_header, '')), ''), 'Authorization'),
            p_provider = 'http' and coalesce(p_allow_writes, false), hosts,
            case when secret = '' then null
                 when length(secret) >= 12 then '••••' || right(secret, 4)
                 else '••••' end,
            me)
    returning id into connection_id;
    if secret <> '' then
        select s.value into key from velmora_private.settings s where s.name = 'connection_secret_key';
        if key is null then
            raise exception 'The local backend has no key for connection secrets.' using errcode = '55000';
        end if;
        insert into velmora_private.connection_secrets (connection_id, secret)
        values (connection_id, extensions.pgp_sym_encrypt(secret, key));
    end if;
    return connection_id;
end
$$;

create function public.admin_connection(p_id uuid) returns public.workspace_connections
    language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    found public.workspace_connections;
begin
    perform public.require_user();
    select c.* into found from public.workspace_connections c
    where c.id = p_id and c.workspace_id in (select public.my_workspace_ids());
    if found.id is null then
        raise exception 'Connection not found.' using errcode = 'P0002';
    end if;
    perform public.require_workspace_admin(found.workspace_id);
    return found;
end
$$;

create function public.update_workspace_connection(p_id uuid, p_is_enabled boolean default null) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    found public.workspace_connections := public.admin_connection(p_id);
begin
    update public.workspace_connections set is_enabled = coalesce(p_is_enabled, is_enabled) where id = found.id;
end
$$;

create function public.delete_workspace_connection(p_id uuid) returns void
    language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    found public.workspace_connections := public.admin_connection(p_id);
begin
    delete from public.workspace_connections where id = found.id;
end
$$;

-- Personal API tokens: only a digest and a short prefix are stored. Each person sees, adds
-- (in their own workspaces) and revokes only their own; a revoked token stays revoked.
create table public.api_tokens (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references public.profiles (id) on delete cascade,
    workspace_id uuid not null references public.workspaces (id) on delete cascade,
    name text not null default 'MCP token',
    token_hash text not null unique,
    token_prefix text not null,
    scopes text[] not null default '{}',
    last_used_at timestamptz,
    expires_at timestamptz,
    created_at timestamptz not null default now(),
    revoked_at timestamptz
);
create index api_tokens_user_idx on public.api_tokens (user_id, workspace_id);

create trigger api_tokens_keep_columns before update on public.api_tokens
    for each row execute function public.keep_columns('id', 'user_id', 'workspace_id', 'token_hash', 'token_prefix',
                                                      'scopes', 'last_used_at', 'created_at');

create function public.guard_token_revocation() returns trigger
    language plpgsql set search_path = public, pg_temp as $$
begin
    if current_user in ('anon', 'authenticated') and old.revoked_at is not null and new.revoked_at is null then
        raise exception 'A revoked token stays revoked.' using errcode = '42501';
    end if;
    return new;
end
$$;
create trigger api_tokens_guard_revocation before update on public.api_tokens
    for each row execute function public.guard_token_revocation();

alter table public.api_tokens enable row level security;
create policy api_tokens_select on public.api_tokens for select to authenticated
    using (user_id = auth.uid());
create policy api_tokens_insert on public.api_tokens for insert to authenticated
    with check (user_id = auth.uid() and workspace_id in (select public.my_workspace_ids()));
create policy api_tokens_update on public.api_tokens for update to authenticated
    using (user_id = auth.uid()) with check (user_id = auth.uid());

grant select, insert, update, delete on public.workspace_connections, public.ai_member_connections, public.api_tokens
    to anon, authenticated, service_role;
grant execute on function
    public.list_workspace_connections(uuid),
    public.create_workspace_connection(uuid, text, text, text, text, text, text, text, boolean),
    public.update_workspace_connection(uuid, boolean),
    public.delete_workspace_connection(uuid),
    public.my_connection_ids()
    to authenticated, service_role;
revoke execute on function
    public.list_workspace_connections(uuid),
    public.create_workspace_connection(uuid, text, text, text, text, text, text, text, boolean),
    public.update_workspace_connection(uuid, boolean),
    public.delete_workspace_connection(uuid),
    public.my_connection_ids()
    from public, anon;
grant execute on function public.can_grant_connection(uuid, uuid) to authenticated, service_role;
revoke execute on function public.can_grant_connection(uuid, uuid) from public, anon;
revoke execute on function public.admin_connection(uuid) from public, anon, authenticated, service_role;
revoke execute on function public.guard_token_revocation() from public, anon, authenticated, service_role;

select public.guard_references('public.workspace_connections');
select public.guard_references('public.ai_member_connections');
select public.guard_references('public.api_tokens');
