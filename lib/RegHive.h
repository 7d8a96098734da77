// The registry stand-in: one root key's keys and typed values, kept in a text
// file in the registry's export layout:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\VELT_Catalog_3]
//     "Width"=dword:000000eb
//     "Scale"=hex:00,00,00,00,00,00,f8,3f
//     "Title"="text with \\, \" and line breaks as \r\n"
//
// Key paths and value names are found without regard to letter case and keep
// the spelling they were first written with. Values keep their types; types
// other than strings, numbers and binaries survive as hex(N) data. The file
// is written as UTF-8, atomically; a UTF-16 export with byte-order mark and
// the older "REGEDIT4" form, which is in the ANSI code page (Windows-1251),
// are read too. A file with bytes that are not valid in its encoding is
// refused as a whole rather than read with replacement characters.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct TRegValue {
    enum Type : quint32 { None = 0, String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7 };

    static TRegValue FromString(const QString &name, const QString &text);
    static TRegValue FromDWord(const QString &name, quint32 number);
    static TRegValue FromBinary(const QString &name, const QByteArray &bytes);

    bool operator==(const TRegValue &other) const = default;

    QString name;
    quint32 type = String;
    QString text; // String
    quint32 number = 0; // DWord
    QByteArray bytes; // Binary and every other type
};

class TRegKey {
public:
    explicit TRegKey(QString path) : m_path(std::move(path)) { }

    // The path below the root, parts separated by "\"; empty for the root.
    const QString &Path() const { return m_path; }
    const std::vector<TRegValue> &Values() const { return m_values; }

    const TRegValue *Value(const QString &name) const;
    // Adds or replaces the value of that name; false when it was stored so already.
    bool SetValue(const TRegValue &value);
    // False when there was no value of that name.
    bool DeleteValue(const QString &name);

private:
    int IndexOf(const QString &name) const;

    QString m_path;
    std::vector<TRegValue> m_values;
};

class TRegHive {
public:
    // rootName is the root key's name in the file, e.g. "HKEY_CURRENT_USER".
    explicit TRegHive(QString rootName) : m_rootName(std::move(rootName)) { }

    const QString &RootName() const { return m_rootName; }
    const std::vector<TRegKey> &Keys() const { return m_keys; }

    // A key path below the root: "\Software\X\" and "Software\X" are the same.
    static QString NormalizePath(const QString &path);
    TRegKey *Key(const QString &path);
    TRegKey *CreateKey(const QString &path);

    // Replaces the content with the parsed text. On a fault the hive is left
    // empty and error tells the line and what is wrong.
    bool Parse(const QByteArray &data, QString *error);
    QByteArray Serialize() const;

private:
    std::vector<TRegKey> m_keys;
    QString m_rootName;
};
