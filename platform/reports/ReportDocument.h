// Reports that can be prepared into pages: one report over its template, or
// several reports prepared in order into one document.
//
//     TFbReportDataSource source(database, readTransaction);
//     TReport spec(TReportTemplate::FromFile(QStringLiteral(":/PartsList.json")), &source);
//     spec.SetVariable(QStringLiteral("ID_DICTREE"), item);
//     const TPreparedReport pages = spec.Prepare();
//
//     TCompositeReport both(QStringLiteral("Иллюстрация и спецификация"), TReportZoom::TwoPages);
//     both.Add(&image);
//     both.Add(&spec);
//
// Reports are QObjects, so whoever shows one can watch it go away.
#pragma once

#include "ReportPages.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <map>

class TReportDataSource;

class TReportDocument : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString Title() const = 0;
    virtual TReportZoom InitialZoom() const = 0;
    // The layout a page set-up starts from.
    virtual QPageLayout PageLayout() const = 0;
    virtual void SetPageLayout(const QPageLayout &layout) = 0;
    virtual void SetVariable(const QString &name, const QVariant &value) = 0;

    // Runs the queries and lays the pages out. Raises EReportError for a
    // fault of the template or a missing variable, and whatever the data
    // source raises.
    TPreparedReport Prepare();
    // Appends the pages to report; page numbers go on from the pages
    // already there.
    virtual void PrepareInto(TPreparedReport &report) = 0;
};

class TReport : public TReportDocument {
    Q_OBJECT

public:
    // source may be none for a template without queries; it outlives the report.
    TReport(TReportTemplate reportTemplate, TReportDataSource *source, QObject *parent = nullptr);

    const TReportTemplate &Template() const { return FTemplate; }

    QString Title() const override { return FTemplate.title; }
    TReportZoom InitialZoom() const override { return FTemplate.zoom; }
    QPageLayout PageLayout() const override { return FTemplate.page; }
    void SetPageLayout(const QPageLayout &layout) override;
    void SetVariable(const QString &name, const QVariant &value) override;
    QVariant Variable(const QString &name) const { return FVariables.value(name); }

    // The image printed by the picture object of that name; a null image
    // prints none. Raises EReportError when the template has no such picture.
    void SetPicture(const QString &name, const QImage &image);
    QImage Picture(const QString &name) const;

    void PrepareInto(TPreparedReport &report) override;

private:
    TReportTemplate FTemplate;
    TReportDataSource *FSource;
    QVariantMap FVariables;
    std::map<QString, QImage> FPictures;
};

class TCompositeReport : public TReportDocument {
    Q_OBJECT

public:
    TCompositeReport(const QString &title, TReportZoom zoom, QObject *parent = nullptr);

    // Not owned: a part that is destroyed drops out.
    void Add(TReport *report);
    QList<TReport *> Reports() const;

    QString Title() const override { return FTitle; }
    TReportZoom InitialZoom() const override { return FZoom; }
    // The first part's.
    QPageLayout PageLayout() const override;
    // The paper size and margins go to every part; each keeps its orientation.
    void SetPageLayout(const QPageLayout &layout) override;
    // Set in every part.
    void SetVariable(const QString &name, const QVariant &value) override;

    void PrepareInto(TPreparedReport &report) override;

private:
    QString FTitle;
    TReportZoom FZoom;
    QList<QPointer<TReport>> FReports;
};
