// The details of the parts list, one entry per detail row in the order the
// rows were made; a detail row keeps the index of its entry.
#pragma once

#include <QString>

#include <vector>

struct THotSpotDetailEntry {
    qint32 spot = 0; // id_spot
    qint32 detail = 0; // id_detail
    qint32 option = 0; // id_option, a dictionary line
    QString name; // NAME, a space, COMMENT
    QString fullNumber;
};

class THotSpotDetailEntries {
public:
    // Appends an entry; returns its index.
    int Add(THotSpotDetailEntry entry)
    {
        FEntries.push_back(std::move(entry));
        return Count() - 1;
    }
    void Clear() { FEntries.clear(); }
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }
    const THotSpotDetailEntry &At(int index) const { return FEntries.at(static_cast<std::size_t>(index)); }

    // The index of the first entry of that hot spot (and detail); -1 for none.
    int Find(qint32 spot) const
    {
        return FindIf([spot](const THotSpotDetailEntry &entry) { return entry.spot == spot; });
    }
    int Find(qint32 spot, qint32 detail) const
    {
        return FindIf(
            [=](const THotSpotDetailEntry &entry) { return entry.spot == spot && entry.detail == detail; });
    }
    int Find(qint32 spot, qint32 detail, qint32 option) const
    {
        return FindIf([=](const THotSpotDetailEntry &entry) {
            return entry.spot == spot && entry.detail == detail && entry.option == option;
        });
    }

private:
    template<class Pred> int FindIf(Pred pred) const
    {
        for (int index = 0; index < Count(); ++index) {
            if (pred(At(index)))
                return index;
        }
        return -1;
    }

    std::vector<THotSpotDetailEntry> FEntries;
};
