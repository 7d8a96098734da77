// The catalogue's reading worker: a thread with an attachment of its own to
// the catalogue, kept open from one job to the next with its reading
// transaction and its prepared statements, so that a user path across a
// network pays for its statements only, not for attaching and preparing
// each time. Jobs run one at a time, in the order asked; the user-interface
// thread waits for its job in a busy operation, so the windows repaint,
// timers run and Esc stops the statement that runs.
//
//     std::vector<Row> rows;
//     TBusyOperation busy;
//     if (DmPartsBase()->Reader().Run(busy, [&](TCatalogReader::TSession &session) {
//             TFbQuery &query = session.Query(sql);   // prepared once
//             query.ParamByName(QStringLiteral("id")).SetInteger(id);
//             for (query.Exec(); !query.Eof(); query.Next())
//                 rows.push_back(...);
//         }))
//         show(rows);
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TBusyOperation;
class TFbDatabase;
class TFbQuery;
class TFbTransaction;

class TCatalogReader {
public:
    // What a job reads through: the worker's attachment, its reading
    // transaction (started when first used, kept open) and its statements.
    class TSession {
    public:
        virtual ~TSession() = default;
        virtual TFbDatabase &Database() const = 0;
        virtual TFbTransaction &Read() const = 0;
        // The statement of that text on the reading transaction, prepared on
        // first use and kept while the attachment lasts.
        virtual TFbQuery &Query(const QString &sql) = 0;
    };
    using TJob = std::function<void(TSession &session)>;

    // Attaches with the connection's name, user and password when the first
    // job runs.
    explicit TCatalogReader(const TFbDatabase &connection);
    // Stops the job that runs, waits for the thread and detaches.
    ~TCatalogReader();
    TCatalogReader(const TCatalogReader &) = delete;
    TCatalogReader &operator=(const TCatalogReader &) = delete;

    // Runs job on the worker and waits for it while busy keeps the windows
    // alive. When busy is stopped meanwhile, the statement that runs is
    // stopped and Run returns false; what the job read until then stays
    // where it put it. An error of the job is raised here; after an error
    // the attachment is opened anew for the next job.
    bool Run(TBusyOperation &busy, const TJob &job);

private:
    class TWorker;
    std::unique_ptr<TWorker> FWorker;
};
