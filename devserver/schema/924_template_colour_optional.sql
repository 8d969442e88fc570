-- A template's colour is optional: saving a template without one clears it.
alter table public.project_templates alter column color drop not null;
