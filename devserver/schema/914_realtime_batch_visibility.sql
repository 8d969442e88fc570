-- Which subscribers may see which captured changes, in one call for a batch of changes: each
-- caller identity the realtime service names (its role and claims) gets one lookup per table
-- under its own role and claims, as realtime.row_visible and realtime.old_row_visible answer
-- one change at a time. `changes` is an array of {type, schema, table, record, old_record},
-- `identities` an array of {role, claims}; the answer pairs 0-based positions of both.
--
-- It switches roles, so it runs only on the realtime service's own connection, inside a
-- transaction of its own (the role switch ends with it); no request role may call it.
create or replace function realtime.visible_changes(changes jsonb, identities jsonb)
returns table (identity integer, change integer)
-- The search path is the one requests run with: the tables' policies may call functions that rely on it.
language plpgsql volatile set search_path = public, extensions as $$
declare
  lookups jsonb := '[]'::jsonb;
  lookup jsonb;
  tbl record;
  target regclass;
  condition text;
  who record;
  deleted record;
  visible integer[];
begin
  -- One lookup per table: the rows of its changes, checked by primary key.
  for tbl in
    select c.value ->> 'schema' as schema_name, c.value ->> 'table' as table_name,
           jsonb_agg(jsonb_build_object('i', c.ord - 1, 'r', c.value -> 'record')) as rows
      from jsonb_array_elements(changes) with ordinality c(value, ord)
     where c.value ->> 'type' <> 'DELETE' and jsonb_typeof(c.value -> 'record') = 'object'
     group by 1, 2
  loop
    target := to_regclass(format('%I.%I', tbl.schema_name, tbl.table_name));
    continue when target is null;
    select string_agg(format('t.%1$I = (jsonb_populate_record(null::%2$s, x -> ''r'')).%1$I',
                             a.attname, target), ' and ')
      into condition
      from pg_index i
      join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
     where i.indrelid = target and i.indisprimary;
    continue when condition is null;
    lookups := lookups || jsonb_build_object(
      'sql', format('select coalesce(array_agg((x ->> ''i'')::integer), ''{}'') from jsonb_array_elements($1) x '
                    'where exists (select 1 from %s t where %s)', target, condition),
      'rows', tbl.rows);
  end loop;

  for who in
    select (i.ord - 1)::integer as idx, i.value ->> 'role' as role_name, coalesce(i.value -> 'claims', '{}') as claims
      from jsonb_array_elements(identities) with ordinality i(value, ord)
  loop
    continue when who.role_name not in ('anon', 'authenticated', 'service_role');
    perform set_config('role', who.role_name, true);
    perform set_config('request.jwt.claims', who.claims::text, true);
    perform set_config('request.jwt.claim.sub', coalesce(who.claims ->> 'sub', ''), true);
    perform set_config('request.jwt.claim.role', who.role_name, true);
    for lookup in select value from jsonb_array_elements(lookups) loop
      begin
        execute lookup ->> 'sql' into visible using lookup -> 'rows';
        identity := who.idx;
        foreach change in array visible loop
          return next;
        end loop;
      exception when others then
        -- A role without rights on the table reads none of its rows.
        null;
      end;
    end loop;
    for deleted in
      select (c.ord - 1)::integer as idx, c.value -> 'old_record' as old_record
        from jsonb_array_elements(changes) with ordinality c(value, ord)
       where c.value ->> 'type' = 'DELETE'
    loop
      begin
        if realtime.old_row_visible(deleted.old_record) then
          identity := who.idx;
          change := deleted.idx;
          return next;
        end if;
      exception when others then
        null;
      end;
    end loop;
  end loop;
  perform set_config('role', 'none', true);
end
$$;

revoke all on function realtime.visible_changes(jsonb, jsonb) from public, anon, authenticated, service_role;
