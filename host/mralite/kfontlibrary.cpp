#include "mralite/kfontlibrary.h"
#include "mralite/kfontlibrarycontrol.h"

#include "vrx/kstandinreset.h"

#include <QFontDatabase>
#include <QSet>
#include <QVector>

struct KFT_LibraryRec_
{
    QVector<QString> families; // each kept with its terminating zero
};

struct KFT_FaceRec_
{
    QString family;
};

namespace {
struct FontState
{
    bool custom = false;
    QStringList families;
    QStringList systemOnly;
    QSet<KFT_Library> libraries;
    QSet<KFT_Face> faces;
    QList<int> privateFonts; // application font ids of QFontDatabase
    vrx::standin::Recorder recorder;
    FontState()
    {
        vrx::standin::addResetHook([] { kfontlibrary::control::reset(); });
    }
};

FontState &state()
{
    static FontState s;
    return s;
}

QStringList listedFamilies()
{
    return state().custom ? state().families : QFontDatabase().families();
}

QString fromUtf16(const ushort *text)
{
    return text ? QString::fromUtf16(text) : QString();
}
} // namespace

extern "C" {
int _mra_KFT_CreateLibrary(KFT_Library *library)
{
    if (!library)
        return -1;
    auto *l = new KFT_LibraryRec_;
    for (const QString &family : listedFamilies())
        l->families.append(family);
    state().libraries.insert(l);
    *library = l;
    return 0;
}

void _mra_KFT_DestroyLibrary(KFT_Library library)
{
    if (state().libraries.remove(library))
        delete library;
}

int _mra_KFT_GetFamilyCount(KFT_Library library)
{
    return state().libraries.contains(library) ? library->families.size() : 0;
}

const ushort *_mra_KFT_GetFamily(KFT_Library library, int index)
{
    if (!state().libraries.contains(library) || index < 0 || index >= library->families.size())
        return nullptr;
    return library->families.at(index).utf16();
}

int _mra_KFT_GetFace(KFT_Library library, const ushort *family, int, KFT_Face *face)
{
    if (!face || !state().libraries.contains(library))
        return 0;
    const QString name = fromUtf16(family);
    if (name.isEmpty() || !library->families.contains(name))
        return 0;
    *face = new KFT_FaceRec_{name};
    state().faces.insert(*face);
    return 1;
}

void _mra_KFT_ReleaseFace(KFT_Face face)
{
    if (state().faces.remove(face))
        delete face;
}

int KFT_GetSysFamily(const ushort *family, ushort *buffer, int bufferSize, int)
{
    const QString name = fromUtf16(family);
    if (name.isEmpty())
        return 0;
    const QStringList known = listedFamilies() + state().systemOnly;
    for (const QString &candidate : known) {
        if (candidate.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (buffer && bufferSize > 0) {
            const int n = qMin(candidate.size(), bufferSize - 1);
            for (int i = 0; i < n; ++i)
                buffer[i] = candidate.at(i).unicode();
            buffer[n] = 0;
        }
        return 1;
    }
    return 0;
}

int KFT_AddPrivateFont(const ushort *filePath, int a, int b, int c, int d, int e, int f)
{
    const QString path = fromUtf16(filePath);
    state().recorder.record(QStringLiteral("KFT_AddPrivateFont"), {path, a, b, c, d, e, f});
    const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
    if (id == -1)
        return 0;
    state().privateFonts.append(id);
    return 1;
}

int KFT_RemovePrivateFont(const ushort *familyName)
{
    const QString name = fromUtf16(familyName);
    state().recorder.record(QStringLiteral("KFT_RemovePrivateFont"), {name});
    int removed = 0;
    for (int i = state().privateFonts.size() - 1; i >= 0; --i) {
        const int id = state().privateFonts.at(i);
        if (!QFontDatabase::applicationFontFamilies(id).contains(name))
            continue;
        QFontDatabase::removeApplicationFont(id);
        state().privateFonts.removeAt(i);
        removed = 1;
    }
    return removed;
}
}

namespace kfontlibrary {
namespace control {
void setFamilies(const QStringList &families, const QStringList &systemOnly)
{
    state().custom = true;
    state().families = families;
    state().systemOnly = systemOnly;
}

void reset()
{
    state().custom = false;
    state().families.clear();
    state().systemOnly.clear();
    for (int id : qAsConst(state().privateFonts))
        QFontDatabase::removeApplicationFont(id);
    state().privateFonts.clear();
    state().recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return state().recorder;
}

QStringList privateFamilies()
{
    QStringList families;
    for (int id : qAsConst(state().privateFonts))
        families += QFontDatabase::applicationFontFamilies(id);
    return families;
}

int liveLibraries()
{
    return state().libraries.size();
}

int liveFaces()
{
    return state().faces.size();
}
} // namespace control
} // namespace kfontlibrary
