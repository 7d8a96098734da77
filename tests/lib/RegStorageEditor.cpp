// Another program on the same settings: loads the list "Details" under the
// key given first, adds (+line) or removes (-line) each following argument
// and saves. Exit code 0 when the file was written.
#include "RegStorageUnit.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    try {
        TRegStorage storage;
        storage.SetSaveOnDestroy(false);
        storage.SetKey(QString::fromUtf8(argv[1]));
        TStorageItem_Strings *details = storage.Reg(QStringLiteral("Details"), QStringList());
        storage.Load();
        for (int i = 2; i < argc; ++i) {
            const QString edit = QString::fromUtf8(argv[i]);
            if (edit.startsWith(u'+'))
                details->EditValue().append(edit.mid(1));
            else if (edit.startsWith(u'-'))
                details->EditValue().removeOne(edit.mid(1));
        }
        storage.SaveChanged();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
