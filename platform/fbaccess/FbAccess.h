// Database access over the Firebird 3 client: the whole public interface.
//
//   TFbDatabase db;
//   db.SetDatabaseName(QStringLiteral("/data/catalog.fdb"));   // or "server:/path"
//   db.SetUserName(QStringLiteral("SYSDBA"));
//   db.SetPassword(password);
//   db.Connect();                                   // raises EFbError
//
//   TFbTransaction read(db, TFbTransaction::Mode::Read);
//   TFbQuery q(db, read, QStringLiteral(
//       "select id_dictree, value_ from dictree t join dicline l using (id_dicline) "
//       "where t.id_parent = :parent"));
//   q.ParamByName(QStringLiteral("parent")).SetInteger(10);
//   for (q.Exec(); !q.Eof(); q.Next())
//       use(q.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger(),
//           q.FieldByName(QStringLiteral("value_")).AsString());
//   q.ParamByName(QStringLiteral("parent")).SetInteger(11);
//   q.Exec();                                      // same prepared statement
//
//   TFbTransaction write(db, TFbTransaction::Mode::Write);
//   TFbQuery ins(db, write, QStringLiteral("insert into picture (id_pic, pic_crypt) values (:id, :pic)"));
//   ins.SetParam(QStringLiteral("id"), 1);
//   ins.ParamByName(QStringLiteral("pic")).SetBytes(gifBytes);   // a BLOB
//   ins.Exec();
//   write.Commit();
//
//   try { ... } catch (const EFbError &e) { e.Code(); e.Message(); e.KindName(); }
#pragma once

#include "FbDataSet.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbField.h"
#include "FbQuery.h"
#include "FbText.h"
#include "FbTransaction.h"
