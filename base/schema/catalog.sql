/* Catalogue database: tables, keys, indexes and the selectable procedures.
   Runs as it stands in isql-fb (after CREATE DATABASE ... DEFAULT CHARACTER
   SET WIN1251) and through CreateCatalogDatabase(). Texts are WIN1251. */

create domain d_key as integer;
create domain d_flag as smallint default 0 not null check (value in (0, 1));
create domain d_name as varchar(255) character set win1251 collate pxw_cyrl;
create domain d_short as varchar(100) character set win1251 collate pxw_cyrl;

/* Dictionary and tree */

create table dicgroup (
  id_dicgroup d_key not null,
  name d_name,
  for_tree d_flag,
  constraint pk_dicgroup primary key (id_dicgroup)
);

create generator gen_dicline;

create table dicline (
  id_dicline d_key not null,
  id_dicgroup d_key not null,
  value_ d_name,
  value2 d_short,
  constraint pk_dicline primary key (id_dicline),
  constraint fk_dicline_group foreign key (id_dicgroup) references dicgroup (id_dicgroup)
    using index ix_dicline_group
);
create index ix_dicline_value on dicline (value_);

create table dictree (
  id_dictree d_key not null,
  id_dicline d_key not null,
  id_parent d_key,
  expanded smallint default 0 not null,
  constraint pk_dictree primary key (id_dictree),
  constraint fk_dictree_line foreign key (id_dicline) references dicline (id_dicline)
    using index ix_dictree_dicline,
  constraint fk_dictree_parent foreign key (id_parent) references dictree (id_dictree)
    using index ix_dictree_parent
);

/* Drawings and hot spots. A drawing's line may be missing or dangling: no
   foreign key on picture.id_dicline. */

create table picture (
  id_pic d_key not null,
  id_dicline d_key,
  pic_crypt blob sub_type binary,
  descr d_name,
  constraint pk_picture primary key (id_pic)
);
create index ix_picture_dicline on picture (id_dicline);

create table hot_spot (
  id_spot d_key not null,
  id_pic d_key not null,
  x1 integer not null,
  y1 integer not null,
  x2 integer not null,
  y2 integer not null,
  caption varchar(20) character set win1251,
  pos_num integer,
  id_dicline d_key,
  constraint pk_hot_spot primary key (id_spot),
  constraint fk_hot_spot_pic foreign key (id_pic) references picture (id_pic)
    using index ix_hot_spot_pic,
  constraint fk_hot_spot_line foreign key (id_dicline) references dicline (id_dicline)
    using index ix_hot_spot_dicline
);

/* Details */

create table detail (
  id_detail d_key not null,
  code1 varchar(5) character set win1251,
  code2 varchar(8) character set win1251,
  code3 varchar(2) character set win1251,
  code4 varchar(2) character set win1251,
  name d_name,
  spare_part d_flag,
  constraint pk_detail primary key (id_detail)
);
create index ix_detail_code2 on detail (code2);
create index ix_detail_name on detail (name);

create table det4spot (
  id_spot d_key not null,
  id_detail d_key not null,
  id_option d_key not null,
  quan integer,
  descr d_name,
  num_notice varchar(30) character set win1251,
  date1 date,
  date2 date,
  comment d_name,
  constraint pk_det4spot primary key (id_spot, id_detail, id_option),
  constraint fk_det4spot_spot foreign key (id_spot) references hot_spot (id_spot)
    on delete cascade using index ix_det4spot_spot,
  constraint fk_det4spot_detail foreign key (id_detail) references detail (id_detail)
    using index ix_det4spot_detail,
  constraint fk_det4spot_option foreign key (id_option) references dicline (id_dicline)
    using index ix_det4spot_option
);

/* Manufacturers */

create table enterprise (
  id_ent d_key not null,
  name d_name,
  ent_num varchar(30) character set win1251,
  addr1 d_name,
  ent_pic blob sub_type binary,
  constraint pk_enterprise primary key (id_ent)
);

create table det4ent (
  id_detail d_key not null,
  id_ent d_key not null,
  constraint pk_det4ent primary key (id_detail, id_ent),
  constraint fk_det4ent_detail foreign key (id_detail) references detail (id_detail)
    on delete cascade using index ix_det4ent_detail,
  constraint fk_det4ent_ent foreign key (id_ent) references enterprise (id_ent)
    on delete cascade using index ix_det4ent_ent
);

/* Documents and the group index */

create table doc_mht (
  id_doc_mht d_key not null,
  name d_name,
  constraint pk_doc_mht primary key (id_doc_mht)
);

create table doc4tree (
  id_doc_mht d_key not null,
  id_dictree d_key not null,
  constraint pk_doc4tree primary key (id_doc_mht, id_dictree),
  constraint fk_doc4tree_doc foreign key (id_doc_mht) references doc_mht (id_doc_mht)
    on delete cascade using index ix_doc4tree_doc,
  constraint fk_doc4tree_tree foreign key (id_dictree) references dictree (id_dictree)
    on delete cascade using index ix_doc4tree_dictree
);

create table groups (
  id_group d_key not null,
  id_parent d_key,
  num_group varchar(20) character set win1251,
  name d_name,
  constraint pk_groups primary key (id_group),
  constraint fk_groups_parent foreign key (id_parent) references groups (id_group)
    on delete cascade using index ix_groups_parent
);

set term ^ ;

/* A dictionary line inserted without a key takes the next one; explicit
   keys (bulk loads) move the generator past them, so both can mix. */
create trigger dicline_bi for dicline active before insert position 0
as
declare variable current_key bigint;
begin
  current_key = gen_id(gen_dicline, 0);
  if (new.id_dicline is null) then
    new.id_dicline = gen_id(gen_dicline, 1);
  else if (new.id_dicline > current_key) then
    current_key = gen_id(gen_dicline, new.id_dicline - current_key);
end^

/* The items from a root down to the given one, root first, the item last. */
create procedure get_path (p_id_dictree integer)
returns (id_dictree integer)
as
begin
  for with recursive path (id_dictree, id_parent, depth) as (
        select id_dictree, id_parent, 0 from dictree where id_dictree = :p_id_dictree
        union all
        select t.id_dictree, t.id_parent, path.depth + 1
          from dictree t join path on t.id_dictree = path.id_parent)
      select id_dictree from path order by depth desc
      into :id_dictree
  do
    suspend;
end^

/* The item and its master, the item above it (null for a root). */
create procedure get_item (p_id_dictree integer)
returns (id_dictree integer, id_master integer)
as
begin
  for select id_dictree, id_parent from dictree where id_dictree = :p_id_dictree
      into :id_dictree, :id_master
  do
    suspend;
end^

/* Every place where the detail stands: each item that shows the line of a
   drawing with a hot spot of the detail, once per hot spot and option. */
create procedure get_items_by_detail (p_id_detail integer)
returns (id_dictree integer, id_spot integer, id_detail integer, id_option integer,
         id_dicline integer, id_master integer)
as
begin
  for select t.id_dictree, ds.id_spot, ds.id_detail, ds.id_option, t.id_dicline, t.id_parent
        from det4spot ds
        join hot_spot hs on hs.id_spot = ds.id_spot
        join picture p on p.id_pic = hs.id_pic
        join dictree t on t.id_dicline = p.id_dicline
       where ds.id_detail = :p_id_detail
      into :id_dictree, :id_spot, :id_detail, :id_option, :id_dicline, :id_master
  do
    suspend;
end^

/* Every item that shows the dictionary line, with its master. */
create procedure get_items_by_dicline (p_id_dicline integer)
returns (id_dictree integer, id_master integer)
as
begin
  for select id_dictree, id_parent from dictree where id_dicline = :p_id_dicline
      into :id_dictree, :id_master
  do
    suspend;
end^

set term ; ^
