#pragma once

#include "PictureEncoder.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace CatalogDemo {

// The words of the demo catalogue: the vehicle, its models, assemblies,
// groups and parts with the numbers of the vehicle's group index, the
// manufacturers, options and reference documents. All texts fit the
// Windows-1251 code page of the database.

struct SubAssemblyText {
    QString number; // seven digits: group, sub-group and detail number
    QString name;
    QStringList details;
};

struct GroupText {
    QString number; // four digits: group and sub-group of the index
    QString name;
    QStringList details;
    QList<SubAssemblyText> subAssemblies;
};

struct AssemblyText {
    QString number; // two digits: group of the index
    QString name;
    QList<GroupText> groups;
};

struct ModelText {
    QString code; // five digits: the first piece of a part number
    QString name;
    QStringList assemblies; // numbers of its assemblies
};

struct MakerText {
    QString name;
    QString number;
    QString address;
    QString initials;
    QString caption;
    QColor colour;
    std::optional<PictureFormat> logo; // none: the maker has no logo
    QStringList assemblies; // whose parts it makes
};

struct OptionText {
    int id; // dictionary line; 10060 is the option the drawing view opens with
    QString name;
};

struct DocumentText {
    QString name; // also the file name, without ".mht"
    QStringList attachments; // "vehicle", "models" or assembly numbers
};

namespace Vocabulary {

QString VehicleNumber();
QString VehicleName();
const QList<ModelText> &Models();
const QList<AssemblyText> &Assemblies();
// Standard parts (bolts, nuts, washers ...) used on many drawings; they
// belong to the index group below.
const QStringList &Fasteners();
QString FastenerGroupNumber();
QString FastenerGroupName();
QString FastenerSubGroupNumber();
QString FastenerSubGroupName();
const QList<MakerText> &Makers();
const QList<OptionText> &Options();
const QList<DocumentText> &Documents();
// Free comments and descriptions of parts at their positions.
const QStringList &Comments();
const QStringList &Descriptions();

} // namespace Vocabulary

} // namespace CatalogDemo
