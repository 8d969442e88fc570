-- The access catalog also says which foreign keys each table's reference guard checks, so a
-- table whose guard was never switched on, or not again after its keys changed, is named.
create or replace function public.devserver_access_catalog() returns jsonb
    language sql stable security definer set search_path = pg_catalog, pg_temp as $$
    select jsonb_build_object(
        'tables', (
            select coalesce(jsonb_agg(jsonb_build_object(
                       'name', c.relname,
                       'row_security', c.relrowsecurity,
                       'primary_key', (
                           select coalesce(jsonb_agg(a.attname order by array_position(i.indkey::int2[], a.attnum)), '[]')
                           from pg_index i
                           join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
                           where i.indrelid = c.oid and i.indisprimary),
                       'foreign_keys', (
                           select coalesce(jsonb_agg(jsonb_build_object('column', a.attname, 'table', rc.relname)
                                                     order by a.attname), '[]')
                           from pg_constraint k
                           join pg_attribute a on a.attrelid = k.conrelid and a.attnum = k.conkey[1]
                           join pg_class rc on rc.oid = k.confrelid
                           join pg_namespace rn on rn.oid = rc.relnamespace
                           where k.conrelid = c.oid and k.contype = 'f' and cardinality(k.conkey) = 1
                             and rn.nspname = 'public'),
                       -- The guard's arguments come in fours, each starting with the column.
                       'guarded_columns', (
                           select coalesce(jsonb_agg(arg.word order by arg.word), '[]')
                           from pg_trigger t,
                                unnest(string_to_array(encode(t.tgargs, 'escape'), '\000'))
                                    with ordinality as arg(word, place)
                           where t.tgrelid = c.oid and t.tgname = 'guard_references'
                             and arg.place % 4 = 1 and arg.word <> ''))
                   order by c.relname), '[]')
            from pg_class c join pg_namespace n on n.oid = c.relnamespace
            where n.nspname = 'public' and c.relkind in ('r', 'p')),
        'definers_without_search_path', (
            select coalesce(jsonb_agg(n.nspname || '.' || p.proname order by n.nspname, p.proname), '[]')
            from pg_proc p join pg_namespace n on n.oid = p.pronamespace
            where p.prosecdef and n.nspname in ('public', 'auth', 'storage', 'realtime')
              and not exists (select 1 from unnest(coalesce(p.proconfig, '{}')) s where s like 'search_path=%')))
$$;
