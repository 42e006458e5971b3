// The boundary's checks of page- and reply-given values on any text: the
// canonical form of an address never keeps a dot segment or a backslash and
// reads back as itself, a signable resource folder is an https address with
// one "slide_res" segment and no query or fragment, a plain id or file name
// holds no separator.
#include "fuzzsupport.h"

#include "transport/shared/kyexpageboundary.h"

#include <QStringList>

namespace B = KYexPageBoundary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    static const bool noted = [] {
        B::noteHandedOutResource(QStringLiteral("https://cdn.fuzz.test/slide_res/a/1.pptx"));
        return true;
    }();
    (void)noted;
    const QString text = QString::fromUtf8(kyexfuzz::bytes(data, size));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const B::CanonicalAddress a = B::canonicalAddress(line);
        if (a.isValid()) {
            const QStringList segments = a.path.split(QLatin1Char('/'));
            kyexfuzz::check(a.path.startsWith(QLatin1Char('/')), "a canonical path starts at the root");
            kyexfuzz::check(!segments.contains(QStringLiteral("..")) && !segments.contains(QStringLiteral(".")),
                            "no dot segment in a canonical path");
            kyexfuzz::check(!a.path.contains(QLatin1Char('\\')), "no backslash in a canonical path");
            const B::CanonicalAddress again = B::canonicalAddress(a.toString());
            kyexfuzz::check(!again.isValid() || again.key() == a.key(), "the canonical text reads back as itself");
        }
        const QString signable = B::signableResourceAddress(line);
        if (!signable.isEmpty()) {
            const B::CanonicalAddress s = B::canonicalAddress(signable);
            kyexfuzz::check(s.isHttps() && !s.hasQuery && !s.hasFragment, "only https folders are signed");
            kyexfuzz::check(signable.count(QStringLiteral("slide_res")) == 1, "one resource folder name");
        }
        if (B::isPlainId(line))
            kyexfuzz::check(!line.contains(QLatin1Char(':')) && !line.contains(QLatin1Char('/'))
                                && !line.contains(QLatin1Char('\\')) && !line.contains(QStringLiteral("..")),
                            "a plain id holds no separator");
        const QString name = B::plainFileName(line);
        kyexfuzz::check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QStringLiteral("..")
                            && name != QStringLiteral("."),
                        "a plain file name stays in its folder");
        if (B::isPlainFileName(line))
            kyexfuzz::check(B::isWholeFileName(line), "a plain file name is a whole one");
        if (B::isWholeFileName(line))
            kyexfuzz::check(B::plainFileName(line) == line && !line.contains(QLatin1Char('\n')),
                            "a whole file name is its own reduction");
        B::isServiceAddress(line, {QStringLiteral("https://api.fuzz.test"), line});
    }
    return 0;
}
