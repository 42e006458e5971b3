/*
 * Converts GUIDs between their five-group hex text and the binary fields, where the last two
 * groups together fill Data4.
 */
#include "mra/mratypes.h"

#include <QStringList>

#include <cstring>

bool GUID::operator==(const GUID &o) const
{
    return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3
           && std::memcmp(Data4, o.Data4, sizeof(Data4)) == 0;
}

bool GUID::isNull() const
{
    return *this == GUID();
}

GUID GUID::fromString(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    // Braces come off only as a pair; a lone one stays in its group and fails the length or hex
    // check.
    if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')))
        t = t.mid(1, t.size() - 2);
    const QStringList parts = t.split(QLatin1Char('-'));
    GUID g;
    auto fail = [&]() {
        if (ok)
            *ok = false;
        // A fresh null GUID is returned, so a half-filled g never reaches the caller.
        return GUID();
    };
    if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 4 || parts[2].size() != 4
        || parts[3].size() != 4 || parts[4].size() != 12)
        return fail();
    bool good = true;
    g.Data1 = parts[0].toUInt(&good, 16);
    if (!good)
        return fail();
    g.Data2 = static_cast<uint16_t>(parts[1].toUInt(&good, 16));
    if (!good)
        return fail();
    g.Data3 = static_cast<uint16_t>(parts[2].toUInt(&good, 16));
    if (!good)
        return fail();
    // Four plus twelve digits give two for each byte: the tail "C000000000000046" puts 0xC0 at i =
    // 0 and 0x46 at i = 7.
    const QString tail = parts[3] + parts[4];
    for (int i = 0; i < 8; ++i) {
        g.Data4[i] = static_cast<uint8_t>(tail.mid(i * 2, 2).toUInt(&good, 16));
        if (!good)
            return fail();
    }
    if (ok)
        *ok = true;
    return g;
}

QString GUID::toString() const
{
    QString tail;
    for (int i = 0; i < 8; ++i) {
        // The fourth group holds just the first two bytes of Data4.
        if (i == 2)
            tail += QLatin1Char('-');
        tail += QStringLiteral("%1").arg(Data4[i], 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("{%1-%2-%3-%4}")
        .arg(Data1, 8, 16, QLatin1Char('0'))
        .arg(Data2, 4, 16, QLatin1Char('0'))
        .arg(Data3, 4, 16, QLatin1Char('0'))
        .arg(tail)
        .toUpper();
}
