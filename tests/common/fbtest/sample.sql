/* The sample catalogue of the tests (FbTestSample.h names its keys).

   Tree (id_dictree: line, value2 - value_):
     1: 1  5320 - КамАЗ-5320                  root, starts expanded
       2: 2  1000 - Двигатель
         3: 3  1002 - Блок цилиндров
           4: 4  1002010 - Гильза цилиндра    drawing 1
         5: 5  1003 - Головка цилиндров
           8: 4  1002010 - Гильза цилиндра    the same line at a second place
       6: 6  1600 - Сцепление
         7: 7  1601 - Картер сцепления        group 12, drawing 2
   Drawing 3 has no line. */

insert into dicgroup (id_dicgroup, name, for_tree) values (1, 'Модель', 1);
insert into dicgroup (id_dicgroup, name, for_tree) values (2, 'Агрегат', 1);
insert into dicgroup (id_dicgroup, name, for_tree) values (3, 'Группа', 1);
insert into dicgroup (id_dicgroup, name, for_tree) values (4, 'Подгруппа', 1);
insert into dicgroup (id_dicgroup, name, for_tree) values (10, 'Исполнение', 0);
insert into dicgroup (id_dicgroup, name, for_tree) values (12, 'Сборочная единица', 1);
insert into dicgroup (id_dicgroup, name, for_tree) values (27, 'Служебные значения', 0);

insert into dicline (id_dicline, id_dicgroup, value_, value2) values (1, 1, 'КамАЗ-5320', '5320');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (2, 2, 'Двигатель', '1000');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (3, 3, 'Блок цилиндров', '1002');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (4, 4, 'Гильза цилиндра', '1002010');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (5, 3, 'Головка цилиндров', '1003');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (6, 2, 'Сцепление', '1600');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (7, 12, 'Картер сцепления', '1601');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (20, 10, 'Основное исполнение', '1');
insert into dicline (id_dicline, id_dicgroup, value_, value2) values (21, 10, 'Исполнение с подогревом', '2');

insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (1, 1, null, 1);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (2, 2, 1, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (3, 3, 2, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (4, 4, 3, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (5, 5, 2, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (6, 6, 1, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (7, 7, 6, 0);
insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (8, 4, 5, 0);

insert into picture (id_pic, id_dicline, descr) values (1, 4, 'Гильза цилиндра в сборе');
insert into picture (id_pic, id_dicline, descr) values (2, 7, 'Картер сцепления');
insert into picture (id_pic, id_dicline, descr) values (3, null, null);

/* Callouts 1 and 2 and a link to the line of item 5 on drawing 1. */
insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num, id_dicline) values (1, 1, 10, 10, 30, 30, '1', 1, null);
insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num, id_dicline) values (2, 1, 40, 10, 60, 30, '2', 2, null);
insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num, id_dicline) values (3, 1, 70, 10, 90, 30, '3', 3, 5);
insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num, id_dicline) values (4, 2, 10, 10, 30, 30, '1', 1, null);

insert into detail (id_detail, code1, code2, code3, code4, name, spare_part) values (1, '5320', '1002010', '10', '', 'Гильза цилиндра', 1);
insert into detail (id_detail, code1, code2, code3, code4, name, spare_part) values (2, '5320', '1002020', '', '', 'Кольцо уплотнительное', 1);
insert into detail (id_detail, code1, code2, code3, code4, name, spare_part) values (3, '740', '1601015', '', '01', 'Картер сцепления', 0);

/* Detail 1 at callout 1 in both options; detail 2 at callout 2; detail 3 on drawing 2. */
insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1, date2, comment)
  values (1, 1, 20, 1, 'Основная', '123-01', '2001-02-03', null, null);
insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1, date2, comment)
  values (1, 1, 21, 2, null, null, null, '2005-06-07', 'с подогревом');
insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1, date2, comment)
  values (2, 2, 20, 4, null, null, null, null, null);
insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1, date2, comment)
  values (4, 3, 20, 1, null, null, null, null, null);

/* Detail 1 has two makers, detail 2 none. */
insert into enterprise (id_ent, name, ent_num, addr1) values (1, 'ПАО «КамАЗ»', '001', 'Набережные Челны');
insert into enterprise (id_ent, name, ent_num, addr1) values (2, 'ООО «Гильза»', '017', 'Кострома');
insert into det4ent (id_detail, id_ent) values (1, 1);
insert into det4ent (id_detail, id_ent) values (1, 2);
insert into det4ent (id_detail, id_ent) values (3, 1);

insert into doc_mht (id_doc_mht, name) values (1, 'Руководство по ремонту');
insert into doc4tree (id_doc_mht, id_dictree) values (1, 2);

insert into groups (id_group, id_parent, num_group, name) values (1, null, '10', 'Двигатель');
insert into groups (id_group, id_parent, num_group, name) values (2, 1, '1002', 'Блок цилиндров');
insert into groups (id_group, id_parent, num_group, name) values (3, 1, '1003', 'Головка цилиндров');
