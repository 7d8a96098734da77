// The sample catalogue with the details the quick-find tests look for: part
// numbers written with separators and with Cyrillic look-alike letters, and
// a family of numbers that rank differently for one query. It is made with
// the schema's WIN1251 text columns, or with every text column declared
// CHARACTER SET NONE holding the same cp1251 bytes, as older catalogues are.
#pragma once

#include <FbDatabase.h>

#include <QString>
#include <QTemporaryDir>

namespace QuickFindTestCatalogue {

inline constexpr int ShaftDetail = 10; // "43101-1002000-", "Вал ведущий коробки передач"
inline constexpr int BracketDetail = 11; // "6520-КР1001-А0" in Cyrillic, "Кронштейн ёлочный опоры"
inline constexpr int ExactDetail = 12; // number key "12345"
inline constexpr int PrefixDetail = 13; // "123456"
inline constexpr int InsideDetail = 14; // "9912345", "Болт"
inline constexpr int NamedDetail = 15; // "Прокладка 12345-й серии"
inline constexpr int FieldDetail = 20; // "5302-1000014-02", "Шланг"
inline constexpr int PlugDetail = 22; // "5320-3965115-10", "Заглушка пробки"
inline constexpr int OtherPlugDetail = 23; // "5320-1000100-", "Заглушка"
inline constexpr int AcrossDetail = 21; // "5303-2100001-43A1" ("1000014" across two fields), "Амортизатор"

enum class TTextColumns { Win1251, None };

// A fresh catalogue file of that kind in a private folder, loaded, with a
// connection of its own.
class TCatalogue {
public:
    explicit TCatalogue(TTextColumns columns = TTextColumns::Win1251);

    TFbDatabase &Database() { return FDatabase; }
    QString Path() const { return FDatabase.DatabaseName(); }
    // Runs one statement with positional parameters, committed at once.
    void Exec(const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir FDir;
    TFbDatabase FDatabase;
};

} // namespace QuickFindTestCatalogue
